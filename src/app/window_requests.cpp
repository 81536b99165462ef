// Engine work that the window's controls hand to the main loop's thread.
#include "app/main_loop.h"

#include "app/live_removal.h"
#include "app/request_flags.h"
#include "engine/creation_gate.h"
#include "engine/removals.h"
#include "foundation/settings.h"
#include "records/engine_data.h"
#include "simlink/queues.h"

namespace apv {

namespace {

void lf_navLightsChanged()
{
    const int value = navLightsWhileParkedPar.value ? 1 : 0;
    for (const AiAircraft& parked : statics)
        if (parked.simState == SimState::InSim)
            gf_queueNavLights(parked.objectId, value);
    for (const Act& act : acts)
        if (act.simState == SimState::InSim && act.phase == ActPhase::Parked)
            gf_queueNavLights(act.objectId, value);
}

// The aircraft of the old time make room for the traffic of the new one.
void lf_removeForTimeShift()
{
    gf_removeAllLive();
    gf_mainLoopCalls().removeAllStatics();
    gf_raiseRequest(parkingRecomputeRequested);
}

} // namespace

void lf_serveRunAircraftRemoval()
{
    if (gf_takeRequest(runAircraftRemovalRequested))
        gf_removeRunAircraft();
}

void lf_serveWindowRequests()
{
    lf_serveRunAircraftRemoval();
    if (gf_takeRequest(trimToMaxLiveRequested))
        gf_trimToMaxLive();
    if (gf_takeRequest(navLightsChangeRequested))
        lf_navLightsChanged();
    if (gf_takeRequest(timeShiftRemovalRequested))
        lf_removeForTimeShift();
    if (gf_takeRequest(autoRangeRequested))
        gf_mainLoopCalls().autoRange();
}

} // namespace apv
