// Initial great-circle bearings.
#include "engine/bearing.h"

#include <cmath>

namespace apv {

double gf_bearingTo(const LatLon& from, const LatLon& to)
{
    const double phi1 = from.lat * degToRad;
    const double phi2 = to.lat * degToRad;
    const double dLambda = (to.lon - from.lon) * degToRad;
    const double theta = std::atan2(std::sin(dLambda) * std::cos(phi2),
                                    std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda));
    // atan2 yields -pi to pi, so western bearings come out negative; due west, -pi/2, becomes 3
    // pi/2.
    return theta < 0 ? theta + twoPi : theta;
}

double gf_bearingTo(const TrackPoint& from, const LatLon& to) { return gf_bearingTo(LatLon{from.lat, from.lon}, to); }

// The sine ignores full turns, so callers may pass a raw difference of bearings; fabs drops the
// side. 1 nm at 30 degrees gives about 3038 feet.
double gf_lateralFeet(double distanceNm, double angle) { return distanceNm * feetPerNm * std::fabs(std::sin(angle)); }

} // namespace apv
