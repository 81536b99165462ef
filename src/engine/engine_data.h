#pragma once
// The engine's collections. They belong to the main-loop thread (the exit
// thread takes them over once the loop has ended).
#include "engine/aircraft.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace apv {

extern std::vector<Act> acts;
extern std::vector<AiAircraft> statics;
// Hex ids of live aircraft whose identity is to be checked against the statics.
extern std::list<std::uint32_t> identityCheckQueue;
// Object ids waiting to be handed to the simulator link's removals.
extern std::deque<std::uint32_t> objectIdsToRemove;
extern std::vector<std::string> removedGhostCallsigns;
// The livery title chosen for each hex id.
extern std::unordered_map<std::uint32_t, std::string> hexIdLiveries;
// Aircraft texts no livery was found for, ordered by text.
extern std::map<std::string, int> unmatchedTypes;

} // namespace apv
