#pragma once
// The rules by which a live aircraft may take a stand against the aircraft
// parked on it and next to it, and the clearing away of what stands there.
// Main-loop thread.
#include "records/aircraft.h"

#include <cstdint>
#include <string>

namespace apv {

struct Stand;

// The reserved stand and the stand the user aircraft stands on are never
// given to a live aircraft.
bool gf_standKeptFree(const Stand& stand);

// A new act placed parked on the stand, against a parked act q there (ghost
// and duplicate callsigns): true ends the walk over the acts; a refusal
// clears mayPark.
bool lf_resolveStandConflict(std::uint32_t standId, const std::string& newCallsign, bool& mayPark, Act& q);
// The same against a parked act q on a stand adjacent to the new act's
// stand: the two type wingspans must fit the distance of the stands.
bool lf_checkAdjacentColliding(std::int32_t adjacentId, const Act& newAct, const Stand& stand, bool& mayPark, Act& q);

// Removes the static on the stand and, where their wingspans collide, the
// statics on its adjacent stands; a static still being created leaves the
// creation queue or is removed once it is made.
void lf_makePlaceForAct(const Act& act, const Stand& stand);
// A taxiing act arrives at the stand: q parked on it is removed (true).
bool lf_removeParkedAt(std::uint32_t standId, Act& q);
// q parked on the adjacent stand is removed when the wingspans of q and the
// arriving act collide (true).
bool lf_removeByAdjacentParking(std::int32_t adjacentId, const Act& arriving, const Stand& stand, Act& q);

} // namespace apv
