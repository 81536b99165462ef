/*
 * Does the spherical arithmetic for positions: distance, destination point, text form, the check
 * for unset positions and the folding of angles. Positions come and go in degrees, while bearings
 * and angle differences are in radians.
 */
#include "foundation/geodesy.h"

#include <fmt/format.h>

#include <cmath>

namespace apv {

double gf_distanceNm(const LatLon& a, const LatLon& b)
{
    const double latA = a.lat * degToRad;
    const double latB = b.lat * degToRad;
    const double halfDLat = std::sin((latA - latB) / 2);
    const double halfDLon = std::sin((a.lon - b.lon) * degToRad / 2);
    const double h = halfDLat * halfDLat + std::cos(latA) * std::cos(latB) * halfDLon * halfDLon;
    return std::asin(std::sqrt(h)) * greatCircleFactor;
}

LatLon gf_destinationPoint(const LatLon& from, double bearing, double distanceFeet)
{
    const double d = distanceFeet * feetToRad;
    const double lat1 = from.lat * degToRad;
    const double lon1 = from.lon * degToRad;
    const double lat2 = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(bearing));
    double lon2 = pi - std::fmod(-lon1 - std::atan2(std::sin(bearing) * std::sin(d) * std::cos(lat1),
                                                   std::cos(d) - std::sin(lat1) * std::sin(lat2)) + pi,
                                 2 * pi);
    // fmod keeps the sign of its first operand, so the result can still be out of range. From 179
    // degrees, a change of 2 east gives 181, which becomes -179 here.
    if (lon2 < -pi)
        lon2 += 2 * pi;
    else if (lon2 > pi)
        lon2 -= 2 * pi;
    return {lat2 * radToDeg, lon2 * radToDeg};
}

std::string gf_latLonText(const LatLon& p)
{
    return fmt::format("{:.6f},{:.6f}", p.lat, p.lon);
}

bool gf_isValidPosition(const LatLon& p)
{
    const bool latInBox = p.lat >= 0.0 && p.lat <= nullIslandMaxLat;
    const bool lonInBox = p.lon >= 0.0 && p.lon <= nullIslandMaxLon;
    return !(latInBox && lonInBox);
}

// The case a > b swaps the operands and negates. From 350 to 10 degrees, the swapped call folds
// 340 to -20, and the result is 20.
double gf_angleDifference(double a, double b)
{
    if (a < b) {
        const double d = b - a;
        return d > pi ? d - 2 * pi : d;
    }
    if (a > b)
        return -gf_angleDifference(b, a);
    return 0.0;
}

} // namespace apv
