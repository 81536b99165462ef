#pragma once
// The spoiler handle and the two throttle levers of an AI object, written
// straight to the simulator (not through the event queue).
#include "records/aircraft.h"

namespace apv {

// Percent each; nothing for a Light aircraft, nor while the link is switched off.
void gf_writeLevers(const AiAircraft& aircraft, double spoilersHandle, double throttle1, double throttle2);

} // namespace apv
