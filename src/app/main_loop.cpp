/*
 * Drives a run on a 10 ms grid: mainLoop repeats lf_cycle, which serves window requests and then
 * does either the idle work or an engine tick. Work tied to simulator seconds follows only when
 * simSecondTick is set. The loop reaches the clock and the engine tick through replaceable tables,
 * and its idle state is plain data, reset between runs.
 */
#include "app/main_loop.h"

#include "app/auto_range.h"
#include "app/paint.h"
#include "app/run_thread.h"
#include "app/time_shift.h"
#include "engine/callsign_search.h"
#include "engine/engine_tick.h"
#include "engine/removals.h"
#include "engine/sim_results_process.h"
#include "foundation/settings.h"
#include "foundation/week_slot.h"
#include "liveries/livery_matching.h"
#include "livetraffic/traffic_box.h"
#include "livetraffic/traffic_reader.h"
#include "parking/park_airports.h"
#include "parking/static_parking.h"
#include "records/engine_data.h"
#include "records/traffic_handover.h"
#include "shell/window_values.h"
#include "simlink/livery_reports.h"

#include <thread>

namespace apv {

bool idleLogged = false;
int idleCountdown = idleRefreshTicks;
bool parkingRecomputePhase = false;

MainLoopClock& gf_mainLoopClock()
{
    static MainLoopClock clock{[] { return std::chrono::steady_clock::now(); },
                               [](std::chrono::steady_clock::time_point t) { std::this_thread::sleep_until(t); }};
    return clock;
}

MainLoopCalls& gf_mainLoopCalls()
{
    static MainLoopCalls calls{
        .engineTick = gf_engineTick,
        .processSimResults = gf_processSimResults,
        .updateRtStates = gf_updateRtStates,
        .updateTrafficBox = gf_updateTrafficBox,
        .updateStatusCounts = lf_updateStatusCounts,
        .clearReservedStand = gf_clearReservedStand,
        .checkParkAirports = gf_checkParkAirports,
        .disableParkingControls = gf_disableParkingControls,
        .adjustStaticParking = gf_adjustStaticParking,
        .updateParkAirport = gf_updateParkAirport,
        .removeStaticTwins =
            [] {
                for (const Act& act : acts)
                    gf_removeStaticTwinOfLive(act);
            },
        .writeCallsignObjectIds = gf_writeCallsignObjectIds,
        .findCallsign = gf_findCallsign,
        .removeAllStatics = gf_removeAllStatics,
        .autoRange = gf_autoRange,
        .logUnmatchedTypes = [] { gf_logUnmatchedTypes(unmatchedTypes); },
        .logLiveryMatchingSummary = gf_logLiveryMatchingSummary,
        .setTimeShift = lf_setTimeShift,
        .exit = gf_exit,
    };
    return calls;
}

// lf_resetRunState calls this once the old run has ended; the idle fields have no lock against a
// loop still running.
void gf_resetMainLoopState()
{
    idleLogged = false;
    idleCountdown = idleRefreshTicks;
    parkingRecomputePhase = false;
    flightSeconds = 0;
}

void lf_cycle()
{
    // Ahead of the flight check, so that requests are served while idle too.
    lf_serveWindowRequests();
    if (!flightRunning) {
        lf_flightNotRunning();
        return;
    }
    gf_mainLoopCalls().engineTick();
    bool tick = true;
    // Tests and clears the flag in one atomic step, so that a simulator second is handled once.
    if (!simSecondTick.compare_exchange_strong(tick, false))
        return;
    lf_everySecond();
    const int n = flightSeconds;
    if (n % 15 == 0)
        lf_quarterMinuteTasks(n);
    else
        lf_otherSecondTasks(n);
}

void mainLoop()
{
    MainLoopClock& clock = gf_mainLoopClock();
    try {
        gf_mainLoopCalls().updateRtStates();
        flightSeconds = 0;
        std::chrono::steady_clock::time_point deadline = clock.now() + tickPeriod;
        currentHh = gf_currentHh();
        gf_setTrafficBatchWanted(true);
        callsign2ObjectIdPar.enable(true);
        // The timer resolution is the steady clock's here: nothing to raise.
        for (;;) {
            lf_cycle();
            // Cut to whole milliseconds: 0.9 ms left counts as 0 and skips the sleep.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock.now());
            if (left.count() > 0)
                clock.sleepUntil(deadline);
            // The grid is anchored anew on each simulator second, and only
            // then are the exit flags looked at.
            if (simSecondTick) {
                deadline = clock.now() + tickPeriod;
                if (exitRequested || userClosed)
                    break;
            } else {
                // Stepped from the old deadline, not from now: after a cycle that ran 25 ms late,
                // the next passes skip the sleep until the grid has caught up.
                deadline += tickPeriod;
            }
            // Looked at outside the branch above, so this ends the loop even when no simulator
            // second arrives.
            if (runEndRequested)
                break;
        }
        // The exit may have asked after this loop's last look.
        lf_serveRunAircraftRemoval();
    } catch (...) {
        // A throw skips the removal above; a request left pending is taken by lf_exitWork after
        // the run has ended.
        lf_handleException("mainLoop");
    }
}

} // namespace apv
