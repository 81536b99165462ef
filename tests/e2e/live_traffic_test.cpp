// A whole run at Frankfurt: the scenario's live traffic is created in the
// simulator stand-in, released, activated after its wait, and at the close
// removed by apva itself before it disconnects; what the simulator showed
// meets the motion checker with the ground it reported and the flight rules.
#include "e2e/world.h"

#include "motion_check/motion_checker.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>

namespace apv::e2e {
namespace {

namespace fs = std::filesystem;

std::set<std::uint32_t> lf_ours(const standin::Simulator& sim)
{
    std::set<std::uint32_t> ids;
    for (const auto& o : sim.aiObjects())
        if (!o.foreign)
            ids.insert(o.id);
    return ids;
}

TEST(LiveTraffic, TheScenariosAircraftAreCreatedActivatedAndRemovedAtTheClose)
{
    if (!fs::exists(apvaProgram()))
        GTEST_SKIP() << "apva is not built";
    World w;
    ASSERT_TRUE(w.startApva());
    ASSERT_TRUE(w.waitForLog("Waiting for MSFS 2020 ...", 90s)) << w.tail();
    w.startSimulator();
    w.clock().setPace(1);

    // Activated: both light toggles of the wait and the lights of its phase.
    const auto activated = [&] {
        for (const auto& o : w.sim().aiObjects())
            if (!o.foreign && o.released && o.allLightsToggles == 2 && o.events.count("NAV_LIGHTS_SET") > 0)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(activated, 90s)) << w.tail();
    const std::set<std::uint32_t> created = lf_ours(w.sim());
    for (const auto& o : w.sim().aiObjects())
        if (!o.foreign) {
            EXPECT_FALSE(o.atcId.empty());
            EXPECT_FALSE(o.title.empty());
        }

    w.signalApva(SIGTERM);
    EXPECT_EQ(w.waitForExit(60s), 0) << w.tail();
    EXPECT_TRUE(lf_ours(w.sim()).empty());
    // Removed by apva, not taken away with the connection.
    std::set<std::uint32_t> removed;
    for (const std::string& line : w.sim().trace())
        if (line.rfind("AIRemoveObject ", 0) == 0)
            removed.insert(static_cast<std::uint32_t>(std::stoul(line.substr(15))));
    for (std::uint32_t id : created)
        EXPECT_EQ(removed.count(id), 1U) << "object " << id << " was not removed by apva";

    const std::vector<motion::Pose> poses = motion::gf_readStateLog(w.sim().stateLog());
    std::vector<motion::Aircraft> aircraft;
    std::set<std::string> seen;
    for (const motion::Pose& p : poses)
        if (seen.insert(p.atcId).second) {
            motion::Aircraft a;
            a.atcId = p.atcId;
            a.flight = motion::Flight{};
            aircraft.push_back(a);
        }
    motion::Rules rules;
    rules.framesPerSecond = WorldOptions{}.framesPerSecond;
    const motion::Report report = motion::gf_checkMotion(poses, aircraft, rules);
    EXPECT_TRUE(report.failures.empty()) << report.text();
}

} // namespace
} // namespace apv::e2e
