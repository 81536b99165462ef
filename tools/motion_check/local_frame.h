#pragma once
// Flat metres around a point: near enough for the few kilometres the checker
// compares (one nautical mile per minute of arc, as the engine's sphere).
#include <cmath>

namespace apv::motion {

inline constexpr double metresPerDegree = 1852.0 * 60;
inline constexpr double degToRad = 0.017453292519943295;
inline constexpr double radToDeg = 57.29577951308232;

// Degrees into (-180, 180].
inline double lf_fold180(double deg)
{
    double a = std::remainder(deg, 360.0);
    return a <= -180 ? a + 360 : a;
}

struct Metres {
    double north = 0;
    double east = 0;
};

// b - a in metres north and east.
inline Metres lf_offset(double latA, double lonA, double latB, double lonB)
{
    const double meanLat = (latA + latB) / 2 * degToRad;
    return {(latB - latA) * metresPerDegree, lf_fold180(lonB - lonA) * metresPerDegree * std::cos(meanLat)};
}

inline double lf_metres(double latA, double lonA, double latB, double lonB)
{
    const Metres m = lf_offset(latA, lonA, latB, lonB);
    return std::hypot(m.north, m.east);
}

// Degrees 0..360 from a to b.
inline double lf_bearingDeg(double latA, double lonA, double latB, double lonB)
{
    const Metres m = lf_offset(latA, lonA, latB, lonB);
    const double b = std::atan2(m.east, m.north) * radToDeg;
    return b < 0 ? b + 360 : b;
}

// The point at a bearing (degrees) and distance (metres).
inline void lf_moveBy(double& lat, double& lon, double bearingDeg, double metres)
{
    lat += metres * std::cos(bearingDeg * degToRad) / metresPerDegree;
    lon += metres * std::sin(bearingDeg * degToRad) / (metresPerDegree * std::cos(lat * degToRad));
}

} // namespace apv::motion
