#pragma once
// The heartbeat of a run: a 10 ms tick that drives the engine while a flight
// runs, and the periodic work keyed on the simulator's seconds.
#include "shell/exit_request.h"

#include <chrono>
#include <functional>
#include <string>

namespace apv {

// The loop's time: the steady clock and a sleep until a point of it; tests
// put a fake clock here.
struct MainLoopClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::steady_clock::time_point)> sleepUntil;
};
MainLoopClock& gf_mainLoopClock();

// What the loop asks of the other subsystems; each starts as the real call.
struct MainLoopCalls {
    std::function<void()> engineTick;
    std::function<void()> processSimResults;
    std::function<void()> updateRtStates;
    std::function<void()> updateTrafficBox;
    std::function<void()> updateStatusCounts;
    std::function<void()> clearReservedStand;
    std::function<bool(bool, std::string&)> checkParkAirports;
    std::function<void()> disableParkingControls;
    std::function<void(bool)> adjustStaticParking;
    std::function<void(bool)> updateParkAirport;
    std::function<void()> removeStaticTwins; // every act against the statics
    std::function<void()> writeCallsignObjectIds;
    std::function<void()> findCallsign;
    std::function<void()> removeAllStatics;
    std::function<void()> autoRange;
    std::function<void()> logUnmatchedTypes;
    std::function<void()> logLiveryMatchingSummary;
    std::function<void(int, bool)> setTimeShift;
    std::function<void(ExitReason, int)> exit;
};
MainLoopCalls& gf_mainLoopCalls();

// The loop's own state; reset by the restart.
extern bool idleLogged;
extern int idleCountdown;
extern bool parkingRecomputePhase;

inline constexpr std::chrono::milliseconds tickPeriod{10};
inline constexpr int idleRefreshTicks = 100;

// Runs on the start-up thread until an exit or the user's close is seen on a
// simulator second.
void mainLoop();
// One tick.
void lf_cycle();
// One tick while no flight runs.
void lf_flightNotRunning();
// The work of one simulator second.
void lf_everySecond();
// The work of every 30th second.
void lf_periodicTasks();
// The work of the seconds that are multiples of 15, and of those that are not.
void lf_quarterMinuteTasks(int n);
void lf_otherSecondTasks(int n);
// A pending "Re-read" request.
void lf_reReadParkAirports();
// Engine work that a window control (or the exit) asked for.
void lf_serveWindowRequests();
// The exit's removal of the run's aircraft, when it was asked for.
void lf_serveRunAircraftRemoval();
// Back to the state of a new run (restart).
void gf_resetMainLoopState();

} // namespace apv
