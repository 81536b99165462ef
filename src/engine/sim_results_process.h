#pragma once
// The engine's side of the simulator's results.
#include <cstdint>

namespace apv {

// Under simResultsMutex: handles every waiting result in order and empties
// the list. Engine tick and the idle path of the main loop.
void gf_processSimResults();

// The simulator removed the object: a re-created act goes back to the gate
// (the object id is returned), any other act or static leaves its vector (0).
// The object id when no aircraft had it.
std::uint32_t lf_onObjectRemoved(std::uint32_t objectId);

} // namespace apv
