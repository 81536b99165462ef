#pragma once
// The user aircraft as the simulator reports it.
#include "shell/user_position.h"

#include <atomic>
#include <cstdint>

namespace apv {

// The object id of the user aircraft; no AI command goes to an id at or below it.
inline constexpr std::uint32_t initialUserObjectId = 2;
extern std::atomic<std::uint32_t> userObjectId;

// The last position answer; link thread writes, others read a copy.
UserPosition gf_userPosition();
void gf_setUserPosition(const UserPosition& p);
// The position is still unknown while it lies in the null island box.
bool gf_atNullIsland(double latitude, double longitude);

} // namespace apv
