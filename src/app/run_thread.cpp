/*
 * Counts the start-up threads that are going, and lets another thread ask the run to end and wait
 * until that count is zero.
 */
#include "app/run_thread.h"

#include "shell/exit_request.h"
#include "app/lifecycle_sleep.h"

namespace apv {

using namespace std::chrono_literals;

namespace {
std::atomic<int> startUpThreads{0};
} // namespace

StartUpThreadMark::StartUpThreadMark() { ++startUpThreads; }
StartUpThreadMark::~StartUpThreadMark() { --startUpThreads; }

bool gf_startUpThreadRunning() { return startUpThreads.load() > 0; }

std::atomic<bool> runEndRequested{false};

bool gf_endRunThread(std::chrono::milliseconds limit)
{
    runEndRequested = true;
    constexpr auto step = 20ms;
    // The time is counted in steps, not measured: a limit of 50 ms allows three sleeps.
    for (auto waited = 0ms; gf_startUpThreadRunning() && waited < limit; waited += step)
        lifecycleSleep(step);
    if (gf_startUpThreadRunning())
        return false;
    // The next run starts without it.
    runEndRequested = false;
    return true;
}

} // namespace apv
