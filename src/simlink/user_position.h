#pragma once
// The user aircraft as the simulator reports it.
#include <atomic>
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

// The object id of the user aircraft; no AI command goes to an id at or below it.
inline constexpr std::uint32_t initialUserObjectId = 2;
extern std::atomic<std::uint32_t> userObjectId;

// The last position answer; link thread writes, others read a copy.
UserPosition gf_userPosition();
void gf_setUserPosition(const UserPosition& p);
// The position is still unknown while it lies in the null island box.
bool gf_atNullIsland(double latitude, double longitude);

} // namespace apv
