/*
 * Tests the limiter that holds the number of running scan threads to hardwareThreads. A driver
 * waits in gf_waitForTaskSlot, starts a thread and raises scanTasksRunning itself; the thread
 * calls gf_taskDone when finished. Limit and count are globals, so each test calls
 * gf_initScanTasks before waiting.
 */
#include "foundation/scan_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace apv;

TEST(ScanLimiter, LimitIsTheReportedThreadsAndAtLeastOne)
{
    scanTasksRunning = 5;
    gf_initScanTasks(8);
    EXPECT_EQ(hardwareThreads, 8);
    EXPECT_EQ(scanTasksRunning.load(), 0);
    gf_initScanTasks(0);
    EXPECT_EQ(hardwareThreads, 1);
    gf_initScanTasks();
    EXPECT_GE(hardwareThreads, 1);
}

TEST(ScanLimiter, FreeSlotReturnsAtOnce)
{
    gf_initScanTasks(4);
    gf_waitForTaskSlot();
    scanTasksRunning = 3;
    // Three of four is the highest count with a slot left; a wrong wait would hang here.
    gf_waitForTaskSlot();
}

TEST(ScanLimiter, FullSlotsWaitForATaskToFinish)
{
    gf_initScanTasks(4);
    scanTasksRunning = 4;
    std::atomic<bool> doneCalled{false};
    std::atomic<bool> returnedBeforeDone{false};
    std::thread driver([&] {
        gf_waitForTaskSlot();
        returnedBeforeDone = !doneCalled.load();
    });
    // Give a wrongly returning wait the chance to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Set before gf_taskDone, or a correctly woken driver could still read false.
    doneCalled = true;
    gf_taskDone();
    driver.join();
    EXPECT_FALSE(returnedBeforeDone.load());
    EXPECT_EQ(scanTasksRunning.load(), 3);
}

namespace {
// Runs the drivers' protocol over count tasks; returns the most that ran at once.
int lf_mostAtOnce(int count)
{
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::vector<std::thread> tasks;
    for (int i = 0; i < count; ++i) {
        gf_waitForTaskSlot();
        tasks.emplace_back([&] {
            const int now = ++inside;
            int seen = most.load();
            // A failed exchange reloads seen: with now 3, if another task stores 4, the loop ends
            // and 4 stays.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            // Leaves the tally before freeing the slot, so a successor is never counted alongside
            // this task.
            --inside;
            gf_taskDone();
        });
        ++scanTasksRunning;
    }
    for (auto& t : tasks)
        t.join();
    return most.load();
}
} // namespace

TEST(ScanLimiter, DriverNeverRunsMoreThanTheLimit)
{
    for (unsigned reported : {0u, 1u, 3u}) {
        gf_initScanTasks(reported);
        EXPECT_LE(lf_mostAtOnce(24), std::max(1, static_cast<int>(reported))) << reported;
        EXPECT_EQ(scanTasksRunning.load(), 0);
    }
}
