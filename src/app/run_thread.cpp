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

bool gf_endRunThread(std::chrono::milliseconds limit)
{
    // The main loop looks at the exit flags only when a simulator second has
    // come, and a simulator that went away sends none: hand it one now and then.
    constexpr auto step = 20ms;
    for (auto waited = 0ms; gf_startUpThreadRunning() && waited < limit; waited += step) {
        simSecondTick = true;
        lifecycleSleep(step);
    }
    return !gf_startUpThreadRunning();
}

} // namespace apv
