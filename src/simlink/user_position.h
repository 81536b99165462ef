#pragma once
// The user aircraft's position block as the simulator sends it (definition 403).
#include <cstdint>

namespace apv {

struct UserPosition {
    double latitude = 0.0;  // degrees
    double longitude = 0.0; // degrees
    double pitch = 0.0;     // radians
    double bank = 0.0;      // radians
    double heading = 0.0;   // true, radians
    double altitude = 0.0;  // feet
    double altitudeAboveGround = 0.0; // feet
    double groundVelocity = 0.0;      // knots
    std::int64_t zuluTime = 0;        // seconds of the day
    std::int64_t zuluDayOfYear = 0;   // 1 = 1 January
    std::int64_t zuluYear = 0;
    std::int64_t lightStates = 0;     // mask
};

} // namespace apv
