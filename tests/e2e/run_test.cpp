// Whole runs of apva, headless, from the first log line to the user's close.
#include "e2e/world.h"

#include "support/read_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <regex>

namespace apv::e2e {
namespace {

namespace fs = std::filesystem;

double lf_number(const standin::ReceivedRequest& r, const std::string& field)
{
    const auto it = r.form.find(field);
    return it == r.form.end() ? -1000 : std::strtod(it->second.c_str(), nullptr);
}

bool lf_polled(const standin::ReceivedRequest& r) { return r.form.count("buffercount") == 0; }

// The traffic queries around the user aircraft: the parked traffic's box lies around the park airport.
std::vector<standin::ReceivedRequest> lf_liveQueries(const standin::TrafficService& service)
{
    std::vector<standin::ReceivedRequest> out = service.requests(standin::trafficPath);
    std::erase_if(out, [](const standin::ReceivedRequest& r) { return r.key == standin::parkedTrafficKey; });
    return out;
}

double lf_boxHeight(const standin::ReceivedRequest& r) { return lf_number(r, "top") - lf_number(r, "bottom"); }
double lf_boxCentreLon(const standin::ReceivedRequest& r) { return (lf_number(r, "left") + lf_number(r, "right")) / 2; }

// The boxes the traffic requests asked for, for a failing assertion.
std::string lf_boxes(const std::vector<standin::ReceivedRequest>& requests)
{
    std::string text = "\n--- traffic requests ---";
    for (const auto& r : requests)
        text += "\n" + r.body.substr(r.body.find("&top="));
    return text;
}

class RunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(apvaProgram()))
            GTEST_SKIP() << "apva is not built";
    }
};

TEST_F(RunTest, StartsWaitsForTheSimulatorRunsAndClosesCleanly)
{
    WorldOptions options;
    options.settings = {{"MAIN_WINDOW_X", "123"}, {"MAIN_WINDOW_Y", "77"}};
    World w(options);
    ASSERT_TRUE(w.startApva());

    // No simulator listens yet: the link waits for it, and says so on stderr
    // too, as no window shows it.
    ASSERT_TRUE(w.waitForLog("Waiting for MSFS 2020 ...", 90s)) << w.tail();
    EXPECT_TRUE(waitUntil([&] { return w.errorOutput().find("Waiting for MSFS 2020 ...\n") != std::string::npos; }, 10s))
        << w.tail();
    const std::string header = w.log().substr(0, w.log().find('\n') + 1);
    EXPECT_TRUE(std::regex_search(header, std::regex(R"(^.+ \(utc\) APVA version 10\.8\.2 for MSFS 2020/2024\r\n$)")))
        << header;

    // A second instance ends at once and leaves the first one's log alone.
    const std::string before = w.log();
    EXPECT_EQ(w.runSecondInstance(20s), 255);
    EXPECT_NE(test::readFile(w.root() / "second.err").find("APVA is running already"), std::string::npos);
    EXPECT_EQ(w.log().substr(0, before.size()), before);

    w.startSimulator();
    w.clock().setPace(1);
    ASSERT_TRUE(w.waitForLog("MSFS 2020 (11.0.282174.999) connected", 30s)) << w.tail();

    // Login with the licence from the service application's folder.
    ASSERT_TRUE(w.traffic().waitForRequests(standin::authPath, 1, 30s)) << w.tail();
    const auto auth = w.traffic().requests(standin::authPath).front();
    EXPECT_EQ(auth.form.at("license"), standinLicence);
    EXPECT_EQ(auth.form.at("software"), "APVA_10.8.2");
    EXPECT_FALSE(fs::exists(w.work() / "RealTraffic.lic")) << "the key must not be copied into the working folder";

    // Weather for the user's position, then traffic: the buffered history first, then polls.
    ASSERT_TRUE(w.traffic().waitForRequests(standin::weatherPath, 1, 30s)) << w.tail();
    const auto weather = w.traffic().requests(standin::weatherPath).front();
    EXPECT_NEAR(lf_number(weather, "lat"), 50.0486, 0.001);
    EXPECT_NEAR(lf_number(weather, "lon"), 8.5697, 0.001);
    ASSERT_TRUE(w.traffic().waitForRequests(standin::trafficPath, 3, 40s)) << w.tail();
    const auto traffic = w.traffic().requests(standin::trafficPath);
    EXPECT_FALSE(lf_polled(traffic.front()));
    EXPECT_TRUE(lf_polled(traffic.back()));
    EXPECT_EQ(traffic.back().form.at("GUID"), w.traffic().setup().guid);

    // A paused flight and its resumption are each logged once.
    w.sim().setFlightRunning(false);
    ASSERT_TRUE(w.waitForLog(" Flight not running", 30s)) << w.tail();
    EXPECT_EQ(w.log().find("No traffic in this region?"), std::string::npos) << "the stand-in served traffic";
    std::this_thread::sleep_for(1500ms);
    w.sim().setFlightRunning(true);
    ASSERT_TRUE(w.waitForLog(" Flight resumed", 30s)) << w.tail();
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(w.logCount(" Flight not running"), 1u);
    EXPECT_EQ(w.logCount(" Flight resumed"), 1u);

    // The close: SIGTERM is a close of the window.
    w.signalApva(SIGTERM);
    EXPECT_EQ(w.waitForExit(60s), 0) << w.tail();
    const std::string log = w.log();
    EXPECT_NE(log.find("Exiting: USER CLOSED SIM"), std::string::npos) << w.tail();
    EXPECT_NE(log.find("User closed APVA"), std::string::npos) << w.tail();
    EXPECT_EQ(log.find("Exiting: SYSTEM ERROR"), std::string::npos) << w.tail();

    const auto deauth = w.traffic().requests(standin::deauthPath);
    ASSERT_EQ(deauth.size(), 1u) << "one logout";
    EXPECT_EQ(deauth.front().form.at("GUID"), w.traffic().setup().guid);
    EXPECT_TRUE(w.traffic().openSession().empty());

    for (const auto& o : w.sim().aiObjects())
        EXPECT_TRUE(o.foreign) << "AI object " << o.id << " \"" << o.title << "\" left in the simulator";
    EXPECT_FALSE(fs::exists(w.flightPlanFolder()));

    // The window's position is saved as the last step, after the exit thread.
    const std::size_t closedAt = log.find("User closed APVA");
    EXPECT_NE(log.find("MAIN_WINDOW_X=123", closedAt), std::string::npos) << w.tail();
    EXPECT_NE(log.find("MAIN_WINDOW_Y=77", closedAt), std::string::npos) << w.tail();
    EXPECT_EQ(w.storedSetting("MAIN_WINDOW_X"), "123");
    EXPECT_EQ(w.storedSetting("MAIN_WINDOW_Y"), "77");
    EXPECT_EQ(w.storedSetting("DESTINATION"), "");
    EXPECT_EQ(w.storedSetting("BLOCK_CALLSIGN"), "");
    EXPECT_EQ(w.storedSetting("PROGRAM_VERSION"), "10.8.2");
}

