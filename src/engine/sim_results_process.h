#pragma once
// The engine's side of the simulator's results.
#include "records/aircraft.h"

#include <cstdint>

namespace apv {

// Under simResultsMutex: handles every waiting result in order, empties the
// list, and works the new objects one tick on. Engine tick and the idle path
// of the main loop.
void gf_processSimResults();

// The simulator removed the object: a re-created act goes back to the gate
// (the object id is returned), any other act or static leaves its vector (0).
// The object id when no aircraft had it.
std::uint32_t lf_onObjectRemoved(std::uint32_t objectId);

// The act carries the blocked record's hex id: a waiting one is dropped, one
// in the simulator removed; true then (also for an act in another state).
bool lf_removeBlocked(Act& act, std::uint32_t hexId);

} // namespace apv
