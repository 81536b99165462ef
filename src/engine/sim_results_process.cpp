// The simulator's results worked by the engine: creations bind their object,
// removals let the record go or bring a re-created act back, ground data and
// centres of gravity set heights, blocked callsigns and failed creations
// drop their aircraft.
#include "engine/sim_results_process.h"

#include "engine/callsign_search.h"
#include "engine/object_binding.h"
#include "engine/performance.h"
#include "engine/record_drop.h"
#include "engine/removals.h"
#include "foundation/log.h"
#include "foundation/time.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "records/stands.h"
#include "simlink/flight_plan.h"
#include "simlink/livery_reports.h"
#include "simlink/queues.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace apv {

namespace {

// Heights outside 1 to 35 ft are refused and the act keeps the one it had.
constexpr double lowestStaticCg = 1;
constexpr double highestStaticCg = 35;
constexpr double lowestStaticPitch = -0.017453292519943295; // -1 degree
constexpr double highestStaticPitch = 0.04363323129985824;  // 2.5 degrees
// Stands in for a pitch out of range: 3 degrees becomes 0.7, while exactly 2.5 is kept. The lower
// limit itself is already out of range.
constexpr double usualStaticPitch = 0.012217304763960306;   // 0.7 degrees

// Ground height plus the height of the centre of gravity gives the altitude: ground at 100 ft and
// a centre 10 ft up put the pose at 110 ft. An airborne act whose countdown is below 2 gets only
// its height above ground, so the ground data does not pull it down.
void lf_onGroundData(const SimResult& r)
{
    Act* act = gf_actByObjectId(r.objectId);
    if (act == nullptr)
        return;
    if (r.value == 1 && !act->onGround && act->takeOffCountdown <= 1)
        act->landed();
    act->heightAboveGround = r.b;
    if (act->onGround || act->takeOffCountdown >= 2)
        act->pose.altitude = act->staticCgHeight + r.a;
}

void lf_onStaticCg(const SimResult& r)
{
    Act* act = gf_actByObjectId(r.objectId);
    if (act == nullptr)
        return;
    if (r.a >= lowestStaticCg && r.a <= highestStaticCg)
        act->staticCgHeight = r.a;
    else
        gf_logWarning(fmt::format("{}: static CG {:.1F}ft wrong?", act->longDisplayText(), r.a));
    // The pitch is judged apart from the height, so a refused height does not keep a good pitch
    // out.
    act->staticPitch = r.b <= lowestStaticPitch || r.b > highestStaticPitch ? usualStaticPitch : r.b;
}

// The record leaves before the livery is recorded, so that the error the
// twentieth refusal raises leaves no record behind waiting for an object.
template <class Aircraft>
void lf_creationFailed(std::vector<Aircraft>& list, Aircraft* record, std::uint32_t hexId)
{
    // A late or repeated report may find the record gone, in another state or already bound to an
    // object; dropping it then would lose an aircraft that did not fail.
    if (record == nullptr || record->simState != SimState::Creating || record->objectId != 0) {
        gf_logWarning(fmt::format("creation failed for hex id {}, which no aircraft being created has", hexId));
        return;
    }
    // Copied first, because gf_dropRecord moves another record into this place or ends the vector
    // before it.
    const AircraftInfo failed = *record;
    gf_dropRecord(list, *record);
    gf_liveryNotCreated(failed);
}

void lf_dispatchSimResult(const SimResult& r)
{
    switch (r.kind) {
    case SimResultKind::LiveCreated:
    case SimResultKind::StaticCreated:
        lf_onObjectCreated(r);
        break;
    case SimResultKind::Removed:
        lf_onObjectRemoved(r.objectId);
        break;
    case SimResultKind::AiGroundData:
        lf_onGroundData(r);
        break;
    case SimResultKind::StaticCg:
        lf_onStaticCg(r);
        break;
    case SimResultKind::CallsignBlocked:
        // The result's value is the blocked hex id, and the walk ends at the first act that
        // carries it.
        for (Act& act : acts)
            if (lf_removeBlocked(act, r.value))
                break;
        break;
    case SimResultKind::CreateFailed:
        // The hex id tells the vectors apart: ids up to maxStaticHexId belong to statics, higher
        // ones to acts.
        if (r.value > maxStaticHexId)
            lf_creationFailed(acts, gf_actByHexId(r.value), r.value);
        else
            lf_creationFailed(statics, gf_staticByHexId(r.value), r.value);
        break;
    }
}

void lf_deleteFlightPlan(std::uint32_t objectId)
{
    const std::filesystem::path plan = flightPlanFolder / gf_flightPlanPath(objectId);
    if (std::filesystem::exists(plan))
        std::filesystem::remove(plan);
}

} // namespace

