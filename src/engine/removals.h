#pragma once
// The one way an aircraft leaves the simulator, and the removal and conflict
// rules that the main loop, the window and the engine call. Main-loop thread.
#include "records/aircraft.h"

#include <string>

namespace apv {

// Takes the aircraft out of the simulator and frees the stand it occupies. One
// never created is only marked for erasure; one whose creation is still
// queued leaves with its request; one whose creation has gone to the
// simulator is removed as soon as the simulator reports its object; any
// other becomes Removing with its object id queued for removal, and leaves
// its vector when the simulator reports the removal.
void gf_removeAct(AiAircraft& aircraft);
// Every static in the simulator is removed, every one being created dropped
// or removed once it is made.
void gf_removeAllStatics();
// Removes what stands on the park airport's reserved stand.
void gf_clearReservedStand();
// Removes the static whose callsign is the act's followed by "*" or whose
// registration is the act's.
void gf_removeStaticTwinOfLive(const Act& act);
// The static has the act's identity (hex id, registration, callsign or coupled callsign).
bool gf_replaceBySameIdentity(const Act& act, const std::string& trimmedCallsign, bool actOnGround,
                              const AiAircraft& parked);
// Erases the aircraft marked for erasure from both vectors, order kept; an
// erased aircraft frees the stand it occupied.
void gf_compactAircraft();

// The ghost (callsign + "_") of a live aircraft with this callsign is removed,
// its callsign listed in removedGhostCallsigns so that it is not created again.
void lf_removeGhostOf(const std::string& callsign);
// The same for a known ghost of the live aircraft with the callsign original.
void lf_removeGhost(Act& ghost, const std::string& original);


} // namespace apv
