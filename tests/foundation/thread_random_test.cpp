/*
 * Seeds the thread's engine with a known value and runs an equally seeded std::mt19937 beside it,
 * so that the draws taken by the code can be predicted and counted.
 */
#include "foundation/thread_random.h"

#include <gtest/gtest.h>

#include <thread>

using namespace apv;

TEST(PlusOrMinusPercent, SignFollowsTheParityOfOneDraw)
{
    threadRandomEngine.seed(12345);
    std::mt19937 same(12345);
    for (int i = 0; i < 64; ++i) {
        // An odd draw takes the 10 percent off, an even one adds it.
        const double expected = same() % 2 ? 90.0 : 110.0;
        EXPECT_DOUBLE_EQ(gf_plusOrMinusPercent(100, 10), expected) << i;
    }
}

TEST(PlusOrMinusPercent, NoPercentGivesXButStillDraws)
{
    threadRandomEngine.seed(7);
    std::mt19937 same(7);
    EXPECT_EQ(gf_plusOrMinusPercent(100, 0), 100);
    EXPECT_EQ(gf_plusOrMinusPercent(100, -5), 100);
    // Two calls without effect must still have used two draws.
    same.discard(2);
    EXPECT_EQ(threadRandomEngine(), same());
}

TEST(ThreadRandomEngine, EachThreadHasItsOwn)
{
    threadRandomEngine.seed(99);
    std::mt19937 same(99);
    // Its thousand draws must not move this thread's engine.
    std::thread other([] {
        for (int i = 0; i < 1000; ++i)
            (void)threadRandomEngine();
    });
    other.join();
    EXPECT_EQ(threadRandomEngine(), same());
}
