// The two other ways a run ends: a restart in the same process, and the
// simulator going away.
#include "e2e/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace apv::e2e {
namespace {

namespace fs = std::filesystem;

class RunEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(apvaProgram()))
            GTEST_SKIP() << "apva is not built";
        ASSERT_TRUE(w.startApva());
        w.startSimulator();
        w.clock().setPace(1);
        ASSERT_TRUE(w.traffic().waitForRequests(standin::trafficPath, 2, 90s)) << w.tail();
    }

    World w;
};

// The service wants a new login: the run ends, counts down and starts again.
TEST_F(RunEndTest, ARestartCountsDownAndStartsANewRun)
{
    w.traffic().script(standin::nearestMetarPath, standin::ScriptedAnswer::withStatus(401, "session expired"));
    ASSERT_TRUE(w.waitForLog("Exiting: RESTART", 60s)) << w.tail();
    ASSERT_TRUE(w.waitForLog("Restarting after 15 seconds", 60s)) << w.tail();
    EXPECT_NE(w.log().find("Prepare for a restart ..."), std::string::npos) << w.tail();
    const std::size_t restartAt = w.log().find("Restarting after 15 seconds");
    // The first run logged out before the second one logs in.
    EXPECT_EQ(w.traffic().requests(standin::deauthPath).size(), 1u);
    EXPECT_EQ(w.traffic().requests(standin::authPath).size(), 1u);
    EXPECT_FALSE(fs::exists(w.flightPlanFolder()));

    ASSERT_TRUE(w.waitForLog("Waiting for MSFS 2020 ...", 60s, restartAt)) << w.tail();
    ASSERT_TRUE(w.traffic().waitForRequests(standin::authPath, 2, 60s)) << w.tail();
    const std::size_t polls = w.traffic().requests(standin::trafficPath).size();
    ASSERT_TRUE(w.traffic().waitForRequests(standin::trafficPath, polls + 2, 60s)) << w.tail();
    EXPECT_EQ(w.logCount("Exiting: "), 1u) << "one exit so far";
    EXPECT_TRUE(w.apvaRunning());
    // The program update check and the reference data base belong to the first start only.
    const auto fetched = w.downloads().requests();
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "release/version.json"), 1) << w.tail();
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "dbase.zip"), 1) << w.tail();

    w.signalApva(SIGTERM);
    EXPECT_EQ(w.waitForExit(60s), 0) << w.tail();
    EXPECT_NE(w.log().find("Exiting: USER CLOSED SIM", restartAt), std::string::npos) << w.tail();
    EXPECT_EQ(w.traffic().requests(standin::deauthPath).size(), 2u);
}

// The simulator quits: the program logs out, tidies and ends by itself.
TEST_F(RunEndTest, TheSimulatorQuittingEndsTheProgram)
{
    w.sim().sendQuit();
    ASSERT_TRUE(w.waitForLog("Exiting: SIM WAS CLOSED", 60s)) << w.tail();
    EXPECT_NE(w.log().find("Flight Simulator no longer connected, APVA will stop ..."), std::string::npos)
        << w.tail();
    EXPECT_EQ(w.waitForExit(60s), 1) << "the simulator's end has its own exit code" << w.tail();
    EXPECT_EQ(w.traffic().requests(standin::deauthPath).size(), 1u);
    EXPECT_FALSE(fs::exists(w.flightPlanFolder()));
    EXPECT_EQ(w.log().find("User closed"), std::string::npos);
}

} // namespace
} // namespace apv::e2e
