// The work of the 15-, 16-, 30-, 60-, 61- and 62-second steps, 20 minutes and a day.
#include "app/main_loop.h"

#include "app/request_flags.h"
#include "foundation/settings.h"
#include "livetraffic/traffic_client.h"
#include "parking/park_airports.h"
#include "parking/static_parking.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "shell/main_window.h"
#include "shell/status_line.h"
#include "shell/user_position_copy.h"
#include "shell/window_values.h"

namespace apv {

namespace {

constexpr int renewalSeconds = 1200;
constexpr int renewalMinutes = 20;
constexpr int daySeconds = 86400;

void lf_parkingRecomputeStep()
{
    // The flag is only read here, not taken: it has to survive the first step, or the second would
    // stop at this test.
    if (!parkingRecomputeRequested)
        return;
    // The first step locks the controls and starts collecting ids; the return leaves the adjusting
    // to the next 15-second step.
    if (!parkingRecomputePhase) {
        parkingRecomputePhase = true;
        gf_mainLoopCalls().disableParkingControls();
        trafficClient.collectIds = true;
        return;
    }
    parkingRecomputePhase = false;
    gf_clearError();
    gf_clearMessage();
    // The toggle is taken only inside this branch, so without an airport or stands it stays set
    // for a later recompute.
    if (!parkAirport.code.empty() && !stands.empty())
        gf_mainLoopCalls().adjustStaticParking(gf_takeRequest(parkTrafficOnlyChanged));
    parkingRecomputeRequested = false;
}

} // namespace

void lf_quarterMinuteTasks(int n)
{
    MainLoopCalls& calls = gf_mainLoopCalls();
    calls.updateRtStates();
    const UserPosition user = gf_userPositionCopy();
    trafficClient.setPosition({user.latitude, user.longitude});
    calls.updateTrafficBox();
    if (!reservedStand.empty())
        calls.clearReservedStand();
    lf_reReadParkAirports();
    lf_parkingRecomputeStep();
    // The 60, 1200 and 86400 seconds tested in lf_periodicTasks are all multiples of 30, so this
    // gate hides none of them.
    if (n % 30 == 0)
        lf_periodicTasks();
}

void lf_otherSecondTasks(int n)
{
    MainLoopCalls& calls = gf_mainLoopCalls();
    // Left out between the two recompute steps, so that this update does not fall into a half-done
    // recompute.
    if (n % 16 == 0 && !parkingRecomputePhase)
        calls.updateParkAirport(false);
    if (n % 61 == 0 && !statics.empty())
        calls.removeStaticTwins();
    if (callsignObjectIdsPar.value && msfs2020Par.value && n % 62 == 0)
        calls.writeCallsignObjectIds();
}

void lf_periodicTasks()
{
    MainLoopCalls& calls = gf_mainLoopCalls();
    const int n = flightSeconds;
    if (gf_takeRequest(matchingDepthRaised))
        unmatchedTypes.clear();
    if (autoRangePar.value)
        calls.autoRange();
    if (readerError) {
        gf_showError("1001: RT error");
        calls.exit(ExitReason::SYSTEM_ERROR, 0);
    }
    if (n % 60 == 0) {
        // Counts whole minutes down to the next renewal: 19 at second 60, 1 at second 1140, and 20
        // again at 1200, never 0.
        mainWindow.renewalCountdown = renewalMinutes - ((n / 60) % renewalMinutes);
        gf_invalidateRegion(settingsPanel);
    }
    if (n % renewalSeconds == 0) {
        calls.logUnmatchedTypes();
        // INITIAL_LOAD_ONLY stops the renewal unless RT_PARKTRAFFIC_ONLY is on as well.
        if (apfLoaded && (!initialLoadOnlyPar.value || rtParkTrafficOnlyPar.value) && !parkingRecomputeRequested)
            parkingRecomputeRequested = true;
    }
    if (n % daySeconds == 0) {
        // Only the shared counter restarts; n keeps its value for the rest of this call.
        flightSeconds = 0;
        calls.logLiveryMatchingSummary();
        hexIdLiveries.clear();
    }
}

void lf_reReadParkAirports()
{
    // While the static parking is busy the request stays set, so a later call serves it.
    if (!reReadRequested || staticParkingBusy)
        return;
    std::string text;
    if (gf_mainLoopCalls().checkParkAirports(true, text))
        gf_showMessage(text, true);
    rereadButton.enable(true);
    destinationPar.enable(true);
    gf_takeRequest(reReadRequested);
}

} // namespace apv
