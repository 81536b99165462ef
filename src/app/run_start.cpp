/*
 * Brings up a run on the calling thread and then carries the main loop on it. lf_run prepares the
 * queues, the engine and the park airports, starts the simulator thread and waits for a user
 * position. Only then does it log in, start the two detached readers and enter mainLoop. The waits
 * sleep in short slices that an exit cuts short; some then return from the run, the later ones
 * fall through to mainLoop. A std::exception ends in a message and gf_exit.
 */
#include "app/run_start.h"

#include "app/auto_range.h"
#include "app/lifecycle_sleep.h"
#include "app/main_loop.h"
#include "app/settings_controls.h"
#include "app/text_boxes.h"
#include "app/time_shift.h"
#include "engine/engine_tick.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/week_slot.h"
#include "livetraffic/login.h"
#include "livetraffic/traffic_box.h"
#include "livetraffic/traffic_client.h"
#include "livetraffic/traffic_reader.h"
#include "livetraffic/weather_reader.h"
#include "parking/park_airports.h"
#include "records/traffic_handover.h"
#include "refdata/airports.h"
#include "shell/exit_request.h"
#include "shell/main_window.h"
#include "shell/status_line.h"
#include "shell/user_position_copy.h"
#include "simlink/flight_plan.h"
#include "simlink/ids.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simlink/user_aircraft.h"

#include <chrono>
#include <exception>
#include <thread>

