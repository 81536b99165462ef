/*
 * Tasks are counted against a limit by polling: the wait only reads the counter and reserves
 * nothing, so a started task must be counted before the same driver waits again.
 */
#include "foundation/scan_limiter.h"

#include <chrono>
#include <thread>

namespace apv {

int hardwareThreads = 1;
std::atomic<int> scanTasksRunning{0};

void gf_initScanTasks(unsigned reportedThreads)
{
    hardwareThreads = reportedThreads == 0 ? 1 : static_cast<int>(reportedThreads);
    scanTasksRunning = 0;
}

void gf_initScanTasks()
{
    gf_initScanTasks(std::thread::hardware_concurrency());
}

void gf_waitForTaskSlot()
{
    while (scanTasksRunning.load() >= hardwareThreads)
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::microseconds(10));
}

void gf_taskDone()
{
    scanTasksRunning.fetch_sub(1);
}

} // namespace apv
