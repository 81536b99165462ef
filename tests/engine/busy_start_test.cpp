// A busy start at Frankfurt through the stand-ins: the 300 aircraft of
// data/scenarios/eddf-busy.traffic.json (circling traffic, arrivals,
// departures, a few taxiing) are all in the service's first answer; each is
// created where its reports say it is by then and flies on from there, held
// to the motion checker with the ground and the flight rules.
#include "motion_scenario.h"

#include <fmt/format.h>

namespace apv::test {
namespace {

class BusyStart : public MotionScenario {
protected:
    void SetUp() override
    {
        MotionScenario::SetUp();
        // 300 aircraft over minutes: fewer frames keep the state log small.
        ticksPerFrame = 10;
        const standin::TrafficScenario busy = standin::gf_readScenarioFile(
            (std::filesystem::path(APVA_SOURCE_DIR) / "data/scenarios/eddf-busy.traffic.json").string());
        for (const standin::ScenarioAircraft& a : busy.aircraft)
            addAircraft(a.hex, a.callsign, a.path, "A320", halfSpanA320);
    }
    // The aircraft the simulator has shown.
    std::size_t seenCount() const
    {
        std::set<std::string> seen;
        for (const motion::Pose& p : motion::gf_readStateLog(sim->stateLog()))
            seen.insert(p.atcId);
        return seen.size();
    }
};

// One creation every half second: the last of the 300 comes 2.5 minutes after the first.
TEST_F(BusyStart, ThreeHundredAircraftAppearWhereTheyAre)
{
    run(190);
    EXPECT_EQ(seenCount(), traffic.aircraft.size()) << log();
    expectMotionPasses(false);
}

// The last aircraft's reports jump 15 nm after a minute: it is placed anew there, not flown there.
TEST_F(BusyStart, AFeedJumpIsANewStart)
{
    standin::ScenarioAircraft& jumping = traffic.aircraft.back();
    std::vector<standin::PathPoint>& path = jumping.path;
    const auto later = std::find_if(path.begin(), path.end(), [](const standin::PathPoint& p) { return p.t >= 60; });
    ASSERT_NE(later, path.end());
    // The reports of the first minute lie 15 nm off, up to a tenth of a second
    // before the later ones go on (the stand-in interpolates between points).
    standin::PathPoint last = *later;
    last.t -= 0.1;
    path.insert(later, last);
    for (standin::PathPoint& p : path)
        if (p.t < 60)
            motion::lf_moveBy(p.lat, p.lon, 45, 15 * 1852);
    run(200);
    expectMotionPasses(false);
    const std::string text = log();
    const std::string line = fmt::format("{:8} jumps ", jumping.callsign);
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "one new start, one line";
}

} // namespace
} // namespace apv::test
