#pragma once
// Initial great-circle bearings between positions, and offsets from a line.
#include "foundation/geodesy.h"
#include "records/track_point.h"

namespace apv {

// Radians clockwise from true north, 0..2 pi.
double gf_bearingTo(const LatLon& from, const LatLon& to);
double gf_bearingTo(const TrackPoint& from, const LatLon& to);

inline constexpr double feetPerNm = 6076.11549;
// Feet beside a line of a point distanceNm away along it at angle (radians)
// off the line's direction.
double gf_lateralFeet(double distanceNm, double angle);

} // namespace apv
