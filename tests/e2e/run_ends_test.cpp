// How a whole run meets what a user meets when things go wrong: the terminal
// closed under it, a run that ends for an error, and a spoilt saved livery
// scan.
#include "e2e/world.h"

#include "support/read_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace apv::e2e {
namespace {

namespace fs = std::filesystem;

constexpr auto exitLimit = 60s;

class RunEndsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(apvaProgram()))
            GTEST_SKIP() << "apva is not built";
    }

    // apva started, the simulator connected and traffic polled.
    void startFlying(World& w)
    {
        ASSERT_TRUE(w.startApva());
        ASSERT_TRUE(w.waitForLog("Waiting for MSFS 2020 ...", 90s)) << w.tail();
        w.startSimulator();
        w.clock().setPace(1);
        ASSERT_TRUE(w.traffic().waitForRequests(standin::trafficPath, 2, 90s)) << w.tail();
    }
};

// A closed terminal sends SIGHUP: the same orderly close as SIGTERM, and the
// signals that follow during the exit do not cut it short.
TEST_F(RunEndsTest, AClosedTerminalClosesLikeTheWindowAndFurtherSignalsWait)
{
    World w;
    ASSERT_NO_FATAL_FAILURE(startFlying(w));
    ASSERT_TRUE(waitUntil([&] { return !w.sim().aiObjects().empty(); }, 90s)) << w.tail();

    w.signalApva(SIGHUP);
    ASSERT_TRUE(w.waitForLog("Exiting: USER CLOSED SIM", 30s)) << w.tail();
    // The logout comes 3 seconds into the exit: these signals reach it before.
    w.signalApva(SIGHUP);
    w.signalApva(SIGTERM);
    w.signalApva(SIGINT);
    EXPECT_EQ(w.waitForExit(exitLimit), 0) << w.tail();
    const std::string log = w.log();
    EXPECT_NE(log.find("User closed APVA"), std::string::npos) << w.tail();
    EXPECT_EQ(w.logCount("Exiting: "), 1u) << w.tail();
    EXPECT_EQ(w.traffic().requests(standin::deauthPath).size(), 1u) << "the logout ran";
    EXPECT_TRUE(w.storedSetting("LAST_EPOCH_TIME").has_value()) << "the settings were saved";
    for (const auto& o : w.sim().aiObjects())
        EXPECT_TRUE(o.foreign) << "AI object " << o.id << " \"" << o.title << "\" left in the simulator";
    EXPECT_FALSE(fs::exists(w.flightPlanFolder()));
}

// A file that cannot be removed at the run's start is a system error: the
// run ends by itself with that reason's exit code, not with 0.
TEST_F(RunEndsTest, ASystemErrorEndsWithItsOwnExitCode)
{
    World w;
    fs::create_directories(w.work() / "Callsign2ObjectId.txt" / "inside");
    ASSERT_TRUE(w.startApva());
    EXPECT_EQ(w.waitForExit(90s + exitLimit), 5) << w.tail();
    EXPECT_NE(w.log().find("Exiting: SYSTEM ERROR"), std::string::npos) << w.tail();
}

// The saved livery scan is a cache: a spoilt one is kept as .bad, the user
// is told, and the liveries are scanned again, so the run goes on.
TEST_F(RunEndsTest, ASpoiltSavedScanIsKeptAsBadAndScannedAgain)
{
    WorldOptions options;
    options.settings = {{"SCAN_AIRPORTS", "false"}};
    World w(options);
    // A first run scans and saves the scan.
    ASSERT_TRUE(w.startApva());
    ASSERT_TRUE(w.waitForLog("Waiting for MSFS 2020 ...", 90s)) << w.tail();
    w.signalApva(SIGTERM);
    ASSERT_EQ(w.waitForExit(exitLimit), 0) << w.tail();
    const fs::path scan = w.work() / "output" / "LiveriesScanned.xml";
    const std::string whole = test::readFile(scan);
    ASSERT_NE(whole.find("<liv "), std::string::npos);
    ASSERT_EQ(w.storedSetting("SCAN_LIVERIES"), "false") << "the next start loads the saved scan";

    // Cut off mid-way, as by a full disk or a crash.
    const std::string cut = whole.substr(0, whole.size() / 2);
    test::writeFile(scan, cut);
    ASSERT_NO_FATAL_FAILURE(startFlying(w));
    const std::string log = w.log();
    EXPECT_NE(log.find("\"output/LiveriesScanned.xml\" is spoilt ("), std::string::npos) << w.tail();
    EXPECT_EQ(log.find("Error 51"), std::string::npos) << w.tail();
    EXPECT_EQ(test::readFile(w.work() / "output" / "LiveriesScanned.xml.bad"), cut);
    const std::string again = test::readFile(scan);
    EXPECT_NE(again.find("<liv "), std::string::npos) << "scanned again";
    EXPECT_NE(again.find("</liveries>"), std::string::npos) << "scanned again";
    EXPECT_EQ(w.storedSetting("SCAN_LIVERIES"), "false");

    w.signalApva(SIGTERM);
    EXPECT_EQ(w.waitForExit(exitLimit), 0) << w.tail();
}

} // namespace
} // namespace apv::e2e
