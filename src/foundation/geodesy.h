#pragma once
// Positions on a sphere on which one nautical mile is one minute of arc.
#include <string>

namespace apv {

// Degrees, north and east positive.
struct LatLon {
    double lat = 0.0;
    double lon = 0.0;
};

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double degToRad = 0.017453292519943295;
inline constexpr double radToDeg = 57.29577951308232;
// One nautical mile is 1852 m.
inline constexpr double metresPerNm = 1852.0;
inline constexpr double metresToNm = 1.0 / metresPerNm;
// Nautical miles per radian, doubled for the haversine form.
inline constexpr double greatCircleFactor = 6875.493541569878;
// Radians of arc per foot (a sphere of 20,888,146.4 feet radius).
inline constexpr double feetToRad = 4.787404208238998e-8;
inline constexpr double metresPerDegreeLat = 111132.95;
// Positions in this box (bounds included) stand for "not received yet".
inline constexpr double nullIslandMaxLat = 0.0009;
inline constexpr double nullIslandMaxLon = 0.05;

// Great-circle distance in nautical miles (haversine).
double gf_distanceNm(const LatLon& a, const LatLon& b);
// The point reached along the initial bearing (radians clockwise from true north)
// after distanceFeet; longitude within -180..180.
LatLon gf_destinationPoint(const LatLon& from, double bearing, double distanceFeet);
// "52.300000,4.760000".
std::string gf_latLonText(const LatLon& p);
// False at or next to 0,0 (the null island box); true for anything else, NaN included.
bool gf_isValidPosition(const LatLon& p);
// b - a in radians, folded into -pi..pi; a and b lie within one turn.
double gf_angleDifference(double a, double b);

} // namespace apv
