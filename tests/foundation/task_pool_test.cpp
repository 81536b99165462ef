// The scans' task pool: every task queued runs before the pool ends, no more
// at once than its threads, each counted in scanTasksRunning until its body
// lowers the count, and a task's exception reaches its future.
#include "foundation/scan_limiter.h"
#include "foundation/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace apv::test {
namespace {

TEST(TaskPool, RunsEveryQueuedTaskBeforeItEndsAndNoMoreThanItsLimitAtOnce)
{
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> done{0};
    std::atomic<int> countedAtStart{1};
    {
        TaskPool pool(3);
        for (int i = 0; i < 20; ++i)
            (void)pool.start([&] {
                // Counted before it could start.
                if (scanTasksRunning.load() < 1)
                    countedAtStart = 0;
                const int now = ++running;
                for (int m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --running;
                ++done;
                gf_taskDone();
            });
        // Every future is dropped: the tasks still run before the pool is gone.
    }
    EXPECT_EQ(done.load(), 20);
    EXPECT_LE(most.load(), 3);
    EXPECT_EQ(countedAtStart.load(), 1);
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

TEST(TaskPool, ResultsAndExceptionsComeThroughTheFutures)
{
    TaskPool pool(2);
    std::vector<std::future<int>> results;
    for (int i = 0; i < 6; ++i)
        results.push_back(pool.start([i] {
            gf_taskDone();
            if (i == 3)
                throw std::runtime_error("task 3 failed");
            return i * 10;
        }));
    for (int i = 0; i < 6; ++i) {
        if (i == 3)
            EXPECT_THROW(results[3].get(), std::runtime_error);
        else
            EXPECT_EQ(results[static_cast<std::size_t>(i)].get(), i * 10);
    }
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

} // namespace
} // namespace apv::test
