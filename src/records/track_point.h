#pragma once
// One reported position of a live aircraft, in the engine's units.
namespace apv {

inline constexpr double twoPi = 6.283185307179586;

struct TrackPoint {
    double lat = 0;         // degrees
    double lon = 0;         // degrees
    double angle = 0;       // radians, the service's angle negated
    double trueHeading = 0; // radians; a true heading of 0 degrees is kept as 2 pi
    double altitude = 0;    // feet after the QNH correction, 0 on the ground
    double groundSpeed = 0; // knots
    double track = 0;       // degrees, 0..360
    double verticalRate = 0; // as the service gives it
    double airspeed = 0;    // knots
    int dueTick = 0;        // engine tick at which the point is due
    bool angleValid = false;
    bool trueHeadingValid = false;
    bool adsbHeading = false;
    bool airborne = false;
    bool stationary = false;
};

} // namespace apv
