// The engine tick and the per-tick update of the acts.
#include "engine/engine_tick.h"

#include "engine/creation_gate.h"
#include "engine/removals.h"
#include "engine/sim_results_process.h"
#include "engine/traffic_apply.h"
#include "foundation/geodesy.h"
#include "foundation/log.h"
#include "parking/parking_plan.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "records/traffic_handover.h"
#include "shell/run_state.h"
#include "shell/user_position_copy.h"
#include "simconnect/simconnect.h"
#include "simlink/ids.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simlink/user_aircraft.h"

#include <mutex>

namespace apv {

namespace {

constexpr int removalEveryTicks = 10;
// Tested only inside the removal turn, so it must stay a multiple of removalEveryTicks: a value of
// 25 would act only every 50 ticks.
constexpr int creationEveryTicks = 50;
constexpr int inRangeEveryTicks = 20;
constexpr int userPositionEveryTicks = 100;

void lf_handOneRemoval()
{
    if (objectIdsToRemove.empty())
        return;
    const std::uint32_t id = objectIdsToRemove.front();
    objectIdsToRemove.pop_front();
    gf_queueRemoveAircraft(id);
}

// Live aircraft before statics; a static's turn also places the next static of the plan.
void lf_handOneCreation()
{
    if (!liveCreationRequests.empty()) {
        // A copy, because the pop below destroys the queue's own element.
        CreationRequest request = liveCreationRequests.front();
        liveCreationRequests.pop_front();
        // Its reports went on while it waited its turn: it is created where they say it is now.
        if (Act* act = gf_actByHexId(static_cast<std::uint32_t>(request.hexId));
            act != nullptr && act->simState == SimState::Creating) {
            // The act is put at its present report before the request is built again, since
            // gf_creationRequestFor reads the pose. An act that is gone or no longer Creating
            // leaves the queued request as it was.
            act->startAtPresentReport();
            request = gf_creationRequestFor(*act);
        }
        gf_queueCreateAircraft(request);
        return;
    }
    if (!staticCreationRequests.empty()) {
        gf_queueCreateAircraft(staticCreationRequests.front());
        staticCreationRequests.pop_front();
    }
    // Runs even when no static request was waiting, which is how the plan starts to fill the
    // queue; a turn used by a live aircraft never gets here.
    if (!parkingPlan.empty())
        gf_placeNextStatic();
}

// An id whose act has gone before its turn is dropped.
void lf_requestNextCreation()
{
    if (actsAwaitingCreation.empty())
        return;
    // Taken from the back, so the id added last is requested first. The request then joins the end
    // of liveCreationRequests, which is served from the front.
    const std::uint32_t hexId = actsAwaitingCreation.back();
    actsAwaitingCreation.pop_back();
    if (const Act* act = gf_actByHexId(hexId))
        liveCreationRequests.push_back(gf_creationRequestFor(*act));
}

void lf_requestAiInRange()
{
    if (simConnectDisabled)
        return;
    std::lock_guard lock(simConnectMutex);
    if (SimConnect_RequestDataOnSimObjectType(simConnectHandle, gf_id(RequestId::AiInRange),
                                              gf_id(DataDefinitionId::AiGroundInfo),
                                              static_cast<std::uint32_t>(rangeMeters.load()),
                                              simConnectObjectAircraft) != simConnectOk) {
        gf_logWarning("SimConnect request ac within range fails");
        gf_simConnectRequestError();
    }
}

// Moves on to the next track point once the front one is due, then steps the motion. The advance
// can leave the track empty, so it is tested again before front() is read.
void lf_moveAct(Act& act, int now)
{
    if (act.track.empty())
        return;
    if (now >= act.track.front().dueTick) {
        act.advanceTrack();
        if (act.track.empty())
            return;
        // Feet per minute to feet per second: 1800 becomes 30.
        act.pose.verticalSpeed = act.verticalRateFpm / 60;
        act.pose.airspeed = act.track.front().stationary ? 0 : act.speed;
    }
    // Tested after the advance, so an act that has just reached a stationary point stops in this
    // same tick.
    if (act.simState == SimState::InSim && !act.track.empty() && !act.track.front().stationary)
        act.stepMotion();
}

} // namespace

CreationRequest gf_creationRequestFor(const Act& act)
{
    CreationRequest request;
    // The pose keeps its angles in radians and the request takes degrees: a heading of pi/2 goes
    // out as 90.
    request.initPosition = {act.pose.latitude, act.pose.longitude, act.pose.altitude, act.pose.pitch * radToDeg,
                            act.pose.bank * radToDeg, act.pose.heading * radToDeg, 0, 0};
    request.callsign = act.callsign;
    request.title = act.liveryTitle;
    request.hexId = act.hexId;
    return request;
}

void lf_updateActs()
{
    std::vector<PositionUpdate>& positions = *positionBufferToFill;
    const int now = engineTicks;
    // By index: nothing here adds acts, but a reference must not outlive a growth.
    for (std::size_t i = 0; i < acts.size(); ++i) {
        Act& act = acts[i];
        if (act.simState == SimState::InSim) {
            lf_moveAct(act, now);
            // The pose is queued even if the act did not move; an id of 0 means there is no object
            // to address.
            if (act.objectId != 0)
                positions.push_back({act.pose, act.objectId});
        } else if (act.simState == SimState::NotCreated) {
            lf_creationGate(act);
        }
    }
    // Order kept: acts stay in creation order.
    gf_compactAircraft();
    // Last, because positions refers to the buffer being filled until here.
    gf_swapPositionBuffers();
}

void gf_engineTick()
{
    // One tick number serves all the pacing below, and engineTicks rises only at the end. At t =
    // 100 all four paced jobs run, at t = 50 a removal and a creation, at t = 110 a removal alone.
    const int t = engineTicks;
    gf_processSimResults();
    lf_updateActs();
    if (t % removalEveryTicks == 0) {
        lf_handOneRemoval();
        if (t % creationEveryTicks == 0)
            lf_handOneCreation();
    }
    gf_applyWaitingTraffic();
    // After the creation turn, so a request made at t = 50 is handed over at t = 100 at the
    // earliest.
    lf_requestNextCreation();
    if (t % inRangeEveryTicks == 0)
        lf_requestAiInRange();
    if (t % userPositionEveryTicks == 0)
        gf_setUserPositionCopy(gf_requestUserPosition());
    ++engineTicks;
}

} // namespace apv
