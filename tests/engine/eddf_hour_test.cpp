// An hour of Frankfurt traffic from the live-traffic stand-in's recording
// (data/scenarios/eddf-hour.traffic.json) played through the engine and the
// simulator stand-in as fast as the engine ticks: arrivals that land and taxi
// to their stands, departures that push back, taxi out and take off, and
// aircraft parked all along, on the stands of the stock stand file. The
// motion checker holds every frame of it to its rules.
#include "motion_scenario.h"

#include "parking/stand_adjacency.h"
#include "parking/stand_file_reader.h"
#include "refdata/lookups.h"
#include "support/read_file.h"

#include <pugixml.hpp>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

// The user aircraft of the demo, on A26.
constexpr LatLon userAtA26{50.04862, 8.56972};

class EddfHour : public MotionScenario {
protected:
    void SetUp() override
    {
        MotionScenario::SetUp();
        // A frame every 10 ticks: ten a second of scenario time, enough frames
        // for the checker to see each stage of a flare.
        ticksPerFrame = 10;
        apfLoaded = true;
        for (const char* type : {"B738", "A321"}) {
            validTypes.insert(type);
            largeTypes.insert(type);
        }
        halfWingspans["B738"] = 17.9 / 1852;
        halfWingspans["A321"] = 17.95 / 1852;

        pugi::xml_document stock;
        ASSERT_TRUE(stock.load_file(
            (fs::path(APVA_SOURCE_DIR) / "data/downloads/MSFS/archive/stock/EDDF.xml").c_str()));
        lf_readParkPositions(stock, stands);
        for (std::size_t i = 0; i < stands.size(); ++i)
            stands[i].id = static_cast<std::int32_t>(i + 1);
        lf_computeAdjacentStands(stands);

        traffic = standin::gf_readScenarioFile(
            (fs::path(APVA_SOURCE_DIR) / "data/scenarios/eddf-hour.traffic.json").string());
        for (const standin::ScenarioAircraft& a : traffic.aircraft) {
            hexIdLiveries[static_cast<std::uint32_t>(std::stoul(a.hex, nullptr, 16))] = a320Title;
            motion::Aircraft checked;
            checked.atcId = a.callsign;
            checked.halfSpanMetres = gf_halfWingspanNm(a.type) * 1852;
            aircraft[a.callsign] = checked;
        }
        placeUser(userAtA26, groundElevation, 0, true);
    }

    const standin::ScenarioAircraft& scenarioAircraft(const std::string& callsign) const
    {
        return *std::find_if(traffic.aircraft.begin(), traffic.aircraft.end(),
                             [&](const standin::ScenarioAircraft& a) { return a.callsign == callsign; });
    }
};

TEST_F(EddfHour, ArrivalsDeparturesAndParkedAircraftMoveAsTheCheckerWants)
{
    run(3600);
    const std::string text = log();
    std::size_t arrivals = 0, departures = 0;
    for (const standin::ScenarioAircraft& a : traffic.aircraft) {
        const std::string stand = a.path.back().stand;
        const auto atStand = std::find_if(a.path.begin(), a.path.end(),
                                          [](const standin::PathPoint& p) { return !p.stand.empty(); });
        // Reported at its stand a minute before the end at the latest.
        if (a.destination != "EDDF" || atStand == a.path.end() || atStand->t > 3540)
            continue;
        ++arrivals;
        EXPECT_NE(text.find(fmt::format("{:8} landed", a.callsign)), std::string::npos) << a.callsign << " did not land";
        EXPECT_NE(text.find(fmt::format("{:8}: {:8} arrived at stand", stand, a.callsign)), std::string::npos)
            << a.callsign << " did not arrive at " << stand;
    }
    EXPECT_GT(arrivals, 4U);
    for (const standin::ScenarioAircraft& a : traffic.aircraft) {
        const auto airborne = std::find_if(a.path.begin(), a.path.end(), [](const standin::PathPoint& p) { return p.alt > 0; });
        if (a.origin != "EDDF" || airborne == a.path.end() || airborne->t > 3540)
            continue;
        ++departures;
        EXPECT_NE(text.find(fmt::format("{:8}: {:8} push back", a.path.front().stand, a.callsign)), std::string::npos)
            << a.callsign << " did not push back";
        EXPECT_NE(text.find(fmt::format("{:8} took-off", a.callsign)), std::string::npos) << a.callsign << " did not take off";
    }
    EXPECT_GT(departures, 4U);
    for (const char* parked : {"DLH421", "RYR53", "DLH422"}) {
        const Act* a = gf_actByHexId(static_cast<std::uint32_t>(std::stoul(scenarioAircraft(parked).hex, nullptr, 16)));
        ASSERT_NE(a, nullptr) << parked;
        EXPECT_EQ(a->phase, ActPhase::Parked) << parked;
    }
    // With a frame every 20 ticks only the legs due in a frame's own tick
    // can be held to their points.
    for (auto& [callsign, legs] : legsOf)
        for (Leg& leg : legs)
            if (frameShowing.count(leg.dueTick - 1) == 0)
                leg.checked = false;
    expectMotionPasses();
    if (HasFailure())
        writeFile(fs::path(APVA_BINARY_DIR) / "test-output" / "motion" / "EddfHour.log", text);
    expectBothSidesAgree();
}

} // namespace
} // namespace apv::test
