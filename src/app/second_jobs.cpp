// The work of one simulator second of running flight.
#include "app/main_loop.h"

#include "app/request_flags.h"
#include "engine/removals.h"
#include "engine/user_collisions.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "foundation/time_source.h"
#include "foundation/week_slot.h"
#include "parking/learning.h"
#include "records/engine_data.h"
#include "records/traffic_handover.h"
#include "shell/status_line.h"
#include "shell/window_values.h"
#include "simlink/user_aircraft.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace apv {

namespace {

constexpr std::int64_t simTimeJumpSeconds = 30;

void lf_flightResumed()
{
    // idleLogged marks an idle spell, so only the first second after it logs the line and asks for
    // traffic batches again.
    if (!idleLogged)
        return;
    idleLogged = false;
    gf_log(fmt::format("{} Flight resumed", gf_timeOfDayText()));
    gf_setTrafficBatchWanted(true);
}

// A jump of the simulator's clock moves the traffic's time with it.
void lf_followSimTime()
{
    if (!rtProfessional || !simTimePar.value)
        return;
    const std::int64_t s = simTimeSeconds;
    if (std::llabs(s - lastSimTimeSeconds) >= simTimeJumpSeconds) {
        // A simulator clock 7,230 seconds behind gives 120 whole minutes; a clock ahead gives 0.
        // The shift is not quiet, so the aircraft of the old time are removed.
        const std::int64_t minutes = (gf_systemNow() - s) / 60;
        gf_mainLoopCalls().setTimeShift(minutes > 0 ? static_cast<int>(minutes) : 0, false);
    }
    // Updated every second, so slow drift never adds up to a jump; only 30 seconds or more between
    // two calls count.
    lastSimTimeSeconds = s;
}

// One entry a second. An entry whose act is gone (removed before its turn)
// is dropped, so that it cannot hold up the entries behind it.
void lf_identityCheck()
{
    if (identityCheckQueue.empty())
        return;
    const std::uint32_t hexId = identityCheckQueue.front();
    identityCheckQueue.pop_front();
    Act* found = gf_actByHexId(hexId);
    if (found == nullptr)
        return;
    Act& act = *found;
    // The mark limits the search to once for each act, however often it is queued.
    if (!act.coupledLookedUp) {
        lf_searchForCoupledCsAroundThisTime(currentHh.load(), act);
        act.coupledLookedUp = true;
    }
    if (act.callsign.empty())
        return;
    // Drops the last character: ABC123 is compared as ABC12 too. The test above keeps an empty
    // callsign away from size() - 1.
    const std::string trimmed = act.callsign.substr(0, act.callsign.size() - 1);
    // At most one parked aircraft gives way, and the loop ends right after the removal, because
    // statics may have changed under it.
    for (AiAircraft& parked : statics)
        if (gf_replaceBySameIdentity(act, trimmed, act.onGround, parked)) {
            gf_removeAct(parked);
            break;
        }
}

void lf_flushStatic()
{
    if (!gf_takeRequest(flushStaticRequested))
        return;
    gf_mainLoopCalls().removeAllStatics();
    // Without this the 20-minute renewal would fill the stands again. The box is updated, but the
    // setting is not saved here.
    if (!initialLoadOnlyPar.value) {
        initialLoadOnlyPar.value = true;
        initialLoadOnlyPar.showCheck();
    }
}

void lf_userCollisions()
{
    // The return stands outside the inner test, so the air check stays off on the ground even when
    // the ground check is switched off.
    if (userOnGround) {
        if (collisionUserGndPar.value)
            gf_removeCollidingWithUser();
        return;
    }
    // Stops at the first removal, so the loop does not go on over a changed list; others follow in
    // later seconds.
    if (collisionUserAirPar.value)
        for (Act& act : acts)
            if (gf_removeNearUserAircraft(act))
                break;
}

// Acts on a take-off or landing roll are left out, even when their phase says taxi.
bool lf_taxiingInSim(const Act& act)
{
    return act.onGround && (act.phase == ActPhase::Taxi || act.phase == ActPhase::TaxiToStand) &&
           act.simState == SimState::InSim && !act.takeOffRollStarted && !act.landingRoll;
}

void lf_liveAgainstParked()
{
    if (!collisionLiveParkedGndPar.value || statics.empty())
        return;
    for (Act& act : acts) {
        if (!lf_taxiingInSim(act))
            continue;
        const LatLon here = act.poseLatLon();
        // An act that has not moved since its last check is skipped, which spares the pass over
        // all statics for waiting aircraft.
        if (act.lastCollisionCheckPosition.lat == here.lat && act.lastCollisionCheckPosition.lon == here.lon)
            continue;
        act.lastCollisionCheckPosition = here;
        // The check works on a copy, so its data stay the same whatever a removal does to the
        // lists.
        const Act copy = act;
        for (AiAircraft& parked : statics)
            if (copy.removeForCollisionWithLive(parked))
                break;
    }
}

void lf_blockedCallsign()
{
    // Only read here and taken at the end. The flag is cleared even when the box is empty or no
    // act in the simulator matches, so each change gets one search.
    if (!blockListChanged)
        return;
    const std::string blocked = blockCallsignPar.value();
    if (!blocked.empty()) {
        const auto found = std::find_if(acts.begin(), acts.end(), [&](const Act& a) {
            return a.callsign == blocked && a.simState == SimState::InSim;
        });
        if (found != acts.end())
            gf_removeAct(*found);
    }
    gf_takeRequest(blockListChanged);
}

} // namespace

// The order matters: currentHh is renewed before lf_identityCheck searches with it, and a flush
// comes before the collision checks that go through the statics.
void lf_everySecond()
{
    lf_flightResumed();
    gf_ageStatusMessage();
    gf_mainLoopCalls().updateStatusCounts();
    currentHh = gf_currentHh();
    lf_followSimTime();
    flightSeconds = flightSeconds + 1;
    lf_identityCheck();
    if (gf_takeRequest(callsignLookupRequested))
        gf_mainLoopCalls().findCallsign();
    lf_flushStatic();
    lf_userCollisions();
    lf_liveAgainstParked();
    lf_blockedCallsign();
}

} // namespace apv
