// The engine's collections.
#include "records/engine_data.h"

#include <algorithm>

namespace apv {

// Holds the engine's shared collections and finds aircraft in the two vectors by a linear search
// from the front. One pair of templates serves both live and static records, and the public
// functions only choose the vector.
std::vector<Act> acts;
std::vector<AiAircraft> statics;
std::vector<std::uint32_t> actsAwaitingCreation;
std::deque<CreationRequest> liveCreationRequests;
std::deque<CreationRequest> staticCreationRequests;
std::deque<std::uint32_t> objectIdsToRemove;
std::vector<SimResult> newObjectQueue;
std::vector<std::string> removedGhostCallsigns;
std::list<std::uint32_t> identityCheckQueue;
std::unordered_map<std::uint32_t, std::string_view> hexIdLiveries;
std::map<std::string, int> unmatchedTypes;

namespace {

// The result points into the vector itself, so adding or erasing records can leave it dangling;
// look the record up again by id after such a change.
template <class Aircraft>
Aircraft* lf_byHexId(std::vector<Aircraft>& list, std::uint32_t hexId)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const Aircraft& a) { return a.hexId == hexId; });
    return found == list.end() ? nullptr : &*found;
}

template <class Aircraft>
Aircraft* lf_byObjectId(std::vector<Aircraft>& list, std::uint32_t objectId)
{
    // Records start with object id 0, so a search for 0 finds the first one that has no object
    // yet.
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Aircraft& a) { return a.objectId == objectId; });
    return found == list.end() ? nullptr : &*found;
}

} // namespace

Act* gf_actByHexId(std::uint32_t hexId) { return lf_byHexId(acts, hexId); }

AiAircraft* gf_staticByHexId(std::uint32_t hexId) { return lf_byHexId(statics, hexId); }

Act* gf_actByObjectId(std::uint32_t objectId) { return lf_byObjectId(acts, objectId); }

AiAircraft* gf_staticByObjectId(std::uint32_t objectId) { return lf_byObjectId(statics, objectId); }

} // namespace apv
