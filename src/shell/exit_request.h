#pragma once
// The one exit or restart request of a run, its reasons and the run flags.
#include <atomic>
#include <string>
#include <string_view>

namespace apv {

enum class ExitReason : int {
    NOT_YET_SET = 0,
    SIM_WAS_CLOSED = 1,
    RESTART = 2,
    RESTART_IPP = 3,
    USER_CLOSED_SIM = 4,
    SYSTEM_ERROR = 5,
};

// "SIM WAS CLOSED" and so on, as logged.
const std::string& gf_exitReasonName(ExitReason reason);

// The process's exit code for an end with this reason: 0 for the user's close
// and for a restart that ends the program, the reason's own value otherwise,
// so that a script can tell an error from a close (the README lists them).
int gf_exitCodeFor(ExitReason reason);

extern std::atomic<bool> exitRequested;
extern std::atomic<bool> userClosed;
extern std::atomic<ExitReason> exitReason;
extern bool restartPending;
extern std::atomic<int> runningThreads;
extern std::atomic<bool> flightRunning;
extern std::atomic<bool> simSecondTick;
extern std::atomic<bool> readerError;

// An exit or a close was asked: long work (the scans) stops at its next step.
bool gf_stopAsked();

// The exit thread's body (the program's FinalExit; seconds is the restart
// delay). The program installs it at start, since only it knows the exit's
// work; without one a request only sets the flags.
using ExitThreadBody = void (*)(int seconds);
void gf_setExitThreadBody(ExitThreadBody body);

// The first request of a run wins; it starts the exit thread. Returns at once.
void gf_exit(ExitReason reason, int seconds);
// A reader thread that ended with an error.
void gf_readerStopped(std::string_view readerName, bool reloginNeeded);
// Inside a catch-all: shows the exception being handled and, by its kind, requests exit.
void lf_handleException(std::string_view threadName);

} // namespace apv
