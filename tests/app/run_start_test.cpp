// The run start's wait for a flight and a known user position.
#include "window_fixture.h"

#include "shell/exit_request.h"
#include "app/lifecycle_sleep.h"
#include "app/run_start.h"
#include "shell/user_position_copy.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simlink/user_aircraft.h"
#include "simlink/user_position.h"

#include <vector>

namespace apv::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::chrono::milliseconds> sleeps;
// Called at each sleep with its index; the scenario of the test.
void (*atSleep)(std::size_t index) = nullptr;

void lf_fakeSleep(std::chrono::milliseconds pause)
{
    sleeps.push_back(pause);
    if (atSleep != nullptr)
        atSleep(sleeps.size() - 1);
}

class RunStartTest : public MainWindowTest {
    Kept<decltype(lifecycleSleep)> keptSleep_{lifecycleSleep};
    Kept<std::atomic<bool>> keptDisabled_{simConnectDisabled};
    Kept<decltype(simLinkExit)> keptLinkExit_{simLinkExit};
    Kept<std::atomic<bool>> keptFlightRunning_{flightRunning};
    Kept<std::atomic<bool>> keptOnGroundKnown_{userOnGroundKnown};
    const UserPosition savedPosition_ = gf_userPosition();
    const UserPosition savedPositionCopy_ = gf_userPositionCopy();

protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Each test's scenario and record of sleeps start afresh.
        sleeps.clear();
        atSleep = nullptr;
        lifecycleSleep = lf_fakeSleep;
        // No simulator here: the position requests stay local, and the failing
        // requests of the others do not end the run.
        simConnectDisabled = true;
        simLinkExit = [](ExitReason, int) {};
    }
    void TearDown() override
    {
        gf_setUserPosition(savedPosition_);
        gf_setUserPositionCopy(savedPositionCopy_);
        MainWindowTest::TearDown();
    }
    std::chrono::milliseconds slept() const
    {
        std::chrono::milliseconds total{0};
        for (auto s : sleeps)
            total += s;
        return total;
    }
};

TEST_F(RunStartTest, NoFlightWaitsUntilTheWindowCloses)
{
    flightRunning = false;
    atSleep = [](std::size_t index) {
        if (index == 20)
            userClosed = true;
    };
    EXPECT_FALSE(lf_requestUserAircraft());
    EXPECT_EQ(sleeps.size(), 21u);
    for (auto s : sleeps)
        EXPECT_EQ(s, 100ms);
}

TEST_F(RunStartTest, PositionNearNullIslandIsNotYetKnown)
{
    flightRunning = true;
    userOnGroundKnown = true;
    gf_setUserPosition(UserPosition{0.0005, 0.02});
    atSleep = [](std::size_t index) {
        // Two whole seconds of answers at null island, then the real one.
        if (index == 19)
            gf_setUserPosition(UserPosition{50.0333, 8.5706});
    };
    EXPECT_TRUE(lf_requestUserAircraft());
    // Two seconds at null island; the real answer is taken on the next pass.
    EXPECT_EQ(slept(), 2500ms);
    const UserPosition copy = gf_userPositionCopy();
    EXPECT_DOUBLE_EQ(copy.latitude, 50.0333);
    EXPECT_DOUBLE_EQ(copy.longitude, 8.5706);
}

TEST_F(RunStartTest, KnownPositionNeedsTheGroundStateToo)
{
    flightRunning = true;
    userOnGroundKnown = false;
    gf_setUserPosition(UserPosition{50.0333, 8.5706});
    atSleep = [](std::size_t index) {
        if (index == 9)
            userOnGroundKnown = true;
    };
    EXPECT_TRUE(lf_requestUserAircraft());
    EXPECT_EQ(slept(), 1000ms);
}

TEST_F(RunStartTest, ExitDuringThePositionWaitGivesUp)
{
    flightRunning = true;
    userOnGroundKnown = true;
    gf_setUserPosition(UserPosition{});
    atSleep = [](std::size_t index) {
        if (index == 3)
            exitRequested = true;
    };
    EXPECT_FALSE(lf_requestUserAircraft());
    EXPECT_EQ(sleeps.size(), 4u);
}

} // namespace
} // namespace apv::test
