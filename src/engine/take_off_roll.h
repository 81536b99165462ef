#pragma once
// The configuration a take-off roll starts with, from the taxi or from a touch-and-go.
#include "engine/aircraft.h"

#include <cstdint>

namespace apv {

// takeOffRollStarted set; the throttle step, the spoilers value (not for a
// rotorcraft), flaps 1, the approach flags cleared, the take-off lights and
// the catch-up limits of a take-off.
void gf_startRollConfiguration(Act& act, std::int32_t throttle, std::uint32_t spoilers);

} // namespace apv
