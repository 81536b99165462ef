/*
 * Pauses go through one replaceable function pointer, and long ones are split so that an exit
 * request or the user's close is noticed between slices.
 */
#include "app/lifecycle_sleep.h"

#include "shell/exit_request.h"

#include <algorithm>
#include <thread>

namespace apv {

namespace {
void lf_realSleep(std::chrono::milliseconds pause)
{
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + pause);
}
} // namespace

void (*lifecycleSleep)(std::chrono::milliseconds pause) = lf_realSleep;

bool gf_sleepUnlessExit(std::chrono::milliseconds pause)
{
    constexpr std::chrono::milliseconds slice(100);
    while (pause.count() > 0) {
        if (exitRequested || userClosed)
            return false;
        // A 250 ms pause sleeps 100, 100 and 50.
        const auto step = std::min(pause, slice);
        lifecycleSleep(step);
        pause -= step;
    }
    return !(exitRequested || userClosed);
}

} // namespace apv
