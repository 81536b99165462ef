#pragma once
// The engine's collections, shared with the parking, and finding a record in
// them. They belong to the main-loop thread (the exit thread takes them over
// once the loop has ended); before the main loop ticks, the traffic reader
// applies the start-up history to acts on its own thread. newObjectQueue
// alone is guarded, by simResultsMutex.
#include "records/aircraft.h"
#include "records/commands.h"
#include "records/sim_results.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace apv {

// Every live aircraft, in creation order.
extern std::vector<Act> acts;
// The static parked aircraft.
extern std::vector<AiAircraft> statics;
// Hex ids of acts the creation gate placed; the tick takes the last one.
extern std::vector<std::uint32_t> actsAwaitingCreation;
// Creations waiting for their turn (one every 50 ticks, live before static).
extern std::deque<CreationRequest> liveCreationRequests;
extern std::deque<CreationRequest> staticCreationRequests;
// Object ids waiting to be handed to the simulator link's removals (one every 10 ticks).
extern std::deque<std::uint32_t> objectIdsToRemove;
// Under simResultsMutex: objects just created, counted up tick by tick.
extern std::vector<SimResult> newObjectQueue;
// Ghost callsigns whose ghost was removed.
extern std::vector<std::string> removedGhostCallsigns;
// Hex ids of live aircraft whose identity is to be checked against the statics.
extern std::list<std::uint32_t> identityCheckQueue;
// The livery title chosen for each hex id: views into the livery catalogue,
// which outlives the run (emptied with the engine at a restart).
extern std::unordered_map<std::uint32_t, std::string_view> hexIdLiveries;
// Aircraft texts no livery was found for, ordered by text.
extern std::map<std::string, int> unmatchedTypes;

// The first act or static with the hex id, or null.
Act* gf_actByHexId(std::uint32_t hexId);
AiAircraft* gf_staticByHexId(std::uint32_t hexId);
// The first act or static with the simulator object id, or null.
Act* gf_actByObjectId(std::uint32_t objectId);
AiAircraft* gf_staticByObjectId(std::uint32_t objectId);

} // namespace apv
