#include "app/final_exit.h"

#include "app/lifecycle_sleep.h"
#include "app/live_removal.h"
#include "app/main_loop.h"
#include "app/request_flags.h"
#include "app/run_thread.h"
#include "app/window_proc.h"
#include "engine/engine_tick.h"
#include "engine/removals.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "foundation/time_source.h"
#include "liveries/livery_matching.h"
#include "livetraffic/login.h"
#include "livetraffic/rt_client.h"
#include "livetraffic/traffic_client.h"
#include "parking/park_airports.h"
#include "records/engine_data.h"
#include "shell/exit_request.h"
#include "shell/main_window.h"
#include "shell/run_state.h"
#include "shell/setting_values.h"
#include "shell/status_line.h"
#include "shell/user_position_copy.h"
#include "shell/window_values.h"
#include "simlink/ai_objects.h"
#include "simlink/flight_plan.h"
#include "simlink/link_thread.h"
#include "simlink/livery_reports.h"
#include "simlink/queues.h"
#include "simlink/user_aircraft.h"

#include <fmt/format.h>

#include <chrono>
#include <mutex>

namespace apv {

using namespace std::chrono_literals;

namespace {
// Exit threads take turns: one started during a restart countdown waits
// until the restarting one has stepped aside.
std::mutex exitTurnMutex;

// Long enough for a login or a first-traffic wait that an exit cuts short.
constexpr auto runEndLimit = 30s;

bool lf_isRestart(ExitReason reason) { return reason == ExitReason::RESTART || reason == ExitReason::RESTART_IPP; }

void lf_logOut()
{
    if (weatherClient.guid.empty())
        return;
    weatherClient.stopRequested = true;
    trafficClient.stopRequested = true;
    // The readers leave their loops before the session ends.
    lifecycleSleep(3s);
    gf_deauthenticateRt();
    // The next start holds back until the service may be visited again.
    lastEpochTimePar.set(static_cast<int>(gf_systemNow()));
}

void lf_stopSimLink()
{
    if (!simConnectThread.joinable())
        return;
    simConnectThread.request_stop();
    simConnectThread.join();
}

void lf_tidySettings(bool restart)
{
    if (restart) {
        if (simTimePar.value)
            lf_restoreTimeShiftParameters();
        return;
    }
    destinationPar.set("");
    blockCallsignPar.set("");
    timeShiftActive = false;
    if (keepSimTimePar.value) {
        if (simTimePar.value)
            lf_restoreTimeShiftParameters();
    } else {
        simTimePar.value = false;
        simTimePar.save();
        lf_restoreTimeShiftParameters();
    }
}

void lf_waitForOtherThreads()
{
    for (int wait = 0; runningThreads > 1 && wait < 61; ++wait)
        lifecycleSleep(100ms);
}

// The exit steps up to the restart or the end; true when the run's thread has ended.
bool lf_exitWork(ExitReason reason)
{
    const bool restart = lf_isRestart(reason);
    gf_log("Exiting: " + gf_exitReasonName(reason));
    if (reason == ExitReason::RESTART)
        gf_showMessage("Prepare for a restart ...");
    // The engine's data, the login, the simulator link's thread and the flight
    // plan folder belong to the run's own thread: it ends first, so that
    // nothing below runs beside an engine tick or a login. A run that does not
    // end keeps them all; the readers are only told to stop.
    // What the run put into the simulator leaves while the link still runs;
    // the main loop removes it on its own thread.
    gf_raiseRequest(runAircraftRemovalRequested);
    const bool runEnded = gf_endRunThread(runEndLimit);
    if (runEnded) {
        lf_logOut();
    } else {
        weatherClient.stopRequested = true;
        trafficClient.stopRequested = true;
        gf_logWarning("The run has not ended: its login, its aircraft and the simulator link are left as they are");
    }
    lifecycleSleep(500ms);
    // A run that ended before its loop took the request leaves it here.
    if (runEnded && gf_takeRequest(runAircraftRemovalRequested))
        gf_removeRunAircraft();
    lifecycleSleep(1s);
    if (reason == ExitReason::SYSTEM_ERROR)
        lifecycleSleep(5s);
    if (reason == ExitReason::USER_CLOSED_SIM) {
        gf_log(fmt::format("User closed {}", "APVA"));
        userClosed = true;
    }
    if (runEnded) {
        lf_stopSimLink();
        hexIdLiveries.clear();
        gf_removeFlightPlanFolder();
        restartPending = restart;
    }
    lf_tidySettings(restart);
    // The engine's and the parking's data stay untouched while the run still goes.
    if (!restart && runEnded) {
        gf_logLiveryMatchingSummary();
        gf_logUnmatchedTypes(unmatchedTypes);
    }
    if (runEnded && !parkAirport.code.empty())
        gf_leaveParkAirport();
    lf_waitForOtherThreads();
    return runEnded;
}
} // namespace

std::string gf_restartCountdownText(int secondsLeft)
{
    return fmt::format("Restarting after {} second{}", secondsLeft, secondsLeft == 1 ? "" : "s");
}

void lf_restartCountdown(int seconds)
{
    if (seconds <= 0)
        return;
    gf_log(fmt::format("Restarting after {} seconds\n\n\n\n\n", seconds));
    for (int i = 0; i < seconds && !(exitRequested || userClosed); ++i) {
        gf_showMessage(gf_restartCountdownText(seconds - i), false);
        if (!gf_sleepUnlessExit(1s))
            break;
    }
}

void lf_restoreTimeShiftParameters()
{
    for (NumberUIParameter* setting : {&timeShiftDaysPar, &timeShiftHoursPar, &timeShiftMinsPar})
        setting->set(0);
}

void lf_resetRunState(bool keepScans)
{
    gf_clearError();
    gf_clearMessage();
    trafficClient.reset();
    weatherClient.reset();
    weatherClient.qnh = 1013;
    weatherClient.weatherOk = false;
    weatherClient.weatherShown = true;
    weatherClient.metarIcao.clear();
    if (!keepScans) {
        for (BoolUIParameter* scan : {&scanLiveriesPar, &scanAirportsPar}) {
            scan->value = false;
            scan->save();
        }
    }

    wndProcHwnd = nullptr;
    simSecondTick = false;
    readerError = false;
    userClosed = false;
    gf_setUserPositionCopy(UserPosition{});
    rtProfessional = false;
    parkingRecomputeRequested = false;
    flightSeconds = 0;
    blockListChanged = false;
    waitingForSimulator = true;
    callsignLookupRequested = false;
    runAircraftRemovalRequested = false;
    callsign2ObjectIdPar.assign("");
    lf_clearEditText(callsign2ObjectIdPar.controlId);
    gf_resetMainLoopState();

    lateralRangePar.value = lateralRangePar.bounded(lateralRangePar.value);
    rangeNm = static_cast<double>(lateralRangePar.value);
    rangeMeters = gf_rangeMetersFor(lateralRangePar.value);

    {
        std::lock_guard lock(simConnectMutex);
        pendingCreations.clear();
        addedObjectIds.clear();
    }
    flightRunning = false;
    simConnectHandle = nullptr;
    simRequestErrors = 0;
    gf_resetSimConnectQueues();
    gf_resetUserAircraft();
    gf_clearEngine();

    mainWindow.simStatusText = "";
    mainWindow.simDetailText = "";
    mainWindow.parkAirportName = "";
    mainWindow.parkAirportInfo = "";
    mainWindow.qualityFactorText = "";
    mainWindow.licenseText = "";
    mainWindow.userStandText = "";
    {
        std::lock_guard lock(mainWindow.messageMutex);
        mainWindow.messageText.clear();
        mainWindow.errorText.clear();
        mainWindow.messageShownAt = 0;
    }
    mainWindow.messageClock = 0;
    mainWindow.rtStarting = true;
    mainWindow.rtConnected = false;
    mainWindow.parkAirportLoaded = false;
    mainWindow.simConnected = false;
    mainWindow.simReady = false;
    mainWindow.userSpanKnown = true;
    mainWindow.handmadeMark = false;
    mainWindow.timeShiftEnabled = true;
    for (auto* count : {&mainWindow.maxPark, &mainWindow.parkedLiveCount, &mainWindow.parkedStaticCount,
                        &mainWindow.qnhDisplay, &mainWindow.parkingUpdates, &mainWindow.liveCount,
                        &mainWindow.standCount})
        *count = 0;
    mainWindow.averageFitStatic = -1.0f;
    mainWindow.averageFitLive = -1.0f;
    mainWindow.staticMark = false;
    mainWindow.trafficState = READER_STOPPED;
    mainWindow.weatherState = READER_STOPPED;
    gf_invalidateRegion(Rect{0, 0, mainWindowWidth, mainWindowHeight});

    // The reason before the flag: an exit requested from here on keeps its own reason.
    exitReason = ExitReason::NOT_YET_SET;
    exitRequested = false;
}

// One exit at a time: a close during a restart countdown waits for its turn.
static void lf_exitInTurn(int seconds)
{
    std::lock_guard turn(exitTurnMutex);
    const ExitReason reason = exitReason;
    bool restart = lf_isRestart(reason);
    bool runEnded = false;
    try {
        runEnded = lf_exitWork(reason);
    } catch (...) {
        // Which steps ran is unknown: a restart could leave aircraft or the link behind.
        lf_handleException("FinalExit");
        restart = false;
    }
    bool handedOver = false;
    try {
        if (restart && !runEnded) {
            // Never two runs over the same engine data: end instead.
            gf_logWarning("The run did not end, APVA ends instead of restarting");
            restart = false;
        }
        if (runEnded)
            restartPending = restart;
        if (restart) {
            lf_resetRunState(reason == ExitReason::RESTART_IPP);
            lf_restartCountdown(seconds);
            // A close or another exit during the countdown: its own exit thread takes over.
            handedOver = exitRequested.load();
        } else {
            removedGhostCallsigns.clear();
        }
    } catch (...) {
        lf_handleException("FinalExit");
        restart = false;
        if (runEnded)
            restartPending = false;
    }
    if (!handedOver) {
        if (!restart)
            exitRequested = false;
        if (HWND window = mainWindow.hwnd.load())
            gf_postMessage(window, restart ? WM_APP_STARTUP : WM_APP_FINAL_EXIT,
                           restart ? 0 : static_cast<WPARAM>(gf_exitCodeFor(reason)));
    }
}

void FinalExit(int seconds)
{
    ++runningThreads;
    lf_exitInTurn(seconds);
    // Last, so that a count of 0 means this thread touches nothing any more.
    --runningThreads;
}

} // namespace apv
