/*
 * Defines the storage for the engine's shared collections, which all start empty and are filled by
 * other code.
 */
#include "engine/engine_data.h"

namespace apv {

std::vector<Act> acts;
std::vector<AiAircraft> statics;
std::list<std::uint32_t> identityCheckQueue;
std::deque<std::uint32_t> objectIdsToRemove;
std::vector<std::string> removedGhostCallsigns;
std::unordered_map<std::uint32_t, std::string> hexIdLiveries;
std::map<std::string, int> unmatchedTypes;

} // namespace apv
