// Leaving the park airport: its aircraft out of the simulator, its learned
// file saved, its data cleared.
#include "parking/park_airports.h"

#include "engine/creation_drops.h"
#include "engine/creation_gate.h"
#include "engine/removals.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "livetraffic/traffic_client.h"
#include "parking/app_links.h"
#include "parking/learned_save.h"
#include "parking/learning.h"
#include "parking/parking_plan.h"
#include "parking/stand_updates.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "shell/main_window.h"
#include "shell/status_line.h"
#include "shell/window_values.h"
#include "simlink/user_stand.h"

#include <fmt/format.h>

#include <exception>
#include <mutex>
#include <vector>

namespace apv {

namespace {

// On the ground of the airport, leaving or parked: such an aircraft goes.
bool lf_goesWithTheAirport(const Act& act)
{
    switch (act.phase) {
    case ActPhase::PushBack:
    case ActPhase::PushBackDone:
    case ActPhase::Taxi:
    case ActPhase::TakeOff:
    case ActPhase::Parked:
        return true;
    default:
        return false;
    }
}

// The live aircraft on the ground of the airport go; an arrival taxiing to
// its stand, or any other aircraft given a stand, stays and only gives the
// stand up: the next airport numbers its stands anew. Found again by hex id
// after each step, as a dropped creation may take an act out of the vector.
void lf_releaseActsAtStands()
{
    std::vector<std::uint32_t> hexIds;
    for (const Act& act : acts)
        if (lf_goesWithTheAirport(act) || act.standId != 0)
            hexIds.push_back(act.hexId);
    for (const std::uint32_t hexId : hexIds) {
        Act* act = gf_actByHexId(hexId);
        if (act == nullptr)
            continue;
        if (lf_goesWithTheAirport(*act)) {
            if (act->simState == SimState::InSim) {
                gf_removeAct(*act);
            } else if (act->simState == SimState::Creating) {
                const std::string callsign = act->callsign;
                if (!gf_dropQueuedLiveCreation(callsign))
                    if (Act* waiting = gf_actByHexId(hexId))
                        waiting->removeWhenCreated = true;
            }
        }
        if (Act* left = gf_actByHexId(hexId)) {
            left->standPosition = {};
            left->standHeading = 0;
            left->standId = 0;
            left->atCargoStand = false;
        }
    }
}

void lf_clearParkAirport()
{
    handmadeApf = false;
    apfLoaded = false;
    flushStaticButton.enable(false);
    parkingPercentagePar.enable(false);
    rtTrafficWeek = 0;
    {
        // The simulator link, the traffic reader and the window read it.
        std::lock_guard lock(parkAirportsMutex);
        parkAirport = Airport{};
    }
    trafficClient.setAirportElevation(std::nullopt);
    gf_setStandUpdates(0);
    parkingPlan.clear();
    {
        std::lock_guard lock(userStandMutex);
        stands.clear();
    }
    gf_clearUserStandCache();
    parkAirportLoadPending = false;
    softLearningAllowed = false;
    recentLearning.clear();
    mainWindow.parkAirportLoaded = false;
    mainWindow.parkAirportName = "";
    mainWindow.parkAirportInfo = "";
    mainWindow.handmadeMark = false;
    gf_invalidateRegion(parkingBand);
}

// A save that fails is shown and logged by the save, which keeps what was
// learnt for a later one: the airport is cleared all the same.
void lf_resetParkAirport()
{
    if (apfLoaded && (gf_callParametersChanged() || standUpdates > 0))
        gf_saveLearnedApf();
    lf_clearParkAirport();
}

void lf_reportFailure(const char* what, const std::string& text)
{
    gf_showMessage(fmt::format("{} {} failed: {}", what, parkAirport.code, text), true);
}

} // namespace

void gf_leaveParkAirport()
{
    try {
        parkingPlan.clear();
        gf_removeAllStatics();
        lf_releaseActsAtStands();
        lf_resetParkAirport();
        gf_saveUnsavedLearning();
        if (maxLivePar.value != maxLiveAtStart) {
            maxLivePar.value = maxLiveAtStart.load();
            gf_trimToMaxLive();
        }
    } catch (const std::exception& e) {
        lf_reportFailure("leaving", e.what());
        lf_clearParkAirport();
    }
}

void gf_resetParkAirport()
{
    try {
        lf_resetParkAirport();
    } catch (const std::exception& e) {
        lf_reportFailure("resetting", e.what());
        lf_clearParkAirport();
    }
}

} // namespace apv
