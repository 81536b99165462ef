/*
 * Takes the run's one exit request and hands its work to a detached thread. gf_exit claims
 * exitRequested, records the reason and starts the installed body, so gf_setExitThreadBody has to
 * come first for an exit to run. Stopped readers and caught exceptions come in through
 * gf_readerStopped and lf_handleException, which show a text and, depending on the case, call
 * gf_exit.
 */
#include "shell/exit_request.h"

#include "shell/status_line.h"
#include "foundation/errors.h"
#include "foundation/log.h"

#include <fmt/format.h>

#include <map>
#include <new>
#include <system_error>
#include <thread>

namespace apv {

std::atomic<bool> exitRequested{false};
std::atomic<bool> userClosed{false};
std::atomic<ExitReason> exitReason{ExitReason::NOT_YET_SET};
bool restartPending = false;
std::atomic<int> runningThreads{0};
std::atomic<bool> flightRunning{false};
std::atomic<bool> simSecondTick{false};
std::atomic<bool> readerError{false};

namespace {
std::atomic<ExitThreadBody> exitThreadBody{nullptr};
}

void gf_setExitThreadBody(ExitThreadBody body) { exitThreadBody = body; }

bool gf_stopAsked() { return exitRequested || userClosed; }

const std::string& gf_exitReasonName(ExitReason reason)
{
    static const std::map<ExitReason, std::string> names = {
        {ExitReason::NOT_YET_SET, "NOT_YET_SET"},     {ExitReason::SIM_WAS_CLOSED, "SIM WAS CLOSED"},
        {ExitReason::RESTART, "RESTART"},             {ExitReason::RESTART_IPP, "RESTART_IPP"},
        {ExitReason::USER_CLOSED_SIM, "USER CLOSED SIM"}, {ExitReason::SYSTEM_ERROR, "SYSTEM ERROR"},
    };
    // at throws std::out_of_range for a reason not in the map, so a new enumerator needs its name
    // here.
    return names.at(reason);
}

int gf_exitCodeFor(ExitReason reason)
{
    switch (reason) {
    case ExitReason::USER_CLOSED_SIM:
    case ExitReason::RESTART:
    case ExitReason::RESTART_IPP:
    case ExitReason::NOT_YET_SET:
        return 0;
    case ExitReason::SIM_WAS_CLOSED:
    case ExitReason::SYSTEM_ERROR:
        // These two leave the switch and return their own value: 1 for SIM_WAS_CLOSED, 5 for
        // SYSTEM_ERROR.
        break;
    }
    return static_cast<int>(reason);
}

void gf_exit(ExitReason reason, int seconds)
{
    // exchange sets the flag and returns its old value in one step, so of two threads asking at
    // once just one goes on.
    if (exitRequested.exchange(true))
        return;
    exitReason = reason;
    const ExitThreadBody body = exitThreadBody.load();
    if (!body)
        return;
    try {
        std::thread(body, seconds).detach();
    } catch (const std::system_error& e) {
        // No exit runs: the request must not stay taken, or no close could end the program.
        exitReason = ExitReason::NOT_YET_SET;
        exitRequested = false;
        gf_showError(fmt::format("The exit thread cannot be started: {}", e.what()));
    }
}

void gf_readerStopped(std::string_view readerName, bool reloginNeeded)
{
    gf_showMessage(fmt::format("The {} has stopped with an error", readerName));
    if (reloginNeeded)
        gf_exit(ExitReason::RESTART, 15);
    else
        readerError = true;
}

// Rethrows the exception in hand to sort it by type; with none being handled, the bare throw would
// end the process through std::terminate.
void lf_handleException(std::string_view threadName)
{
    const auto fatal = [threadName](const std::exception& e) {
        try {
            gf_showError(fmt::format("{}: {}", threadName, e.what()));
        } catch (...) {
            // Shown or not, the run must end.
        }
        gf_exit(ExitReason::SYSTEM_ERROR, 0);
    };
    try {
        try {
            throw;
        } catch (const UserErrorException& e) {
            gf_showError(e.what());
        } catch (const fmt::format_error& e) {
            // format_error is itself a std::exception, so it has to be caught before the general
            // case, which ends the run.
            gf_showError(std::string("std::format error: ") + e.what());
        } catch (const std::exception& e) {
            fatal(e);
        } catch (...) {
            gf_showError("Unknown exception");
        }
    } catch (...) {
        // The reporter runs inside the threads' last catch: it must not throw
        // (a report that fails, e.g. out of memory, is lost).
    }
}

} // namespace apv
