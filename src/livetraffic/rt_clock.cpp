/*
 * Supplies the default wait and clock behind two replaceable function objects.
 */
#include "livetraffic/rt_clock.h"

#include "foundation/time.h"

#include <algorithm>
#include <thread>

namespace apv {

RtSleepFn rtSleep = [](std::chrono::milliseconds ms, const std::atomic<bool>* stop) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + ms;
    for (;;) {
        if (stop != nullptr && stop->load())
            return;
        const auto now = steady_clock::now();
        if (now >= end)
            return;
        // Slices of at most 50 ms bound how late a set stop flag is noticed: 120 ms is slept as
        // about 50, 50 and 20.
        std::this_thread::sleep_for(std::min<steady_clock::duration>(end - now, milliseconds(50)));
    }
};
std::function<std::int64_t()> rtNow = [] { return gf_systemNow(); };

void gf_rtWait(std::int64_t ms, const std::atomic<bool>* stop)
{
    if (ms > 0)
        rtSleep(std::chrono::milliseconds(ms), stop);
}

} // namespace apv