namespace apv {

using namespace std::chrono_literals;

namespace {
bool lf_exitSeen() { return exitRequested || userClosed; }

bool lf_userPositionUnknown()
{
    // The copy is not asked for a validity mark; a position at null island, 0 north and 0 east,
    // counts as not yet received.
    const UserPosition p = gf_userPositionCopy();
    return gf_atNullIsland(p.latitude, p.longitude);
}

void lf_repaintHeader() { gf_invalidateRegion(headerBand); }

// However the run start ends, the reader applies no start-up history after it.
struct StartUpHistoryCloser {
    StartUpHistoryCloser() = default;
    // In a full run lf_waitForFirstTraffic has closed the history already, and after an early
    // return it may never have been opened, so the call has to bear both.
    ~StartUpHistoryCloser() { gf_closeStartUpHistory(); }
    StartUpHistoryCloser(const StartUpHistoryCloser&) = delete;
    StartUpHistoryCloser& operator=(const StartUpHistoryCloser&) = delete;
};
} // namespace

bool lf_requestUserAircraft()
{
    // A sleep that returns false only leaves the loop; lf_exitSeen below decides the result. The
    // later waits work the same way.
    while (!flightRunning)
        if (!gf_sleepUnlessExit(100ms))
            break;
    if (lf_exitSeen())
        return false;
    {
        // The block ends the lock before the loop below, which may wait long and must not keep
        // other users of the link out.
        std::lock_guard lock(simConnectMutex);
        if (SimConnect_RequestDataOnSimObject(simConnectHandle, gf_id(RequestId::UserOnGround),
                                              gf_id(DataDefinitionId::UserOnGround), 0, simConnectPeriodSecond, 0, 0,
                                              0, 0) != simConnectOk) {
            // After a refused request control still goes on to the wait below.
            gf_logWarning("SimConnect request ac gnd/air fails");
            gf_simConnectRequestError();
        }
    }
    // Both are needed: the on-ground state, which arrives through the request above, and a
    // position, which is asked for anew every 500 ms.
    while (!(userOnGroundKnown && !lf_userPositionUnknown())) {
        gf_setUserPositionCopy(gf_requestUserPosition());
        if (!gf_sleepUnlessExit(500ms))
            break;
    }
    if (lf_exitSeen())
        return false;
    gf_requestUserTitleAndModel();
    // Passes at once unless the position has gone back to null island since the loop above.
    while (lf_userPositionUnknown()) {
        gf_setUserPositionCopy(gf_requestUserPosition());
        if (!gf_sleepUnlessExit(200ms))
            break;
    }
    return !lf_exitSeen();
}

void lf_waitForFirstTraffic()
{
    // 150 sleeps of 100 ms make the 15 seconds.
    int wait = 0;
    while (static_cast<long long>(trafficClient.latestTimestamp.load()) == 0 && wait < 150) {
        ++wait;
        // An exit does not need the first traffic; the main loop then ends at once.
        if (!gf_sleepUnlessExit(100ms))
            break;
    }
    // After an exit the wait was cut short, so a missing time stamp says nothing about the region.
    if (static_cast<long long>(trafficClient.latestTimestamp.load()) == 0 && !lf_exitSeen())
        gf_log("No traffic in this region?");
    // The first time stamp comes with the history's first buffer, while the
    // reader still applies the others to the engine's data on its own thread.
    gf_closeStartUpHistory();
}

void lf_run()
{
    // Declared outside the try block, so that it also closes the history after the handler below
    // has run.
    const StartUpHistoryCloser historyCloser;
    try {
        gf_setTopMost(mainWindow.hwnd.load(), alwaysOnTopPar.value);
        gf_reserveSimConnectQueues();
        gf_startEngine();
        gf_createFlightPlanFolders();
        mainWindow.rtConnected = false;
        lf_repaintHeader();
        mainWindow.simConnected = false;
        lf_repaintHeader();
        gf_readParkAirports();
        rereadButton.enable(true);
        // A lookup that returns an airport with a different code is ignored, so the destination is
        // set only on an exact match.
        if (const std::string code = destinationPar.value(); !code.empty())
            if (const auto airport = gf_findAirport(code); airport && airport->code == code)
                lf_setDestination(code, airport->position());

        // A thread still held from an earlier run is stopped and joined by the assignment.
        simConnectThread = std::jthread(SimClient);
        // The auto range, the traffic box and the readers below build on the user position, so
        // nothing further starts without it.
        if (!lf_requestUserAircraft())
            return;
        if (autoRangePar.value) {
            gf_autoRange();
            lateralRangePar.enable(false);
        }
        if (lf_exitSeen())
            return;
        mainWindow.rtStarting = false;
        lf_repaintHeader();
        if (lf_exitSeen())
            return;

        gf_setTrafficBatchWanted(false);
        gf_updateTrafficBox();
        gf_authenticateRt();
        mainWindow.trafficState = READER_NO_DATA;
        lf_repaintHeader();
        mainWindow.weatherState = READER_NO_DATA;
        lf_repaintHeader();
        lf_enableTimeShiftControls(rtProfessional);
        // Without the professional login a stored shift must not stay in force. It is reset
        // quietly, and the keep setting is also saved as off, so that it does not return at the
        // next start.
        if (!rtProfessional) {
            lf_setTimeShift(0, true);
            if (keepSimTimePar.value) {
                keepSimTimePar.value = false;
                keepSimTimePar.save();
                keepSimTimePar.showCheck();
            }
            mainWindow.timeShiftEnabled = false;
            lf_repaintHeader();
        }

        // Waits at most 3 seconds for the guid; the weather reader starts either way.
        for (int wait = 0; weatherClient.guid.empty() && wait < 10; ++wait)
            if (!gf_sleepUnlessExit(300ms))
                break;
        // Nobody joins a detached thread, so it may outlive this function and must not be given
        // references to its locals.
        std::thread(WeatherReader).detach();
        // The main loop does not run yet, so a re-read asked for during these up to 3 seconds is
        // served here.
        for (int wait = 0; mainWindow.qnhDisplay == 0 && wait < 10; ++wait) {
            if (!gf_sleepUnlessExit(300ms))
                break;
            lf_reReadParkAirports();
        }
        // Has to come before the reader starts, or its first buffers could meet a closed history.
        gf_openStartUpHistory();
        std::thread(TrafficReader).detach();
        const UserPosition user = gf_userPositionCopy();
        trafficClient.setPosition(LatLon{user.latitude, user.longitude});

        // There is no return here: control still passes through the wait below into mainLoop.
        if (readerError) {
            gf_showError("Reader error");
            gf_exit(ExitReason::SYSTEM_ERROR, 0);
        }
        lf_waitForFirstTraffic();

        // The seconds' work refreshes this only once the main loop runs, so it gets its first
        // value here.
        currentHh = gf_currentHh();
        gf_updateParkAirport(true);
        mainLoop();
    } catch (const std::exception& e) {
        gf_showMessage(e.what());
        mainWindow.rtConnected = false;
        lf_repaintHeader();
        gf_exit(ExitReason::SYSTEM_ERROR, 0);
    }
}

} // namespace apv
