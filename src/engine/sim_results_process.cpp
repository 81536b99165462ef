// The simulator's results worked by the engine: creations bind their
// object, removals let the record go or bring a re-created act back, failed
// creations drop it. The 200-tick wait, the activation and the flight plans
// come with the engine's binding.
#include "engine/sim_results_process.h"

#include "engine/engine_data.h"
#include "engine/engine_ticks.h"
#include "engine/performance.h"
#include "engine/removals.h"
#include "foundation/log.h"
#include "foundation/time.h"
#include "simlink/flight_plan.h"
#include "simlink/queues.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace apv {

namespace {

template <class Aircraft>
Aircraft* lf_byObjectId(std::vector<Aircraft>& list, std::uint32_t objectId)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Aircraft& a) { return a.objectId == objectId; });
    return found == list.end() ? nullptr : &*found;
}

// The last element moves into its place.
template <class Aircraft>
void lf_dropRecord(std::vector<Aircraft>& list, Aircraft& record)
{
    Aircraft& last = list.back();
    if (&record != &last)
        record = std::move(last);
    list.pop_back();
}

void lf_dispatchSimResult(const SimResult& result)
{
    switch (result.kind) {
    case SimResultKind::LiveCreated:
        if (Act* act = gf_actByHexId(result.value)) {
            act->objectId = result.objectId;
            act->simState = SimState::InSim;
        }
        break;
    case SimResultKind::StaticCreated:
        if (AiAircraft* s = gf_staticByHexId(result.value)) {
            s->objectId = result.objectId;
            s->simState = SimState::InSim;
        }
        break;
    case SimResultKind::Removed:
        lf_onObjectRemoved(result.objectId);
        break;
    case SimResultKind::CreateFailed:
        if (result.value > static_cast<std::uint32_t>(maxStaticHexId)) {
            if (Act* act = gf_actByHexId(result.value))
                lf_dropRecord(acts, *act);
        } else if (AiAircraft* s = gf_staticByHexId(result.value)) {
            lf_dropRecord(statics, *s);
        }
        break;
    case SimResultKind::AiGroundData:
    case SimResultKind::StaticCg:
    case SimResultKind::CallsignBlocked:
        break;
    }
}

} // namespace

std::uint32_t lf_onObjectRemoved(std::uint32_t objectId)
{
    if (Act* act = lf_byObjectId(acts, objectId)) {
        if (act->simState == SimState::Recreating) {
            act->simState = SimState::NotCreated;
            act->recreated = true;
            act->throttleIndex = noThrottleSent;
            act->flapsIndex = noFlapsSent;
            act->objectId = 0;
            return objectId;
        }
        if (act->flightPlanSet) {
            const std::filesystem::path plan = flightPlanFolder / gf_flightPlanPath(objectId);
            if (std::filesystem::exists(plan))
                std::filesystem::remove(plan);
        }
        lf_dropRecord(acts, *act);
        return 0;
    }
    if (AiAircraft* s = lf_byObjectId(statics, objectId)) {
        lf_dropRecord(statics, *s);
        return 0;
    }
    return objectId;
}

void Act::recreateForLiveryChange()
{
    if (track.empty())
        return;
    TrackPoint q = track.front();
    if (phase == ActPhase::Parked) {
        if (track.size() > 1) {
            gf_log(fmt::format("{:8}: {} {} livery change stream.size: {} !", gf_standText(standId),
                               callsign, gf_timeOfDayText(), track.size()));
            track.resize(1);
        }
        track.front().stationary = true;
        track.front().track = pose.heading * radToDeg;
        q.stationary = true;
    } else {
        q.lat = pose.latitude;
        q.lon = pose.longitude;
        q.angle = pose.bank;
        q.angleValid = true;
        q.altitude = pose.altitude;
        track.front().stationary = track.front().lat == pose.latitude && track.front().lon == pose.longitude;
    }
    q.dueTick = engineTicks + 1;
    track.push_front(q);
    simState = SimState::Recreating;
}

void gf_processSimResults()
{
    std::lock_guard lock(simResultsMutex);
    for (const SimResult& result : simResults)
        lf_dispatchSimResult(result);
    simResults.clear();
}

} // namespace apv
