// Flights of the Frankfurt recording (data/scenarios/eddf-hour.traffic.json)
// through a whole run of apva and the three stand-ins, the user aircraft on
// A26 of the stock stand file: an arrival from 10 nm out, and one from its
// runway exit on, that taxi to their stand and park, and a departure that pushes back from its stand,
// taxies to the runway, takes off and climbs through 3,000 ft. The motion checker
// holds every frame the simulator stand-in saw to its rules, the push back to
// its geometry.
#include "e2e/world.h"

#include "motion_check/motion_checker.h"
#include "support/read_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cmath>

namespace apv::e2e {
namespace {

namespace fs = std::filesystem;

constexpr double airportElevation = 364;

standin::ScenarioAircraft lf_recorded(const std::string& callsign)
{
    const standin::TrafficScenario hour =
        standin::gf_readScenarioFile((fs::path(APVA_SOURCE_DIR) / "data/scenarios/eddf-hour.traffic.json").string());
    const auto it = std::find_if(hour.aircraft.begin(), hour.aircraft.end(),
                                 [&](const standin::ScenarioAircraft& a) { return a.callsign == callsign; });
    if (it == hour.aircraft.end())
        throw std::runtime_error("no " + callsign + " in the recording");
    return *it;
}

// The path with its times moved so that it begins at `start`; a departure
// parked for `parked` seconds only.
standin::ScenarioAircraft lf_startingAt(standin::ScenarioAircraft a, double start, double parked = -1)
{
    const double shift = start - a.path.front().t;
    for (standin::PathPoint& p : a.path)
        p.t += shift;
    if (parked >= 0 && a.path.size() > 1 && !a.path[0].stand.empty() && a.path[0].stand == a.path[1].stand) {
        const double cut = a.path[1].t - (a.path[0].t + parked);
        for (std::size_t i = 1; i < a.path.size(); ++i)
            a.path[i].t -= cut;
    }
    return a;
}

// An arrival from where it has rolled out to 30 kt on the runway on.
standin::ScenarioAircraft lf_fromTheRunwayExit(standin::ScenarioAircraft a, double start)
{
    const auto exit = std::find_if(a.path.begin(), a.path.end(),
                                   [](const standin::PathPoint& p) { return p.alt == 0 && p.gs <= 30; });
    a.path.erase(a.path.begin(), exit);
    return lf_startingAt(std::move(a), start);
}

class WholeFlight : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(apvaProgram()))
            GTEST_SKIP() << "apva is not built";
        // A fixed range: the automatic one of a user aircraft on the ground
        // at the airport would lose the flights a few miles out.
        options.settings = {{"SCAN_AIRPORTS", "false"}, {"AUTO_RANGE", "false"}, {"LATERAL_RANGE", "40"}};
        // Ten frames a second: enough for the checker to see each stage of a flare.
        options.framesPerSecond = 10;
    }

    // Runs apva with these flights as the service's traffic until done() holds.
    void fly(const std::vector<standin::ScenarioAircraft>& flights, const std::function<bool(World&)>& done,
             std::chrono::seconds limit)
    {
        world = std::make_unique<World>(options);
        World& w = *world;
        w.traffic().configure([&](standin::ServiceSetup& s) {
            standin::TrafficScenario scenario;
            scenario.airport = {"EDDF", 50.0333, 8.5706, airportElevation};
            scenario.aircraft = flights;
            s.scenario = scenario;
            // The service's own pace of answers, 2 s.
            s.rrl = 2000;
            // Not before the simulator runs.
            s.scenarioStart = 4e9;
        });
        ASSERT_TRUE(w.startApva());
        ASSERT_TRUE(w.waitForLog("Waiting for MSFS 2020 ...", 90s)) << w.tail();
        w.startSimulator();
        w.clock().setPace(1);
        ASSERT_TRUE(w.waitForLog("Airport file read from", 120s)) << w.tail();
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        w.traffic().configure([&](standin::ServiceSetup& s) { s.scenarioStart = now; });
        EXPECT_TRUE(waitUntil([&] { return done(w); }, limit)) << w.tail();
        w.clock().setPace(0);
        w.signalApva(SIGTERM);
        EXPECT_EQ(w.waitForExit(60s), 0) << w.tail();
    }

    // Every frame of the run against the checker's rules; the tracks drawn.
    void expectMotionPasses(const std::vector<motion::Aircraft>& aircraft)
    {
        const std::vector<motion::Pose> poses = motion::gf_readStateLog(world->sim().stateLog());
        ASSERT_FALSE(poses.empty());
        motion::Rules rules;
        rules.framesPerSecond = options.framesPerSecond;
        rules.groundAltitudeFt = airportElevation;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path out = fs::path(APVA_BINARY_DIR) / "test-output" / "motion" /
                             (std::string(info->test_suite_name()) + "." + info->name());
        const motion::Report report = motion::gf_checkMotion(poses, aircraft, rules);
        motion::gf_writeTrackSvg(poses, aircraft, report.failures, out.string() + ".svg");
        EXPECT_TRUE(report.failures.empty()) << report.text() << "tracks drawn in " << out.string() << ".svg";
        if (HasFailure()) {
            test::writeFile(out.string() + ".log", world->log());
            std::string state;
            for (const std::string& line : world->sim().stateLog())
                state += line + "\n";
            test::writeFile(out.string() + ".state.log", state);
        }
    }

    static motion::Aircraft lf_checked(const std::string& atc)
    {
        motion::Aircraft a;
        a.atcId = atc;
        a.halfSpanMetres = 17.8;
        // An A320: the climb, pitch, bank, take-off and landing rules of a Large aircraft.
        a.flight = motion::Flight{};
        return a;
    }

    WorldOptions options;
    std::unique_ptr<World> world;
};

