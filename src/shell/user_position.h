#pragma once
// The user aircraft's position record: the simulator link fills it, the shell
// keeps the start-up thread's copy of it.
#include <cstdint>

namespace apv {

// The data block of definition UserPosition (96 bytes).
struct UserPosition {
    double latitude = 0;  // degrees
    double longitude = 0; // degrees
    double pitch = 0;     // radians
    double bank = 0;      // radians
    double heading = 0;   // true, radians
    double altitude = 0;  // feet
    double altitudeAboveGround = 0; // feet
    double groundVelocity = 0;      // knots
    std::int64_t zuluTime = 0;      // seconds of the day
    std::int64_t zuluDayOfYear = 0; // 1 = 1 January
    std::int64_t zuluYear = 0;
    std::int64_t lightStates = 0;
};
static_assert(sizeof(UserPosition) == 96);

} // namespace apv
