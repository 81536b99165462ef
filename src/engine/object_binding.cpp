// Binding a new simulator object to its act or static, the wait of 200 ticks
// with its two light toggles, the activation, and the act's flight plan.
#include "engine/object_binding.h"

#include "engine/performance.h"
#include "engine/removals.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "foundation/week_slot.h"
#include "parking/parking_plan.h"
#include "records/engine_data.h"
#include "records/light_state.h"
#include "records/stands.h"
#include "shell/status_line.h"
#include "simconnect/simconnect.h"
#include "simlink/flight_plan.h"
#include "simlink/ids.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

namespace apv {

namespace {

// Compared with the count before it is raised, so an entry that starts at 0 gets its toggles on
// ticks 50 and 100 of the wait.
constexpr std::uint32_t firstLightToggleAt = 49;
constexpr std::uint32_t secondLightToggleAt = 99;
constexpr double lowLightsAltitude = 10000;
constexpr double cabinLightsHeight = 2000;

// Asks by object id alone, so a record that has meanwhile been bound to another object does not
// count as the owner.
bool lf_claimed(std::uint32_t objectId)
{
    return gf_actByObjectId(objectId) != nullptr || gf_staticByObjectId(objectId) != nullptr;
}

// Ours (the link made it for one of our creations), but no aircraft wants it:
// left there it would stand frozen for the rest of the run.
void lf_removeUnclaimed(const SimResult& result)
{
    gf_logWarning(fmt::format("object {} of hex id {} is claimed by no aircraft, removed", result.objectId,
                              result.value));
    // Only queued here; the record lists and newObjectQueue are left as they are.
    objectIdsToRemove.push_back(result.objectId);
}

void lf_refuseObjectId(const AiAircraft& aircraft, std::uint32_t objectId)
{
    gf_logWarning(fmt::format("{} objectId in liveAIAdded {}", aircraft.callsign, objectId));
}

void lf_allLightsToggle(std::uint32_t objectId)
{
    if (simConnectDisabled)
        return;
    // simResultsMutex is already held on this path, so simConnectMutex is the inner lock. Code
    // that took the two in the opposite order could deadlock with it.
    std::lock_guard lock(simConnectMutex);
    if (SimConnect_TransmitClientEvent(simConnectHandle, objectId, gf_id(EventId::AllLightsToggle), 0,
                                       gf_id(GroupId::AiEvents), 0) != simConnectOk)
        gf_logWarning("SimConnect gf_allLightsToggle fails");
}

// Asks for the value once. The answer comes later as a message, so nothing can be read from the
// act right after this returns.
void lf_requestStaticCg(std::uint32_t objectId)
{
    if (simConnectDisabled)
        return;
    std::lock_guard lock(simConnectMutex);
    if (SimConnect_RequestDataOnSimObject(simConnectHandle, gf_id(RequestId::StaticCg),
                                          gf_id(DataDefinitionId::StaticCg), objectId, simConnectPeriodOnce, 0, 0, 0,
                                          0) != simConnectOk) {
        gf_logWarning("SimConnect request StaticCG fails");
        gf_simConnectRequestError();
    }
}

void lf_queueEvent(std::uint32_t objectId, EventId event, std::uint32_t value)
{
    gf_queueClientEvent({objectId, gf_id(event), value});
}

// The entry's record: the one being created with its hex id and bound to its object.
template <class Aircraft>
Aircraft* lf_waitingRecord(std::vector<Aircraft>& list, const SimResult& entry)
{
    // The hex id alone would not do: an aircraft removed and made again during the wait has the
    // same one but another object. The result points into the list, so it holds only until the
    // list grows or is reordered.
    const auto found = std::find_if(list.begin(), list.end(), [&](const Aircraft& a) {
        return a.hexId == entry.value && a.objectId == entry.objectId && a.simState == SimState::Creating;
    });
    return found == list.end() ? nullptr : &*found;
}

void lf_finish(SimResult& entry, bool& anyFinished)
{
    // The entry stays in the queue with a marker count. The flag is set but never cleared here, so
    // one flag can serve a pass over many entries.
    entry.count = newObjectFinished;
    anyFinished = true;
}

} // namespace

// Binds the act to its object. For a refused id it returns false before changing anything, which
// keeps lf_onObjectCreated from queueing the result. On success the act is still Creating;
// lf_activateAct makes it InSim after the wait.
bool Act::liveAIAdded(const SimResult& result)
{
    if (result.objectId <= highestRefusedObjectId) {
        lf_refuseObjectId(*this, result.objectId);
        return false;
    }
    objectId = result.objectId;
    heightAboveGround = result.b;
    // The first track point decides between ground and air. In the air, or with an empty track,
    // the gear, altitudeStep and takeOffCountdown stay as they were.
    if (!track.empty() && !track.front().airborne) {
        onGround = true;
        setGear(true);
        altitudeStep = 0;
        if (phase == ActPhase::Parked) {
            parkedHh = currentHh.load();
            if (logPar.value && !recreated)
                gf_log(fmt::format("{:8}: {:8} parks {}", gf_standText(standId), callsign, gf_clockText()));
            // No static is planned on a stand a live aircraft stands on.
            std::erase_if(parkingPlan, [&](const ParkingPlanEntry& e) {
                return static_cast<std::uint32_t>(e.standId) == standId;
            });
        }
        // Cleared only after the log line above has tested it, so a recreated act skips that line
        // once and is logged the next time.
        recreated = false;
        takeOffCountdown = 1;
    }
    // Both calls need the objectId set above: the plan's path is made from it, and the data
    // request is addressed to it.
    startFlightPlan();
    lf_requestStaticCg(objectId);
    return true;
}

// Writes the plan to a file named after the object, then hands its path to the simulator. The
// early return leaves flightPlanSet untouched and shows no message.
void Act::startFlightPlan()
{
    // The 2024 edition is sent no flight plan: no file is left to delete.
    if (origin.empty() || destination.empty() || !msfs2020Par.value)
        return;
    const std::filesystem::path path = flightPlanFolder / gf_flightPlanPath(objectId);
    bool done = gf_writeFlightPlan(path, *this);
    if (done && !simConnectDisabled) {
        std::lock_guard lock(simConnectMutex);
        done = SimConnect_AISetAircraftFlightPlan(simConnectHandle, objectId, path.string().c_str(),
                                                  gf_id(RequestId::AiFlightPlan)) == simConnectOk;
    }
    // True when the file was written and the request was accepted; while the link is disabled, the
    // written file alone is enough.
    flightPlanSet = done;
    if (!done)
        gf_showMessage(displayText() + " creating a flight plan failed !");
}

void lf_onObjectCreated(const SimResult& result)
{
    const bool live = result.kind == SimResultKind::LiveCreated;
    AiAircraft* record = live ? static_cast<AiAircraft*>(gf_actByHexId(result.value)) : gf_staticByHexId(result.value);
    // An objectId other than 0 means the record already has its object, so a second object for the
    // same hex id counts as unclaimed and is removed.
    if (record == nullptr || record->simState != SimState::Creating || record->objectId != 0) {
        lf_removeUnclaimed(result);
        return;
    }
    if (result.objectId <= highestRefusedObjectId) {
        lf_refuseObjectId(*record, result.objectId);
        if (record->removeWhenCreated) {
            // It was to go anyway, and no object of its own can be removed.
            record->simState = SimState::Removing;
            record->erase = true;
        }
        return;
    }
    if (record->removeWhenCreated) {
        // Bound only to be removed at once: it never becomes active.
        record->objectId = result.objectId;
        gf_removeAct(*record);
        return;
    }
    if (live) {
        if (!static_cast<Act*>(record)->liveAIAdded(result))
            return;
    } else {
        record->objectId = result.objectId;
    }
    // Reached only with the record bound, which lf_processNewObject relies on: it finds the record
    // again by hex id and object id together.
    newObjectQueue.push_back(result);
}

bool lf_staticParked(AiAircraft& parked, SimResult& entry, bool& anyFinished)
{
    if (parked.hexId != entry.value || parked.objectId != entry.objectId || parked.simState != SimState::Creating)
        return false;
    // The state has to change before gf_removeAct below, so that the removal meets a static that
    // is in the simulator and no longer being created.
    parked.simState = SimState::InSim;
    parked.objectId = entry.objectId;
    parked.setParkedConfiguration();
    lf_finish(entry, anyFinished);
    if (logPar.value)
        gf_log(fmt::format("{:8}: {:8} parked {}", gf_standText(parked.standId), parked.callsign, gf_clockText()));
    // A removal asked for before the object came was dealt with in lf_onObjectCreated; this one
    // was asked for during the wait.
    if (parked.removeWhenCreated)
        gf_removeAct(parked);
    return true;
}

void lf_activateAct(Act& act)
{
    act.simState = SimState::InSim;
    // Without a track there is no phase to dress the aircraft for: it becomes InSim, but no events
    // or lights are sent.
    if (act.track.empty())
        return;
    const std::uint32_t id = act.objectId;
    const bool rotorcraft = act.category == Rotorcraft;
    if (act.track.front().airborne) {
        lf_queueEvent(id, EventId::EngineAutoStart, 0);
        if (!rotorcraft)
            lf_queueEvent(id, EventId::SpoilersSet, spoilersRetracted);
        // Landing and logo lights go by altitude, the cabin light by height above ground. At 9000
        // ft altitude and 1500 ft above ground, landing and logo are on and the cabin is dark; at
        // 12000 ft and 8000 ft it is the reverse.
        const int low = act.pose.altitude <= lowLightsAltitude ? 1 : 0;
        gf_queueLights(id, LightState{1, 1, low, 0, 1, low, act.heightAboveGround >= cabinLightsHeight ? 1 : 0});
        return;
    }
    if (!rotorcraft)
        lf_queueEvent(id, EventId::SpoilersSet, spoilersRetracted);
    const bool parked = act.phase == ActPhase::Parked;
    int nav = 1;
    if (parked) {
        lf_queueEvent(id, EventId::EngineAutoShutdown, 0);
        nav = navLightsWhileParkedPar.value ? 1 : 0;
    } else {
        lf_queueEvent(id, EventId::EngineAutoStart, 0);
    }
    // On the ground the beacon is on unless parked, the taxi light only in phase Taxi, and landing
    // and strobe stay off.
    gf_queueLights(id, LightState{nav, parked ? 0 : 1, 0, act.phase == ActPhase::Taxi ? 1 : 0, 0, 1, 1});
    // Throttle and flaps are given as steps, not event values: 4 is full throttle, 0 is idle.
    act.setThrottle(rotorcraft ? 4 : 0);
    act.setFlaps(act.phase == ActPhase::Taxi ? 1 : 0);
}

void lf_processNewObject(SimResult& entry, bool& anyFinished)
{
    // Has to come first: the marker is far above newObjectWaitTicks, so a finished entry would
    // otherwise pass for one whose wait is over and be activated again.
    if (entry.count == newObjectFinished)
        return;
    if (entry.count < newObjectWaitTicks) {
        // With a count starting at 0, calls 1 to 200 only wait, and call 201 activates. Statics
        // wait as long but get no light toggles.
        const std::uint32_t before = entry.count++;
        if (entry.kind == SimResultKind::LiveCreated && (before == firstLightToggleAt || before == secondLightToggleAt))
            lf_allLightsToggle(entry.objectId);
        return;
    }
    if (entry.kind == SimResultKind::LiveCreated) {
        if (Act* act = lf_waitingRecord(acts, entry)) {
            lf_activateAct(*act);
            lf_finish(entry, anyFinished);
            if (act->removeWhenCreated)
                gf_removeAct(*act);
            return;
        }
    } else {
        for (AiAircraft& parked : statics)
            if (lf_staticParked(parked, entry, anyFinished))
                return;
    }
    // Its aircraft has gone, or is another one by now (a ghost removed during
    // the wait and made again from the same feed): the entry goes, and so
    // does an object nobody is removing.
    lf_finish(entry, anyFinished);
    // The object may belong to another record by now, or still be held by one on its way out; only
    // an object with no owner is queued for removal.
    if (!lf_claimed(entry.objectId))
        lf_removeUnclaimed(entry);
}

} // namespace apv
