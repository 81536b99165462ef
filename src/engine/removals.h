#pragma once
// The removal and conflict rules that the main loop and the window call.
#include "engine/aircraft.h"

#include <string>

namespace apv {

// Takes the aircraft out of the simulator (its object id goes to
// objectIdsToRemove; one never created is only marked) and frees its stand.
void gf_removeAct(AiAircraft& aircraft);
// Drops the queued creations of the callsign and erases their acts; true when one was found.
bool gf_dropQueuedLiveCreation(const std::string& callsign);
void gf_removeAllStatics();
// Removes the live aircraft farthest from the user aircraft down to MAX_LIVE.
void gf_trimToMaxLive();
// Removes what stands on the park airport's reserved stand.
void gf_clearReservedStand();
// Removes the static whose callsign is the act's followed by "*" or whose
// registration is the act's.
void gf_removeStaticTwinOfLive(const Act& act);
// The static has the act's identity (hex id, registration, callsign or coupled callsign).
bool gf_replaceBySameIdentity(const Act& act, const std::string& trimmedCallsign, bool actOnGround,
                              const AiAircraft& parked);
// Ground aircraft too close to the user aircraft on the ground.
void gf_removeCollidingWithUser();
// True when it removed the act because it comes near the airborne user aircraft.
bool gf_removeNearUserAircraft(Act& act);
// Erases the aircraft marked for erasure from both vectors.
void gf_compactAircraft();

// The ghost (callsign + "_") of a live aircraft with this callsign is removed,
// its callsign listed in removedGhostCallsigns so that it is not created again.
void lf_removeGhostOf(const std::string& callsign);
// The same for a known ghost of the live aircraft with the callsign original.
void lf_removeGhost(Act& ghost, const std::string& original);

// The stand text of an aircraft in log lines.
std::string gf_standText(std::uint32_t standId);

} // namespace apv
