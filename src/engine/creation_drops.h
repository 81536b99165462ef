#pragma once
// Creations that never reach the simulator: requests taken back from the
// engine's queues and from the simulator link's not yet sent. Main-loop thread.
#include "records/aircraft.h"

#include <string>

namespace apv {

// Takes back the creation of this aircraft (by its hex id) from wherever it
// still waits; true when it was found. The record itself stays.
bool gf_dropQueuedCreationOf(const AiAircraft& aircraft);
// Drops the queued creations of the callsign (the engine's queues and what
// the simulator link has not sent yet) and takes their records out of acts
// (statics) at once, the last record moving into the place of each; true when
// one was dropped. The callsign is a copy: it is often a field of a record
// that the drop moves.
bool gf_dropQueuedLiveCreation(std::string callsign);
bool gf_dropQueuedStaticCreation(std::string callsign);

} // namespace apv
