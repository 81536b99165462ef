#pragma once
// The rules by which a live aircraft placed on a stand may take it against
// the aircraft parked on it and next to it, and clears its statics away.
// Main-loop thread.
#include "engine/aircraft.h"

#include <cstdint>
#include <string>

namespace apv {

struct Stand;

// For a parked act q on the stand: true ends the walk over the acts; a
// refusal clears mayPark.
bool lf_resolveStandConflict(std::uint32_t standId, const std::string& newCallsign, bool& mayPark, Act& q);
// The same for a parked act q on a stand adjacent to the new act's stand.
bool lf_checkAdjacentColliding(std::int32_t adjacentId, const Act& newAct, const Stand& stand, bool& mayPark, Act& q);
// Removes the statics on the stand and, where they would collide, next to it.
void lf_makePlaceForAct(const Act& act, const Stand& stand);

} // namespace apv