// The user aircraft takes off and flies west. The traffic box follows it at
// the 15-second job and widens with the automatic range at the 30-second job,
// both counted in simulator seconds: while the simulator's clock stands still
// nothing changes, however long the wall clock runs.
TEST_F(RunTest, PeriodicJobsRunBySimulatorSeconds)
{
    WorldOptions options;
    options.simScenarioText = "title=Airbus A320 Neo Lufthansa\n"
                              "atc_model=A20N\n"
                              "at 0 lat=50.04862 lon=8.56972 alt=364 agl=0 gs=0 heading=270 on_ground=1\n"
                              "at 8 lat=50.04862 lon=8.33600 alt=2500 agl=2136 gs=220 heading=270 on_ground=0\n"
                              "at 10 lat=50.04862 lon=8.10290 alt=3000 agl=2636 gs=240 heading=270 on_ground=0\n";
    World w(options);
    ASSERT_TRUE(w.startApva());
    ASSERT_TRUE(w.waitForLog("Waiting for MSFS 2020 ...", 90s)) << w.tail();
    w.startSimulator();
    // Slowly through the run start, so its first range is taken at the stand.
    w.clock().setPace(0.5);
    ASSERT_TRUE(w.traffic().waitForRequests(standin::weatherPath, 1, 60s)) << w.tail();
    ASSERT_LT(w.clock().seconds(), 8) << "the run start took too many simulator seconds";
    w.clock().setPace(1);
    ASSERT_TRUE(waitUntil([&] { return w.clock().seconds() >= 25; }, 60s));
    w.clock().setPace(0);

    // Far fewer than 30 seconds of flight have been counted: the range is still the stand's.
    std::this_thread::sleep_for(4s);
    const auto held = lf_liveQueries(w.traffic());
    ASSERT_FALSE(held.empty()) << w.tail();
    const double narrow = 2 * 10 * 1.852 / 111.2;
    for (const auto& r : held)
        EXPECT_NEAR(lf_boxHeight(r), narrow, 0.011) << r.body;

    w.clock().setPace(2);
    const double wide = 2 * 21 * 1.852 / 111.2; // 18 nm from the park airport: 18 + 3 nm
    const auto widened = [&] {
        for (const auto& r : lf_liveQueries(w.traffic()))
            if (lf_boxHeight(r) > narrow + 0.1)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(widened, 60s)) << w.tail() << lf_boxes(lf_liveQueries(w.traffic()));
    EXPECT_GE(w.clock().seconds(), 30);

    bool movedBeforeWidening = false;
    for (const auto& r : lf_liveQueries(w.traffic())) {
        if (!lf_polled(r))
            continue;
        if (lf_boxHeight(r) > narrow + 0.1) {
            EXPECT_NEAR(lf_boxHeight(r), wide, 0.011) << r.body;
            EXPECT_NEAR(lf_boxCentreLon(r), 8.1029, 0.01) << r.body;
            break;
        }
        movedBeforeWidening = movedBeforeWidening || std::abs(lf_boxCentreLon(r) - 8.1029) < 0.01;
    }
    EXPECT_TRUE(movedBeforeWidening) << "the 15-second job moves the box before the range widens";

    w.signalApva(SIGTERM);
    EXPECT_EQ(w.waitForExit(60s), 0) << w.tail();
}

} // namespace
} // namespace apv::e2e