std::uint32_t lf_onObjectRemoved(std::uint32_t objectId)
{
    if (objectId == 0)
        return 0;
    // An object that is gone is not waited for any more.
    std::erase_if(newObjectQueue, [&](const SimResult& e) { return e.objectId == objectId; });
    if (Act* act = gf_actByObjectId(objectId)) {
        // The record outlives its object. Clearing the object id and the throttle and flaps
        // indices keeps what was sent to the old object from counting for the next one.
        if (act->simState == SimState::Recreating) {
            act->simState = SimState::NotCreated;
            act->recreated = true;
            act->throttleIndex = noThrottleSent;
            act->flapsIndex = noFlapsSent;
            act->objectId = 0;
            return objectId;
        }
        // The plan's path is derived from the object id, so the file goes together with the
        // object.
        if (act->flightPlanSet)
            lf_deleteFlightPlan(objectId);
        gf_forgetSearchedObject(objectId);
        gf_dropRecord(acts, *act);
        return 0;
    }
    if (AiAircraft* s = gf_staticByObjectId(objectId)) {
        gf_dropRecord(statics, *s);
        return 0;
    }
    return objectId;
}

bool lf_removeBlocked(Act& act, std::uint32_t hexId)
{
    if (act.hexId != hexId)
        return false;
    if (act.simState == SimState::NotCreated) {
        gf_log(fmt::format("{} will be removed from buffer while blocked", act.longDisplayText()));
        // Only marked, so the walk over acts that called this is not disturbed.
        act.erase = true;
    } else if (act.simState == SimState::InSim) {
        gf_log(fmt::format("{} removed from simulator immediately while blocked", act.longDisplayText()));
        gf_removeAct(act);
    }
    return true;
}

// Puts a copy of the first point, moved to the present pose unless parked, in front of the track,
// so that the new object starts where the old one was. The Recreating state then makes
// lf_onObjectRemoved hand the act back as NotCreated. An act without a track has no point to copy
// and is left as it is.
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
        // The pose heading is in radians, the track in degrees.
        track.front().track = pose.heading * radToDeg;
        q.stationary = true;
    } else {
        q.lat = pose.latitude;
        q.lon = pose.longitude;
        q.angle = pose.bank;
        q.angleValid = true;
        q.altitude = pose.altitude;
        // placeInSim reads this flag on the second point: set, the aircraft is created standing;
        // clear, it is created heading for that point. The exact comparison holds only when it has
        // not left the point at all.
        track.front().stationary = track.front().lat == pose.latitude && track.front().lon == pose.longitude;
    }
    q.dueTick = engineTicks + 1;
    track.push_front(q);
    simState = SimState::Recreating;
}

// The lock is held to the end, so a push from another thread waits until all results are worked.
void gf_processSimResults()
{
    std::lock_guard lock(simResultsMutex);
    // A result that throws (the refusal that ends the livery list) is done
    // with like those before it: none of them is worked twice.
    std::size_t done = 0;
    // The destructor erases the handled results on a normal return and on a throw alike. If the
    // third of five throws, done is 3 and the last two wait for the next call. Declared after the
    // lock, it runs while the mutex is still held.
    struct DropDone {
        std::size_t& count;
        ~DropDone() { simResults.erase(simResults.begin(), simResults.begin() + static_cast<std::ptrdiff_t>(count)); }
    } dropDone{done};
    while (done < simResults.size()) {
        // Counted before it is worked, so a result that throws is among those erased.
        const SimResult r = simResults[done++];
        lf_dispatchSimResult(r);
    }
    bool anyFinished = false;
    for (SimResult& entry : newObjectQueue)
        lf_processNewObject(entry, anyFinished);
    // Finished entries go after the loop, since erasing inside it would invalidate the iteration.
    if (anyFinished)
        std::erase_if(newObjectQueue, [](const SimResult& e) { return e.count == newObjectFinished; });
}

} // namespace apv
