#pragma once
// Creations that never reach the simulator: requests taken back from the
// engine's queues and from the simulator link's not yet sent. Main-loop thread.
#include "engine/aircraft.h"

namespace apv {

// Takes back the creation of this aircraft (by its hex id) from wherever it
// still waits; true when it was found. The record itself stays.
bool gf_dropQueuedCreationOf(const AiAircraft& aircraft);

} // namespace apv
