#pragma once
// Angles, longitudes and positions as the motion code folds and compares them.
// Longitude differences are folded across the antimeridian before anything is
// divided or averaged, so that 179.9 to -179.9 is 0.2 degrees east.
#include "foundation/geodesy.h"
#include "records/track_point.h"

namespace apv {

// Radians into (-pi, pi].
double gf_foldAngle(double radians);
// Radians into [0, 2 pi).
double gf_foldHeading(double radians);
// toLon - fromLon in degrees, into (-180, 180].
double gf_lonDifference(double fromLon, double toLon);
// Degrees into (-180, 180].
double gf_foldLongitude(double lon);
// The mid-point longitude of the shorter way between the two.
double gf_meanLongitude(double a, double b);

inline LatLon gf_latLonOf(const TrackPoint& p) { return {p.lat, p.lon}; }
// Exactly the same position.
inline bool gf_samePosition(const TrackPoint& a, const TrackPoint& b) { return a.lat == b.lat && a.lon == b.lon; }
inline bool gf_samePosition(const TrackPoint& a, const LatLon& b) { return a.lat == b.lat && a.lon == b.lon; }
// Great-circle distance in nautical miles.
inline double gf_distanceNm(const TrackPoint& a, const TrackPoint& b)
{
    return gf_distanceNm(gf_latLonOf(a), gf_latLonOf(b));
}

} // namespace apv
