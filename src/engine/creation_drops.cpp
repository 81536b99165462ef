// Queued creations dropped before they reach the simulator, with their records.
#include "engine/creation_drops.h"

#include "engine/record_drop.h"
#include "engine/removals.h"
#include "records/engine_data.h"
#include "simlink/queues.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace apv {

namespace {

bool lf_isLive(std::uint32_t hexId) { return hexId > maxStaticHexId; }

// Every request the test takes leaves its queue, the others keep their order;
// the hex ids of the taken ones are collected.
template <class Queue, class Test>
void lf_takeRequests(Queue& queue, Test test, std::vector<std::uint32_t>& taken)
{
    const auto kept = std::stable_partition(queue.begin(), queue.end(), [&](const CreationRequest& r) { return !test(r); });
    for (auto it = kept; it != queue.end(); ++it)
        taken.push_back(it->hexId);
    queue.erase(kept, queue.end());
}

// What the simulator link has not sent yet.
template <class Test>
void lf_takeUnsent(Test test, std::vector<std::uint32_t>& taken)
{
    std::lock_guard lock(simConnectMutex);
    lf_takeRequests(createQueue, test, taken);
}

template <class Aircraft>
void lf_dropRecords(std::vector<Aircraft>& list, const std::vector<std::uint32_t>& hexIds)
{
    for (std::uint32_t hexId : hexIds) {
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const Aircraft& a) { return a.hexId == hexId; });
        if (found != list.end())
            gf_dropRecord(list, *found);
    }
}

} // namespace

bool gf_dropQueuedLiveCreation(std::string callsign)
{
    std::vector<std::uint32_t> taken;
    lf_takeRequests(liveCreationRequests, [&](const CreationRequest& r) { return r.callsign == callsign; }, taken);
    // The link's queue holds the statics' requests too.
    lf_takeUnsent([&](const CreationRequest& r) { return lf_isLive(r.hexId) && r.callsign == callsign; }, taken);
    // Placed acts whose request is not built yet wait as well as queued ones.
    std::erase_if(actsAwaitingCreation, [&](std::uint32_t hexId) {
        const Act* act = gf_actByHexId(hexId);
        if (act == nullptr || act->callsign != callsign)
            return false;
        taken.push_back(hexId);
        return true;
    });
    lf_dropRecords(acts, taken);
    return !taken.empty();
}

bool gf_dropQueuedStaticCreation(std::string callsign)
{
    std::vector<std::uint32_t> taken;
    lf_takeRequests(staticCreationRequests, [&](const CreationRequest& r) { return r.callsign == callsign; }, taken);
    lf_takeUnsent([&](const CreationRequest& r) { return !lf_isLive(r.hexId) && r.callsign == callsign; }, taken);
    lf_dropRecords(statics, taken);
    return !taken.empty();
}

bool gf_dropQueuedCreationOf(const AiAircraft& aircraft)
{
    const std::uint32_t hexId = aircraft.hexId;
    const auto ofAircraft = [&](const CreationRequest& r) { return r.hexId == hexId; };
    std::vector<std::uint32_t> taken;
    if (lf_isLive(hexId)) {
        lf_takeRequests(liveCreationRequests, ofAircraft, taken);
        if (std::erase(actsAwaitingCreation, aircraft.hexId) > 0)
            taken.push_back(aircraft.hexId);
    } else {
        lf_takeRequests(staticCreationRequests, ofAircraft, taken);
    }
    lf_takeUnsent(ofAircraft, taken);
    return !taken.empty();
}

} // namespace apv
