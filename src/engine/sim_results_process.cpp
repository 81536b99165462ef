#include "engine/sim_results_process.h"

#include "engine/engine_data.h"
#include "simlink/queues.h"

#include <algorithm>
#include <mutex>

namespace apv {

namespace {

constexpr std::uint32_t staticHexIdLimit = 10000;

template <class Aircraft>
Aircraft* lf_byHexId(std::vector<Aircraft>& list, std::uint32_t hexId)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const Aircraft& a) { return a.hexId == hexId; });
    return found == list.end() ? nullptr : &*found;
}

template <class Aircraft>
void lf_eraseHexId(std::vector<Aircraft>& list, std::uint32_t hexId)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const Aircraft& a) { return a.hexId == hexId; });
    if (found == list.end())
        return;
    // The last element moves into its place.
    *found = std::move(list.back());
    list.pop_back();
}

// What the later engine does with each kind: creation binds the object id,
// a removal or a refusal lets the aircraft go.
void lf_dispatchSimResult(const SimResult& result)
{
    switch (result.kind) {
    case SimResultKind::LiveCreated:
        if (Act* act = lf_byHexId(acts, result.value)) {
            act->objectId = result.objectId;
            act->simState = SimState::InSim;
        }
        break;
    case SimResultKind::StaticCreated:
        if (AiAircraft* s = lf_byHexId(statics, result.value)) {
            s->objectId = result.objectId;
            s->simState = SimState::InSim;
        }
        break;
    case SimResultKind::CreateFailed:
        if (result.value > staticHexIdLimit)
            lf_eraseHexId(acts, result.value);
        else
            lf_eraseHexId(statics, result.value);
        break;
    case SimResultKind::Removed:
    case SimResultKind::AiGroundData:
    case SimResultKind::StaticCg:
    case SimResultKind::CallsignBlocked:
        break;
    }
}

} // namespace

void gf_processSimResults()
{
    std::lock_guard lock(simResultsMutex);
    for (const SimResult& result : simResults)
        lf_dispatchSimResult(result);
    simResults.clear();
}

} // namespace apv