TEST_F(WholeFlight, AnArrivalTaxiesFromItsRunwayExitToItsStandAndParks)
{
    // A static planned on B40 makes place before the arrival comes near it.
    const standin::ScenarioAircraft arrival = lf_fromTheRunwayExit(lf_recorded("DLH401"), 5);
    fly({arrival}, [](World& w) { return w.log().find("B40     : DLH401   arrived at stand") != std::string::npos; },
        420s);
    const std::string log = world->log();
    EXPECT_NE(log.find("B40     : DLH401   arrived at stand"), std::string::npos) << world->tail();
    expectMotionPasses({lf_checked("DLH401")});
}

TEST_F(WholeFlight, AnArrivalFrom10NmOutLandsRollsOutAndParksAtItsStand)
{
    options.settings.push_back({"CUSTOM_MAX_PARK", "0"});
    const standin::ScenarioAircraft arrival = lf_startingAt(lf_recorded("DLH401"), 5);
    fly({arrival}, [](World& w) { return w.log().find("B40     : DLH401   arrived at stand") != std::string::npos; },
        720s);
    EXPECT_NE(world->log().find("B40     : DLH401   arrived at stand"), std::string::npos) << world->tail();
    expectMotionPasses({lf_checked("DLH401")});
}

TEST_F(WholeFlight, ADeparturePushesBackTaxiesTakesOffAndClimbsTo3000Feet)
{
    const standin::ScenarioAircraft departure = lf_startingAt(lf_recorded("DLH411"), 0, 40);
    const auto climbed = [this](World&) {
        for (const motion::Pose& p : motion::gf_readStateLog(world->sim().stateLog()))
            if (p.atcId == "DLH411" && p.altitude >= airportElevation + 3000)
                return true;
        return false;
    };
    fly({departure}, climbed, 720s);
    const std::string log = world->log();
    EXPECT_NE(log.find("V107    : DLH411   push back"), std::string::npos) << world->tail();
    EXPECT_NE(log.find("DLH411   took-off"), std::string::npos) << world->tail();
    motion::Aircraft checked = lf_checked("DLH411");
    const standin::PathPoint stand = departure.path.front();
    // Straight back 2.5 radii of V107, the nose turned clockwise by the reports.
    checked.leave = motion::StandLeave{motion::StandLeave::Kind::PushBack, stand.lat, stand.lon, 0, 2.5 * 36, 1};
    expectMotionPasses({checked});
}

} // namespace
} // namespace apv::e2e
