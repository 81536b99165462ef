// A day of traffic at the park airport learnt onto its stands, saved when the
// airport is left and read back after a restart of the run.
#include "engine/engine_tick.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "learning_fixture.h"
#include "parking/learning.h"
#include "parking/park_airport_load.h"
#include "parking/park_airports.h"
#include "parking/stand_updates.h"
#include "parking_fixture.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <set>
#include <tuple>

namespace apv {
namespace {

using test::actOf;

struct Visit {
    test::ActSpec aircraft;
    int stand;   // index into the file's stands
    int arrival; // half hours of the day
    int departure;
};

// What the stands hold: by stand name, each option as (registration, day, half hours, soft).
using Learnt = std::map<std::string, std::set<std::tuple<std::string, int, std::string, bool>>>;

Learnt lf_learnt()
{
    Learnt learnt;
    for (const Stand& s : stands)
        for (const StandOption& o : s.options)
            if (o.id != 0)
                learnt[s.name].insert({o.registration, o.day, lf_bitset2hours(o.halfHours), o.soft});
    return learnt;
}

class LearningDay : public test::ParkingFolder {
protected:
    void SetUp() override
    {
        ParkingFolder::SetUp();
        airports = {Airport{"EDDF", "FRA", test::airportPoint.lat, test::airportPoint.lon, 364}};
        test::StandFileText file;
        file.set("airport_name", "Frankfurt am Main").set("publisher", "simaddon").set("altitude", "364");
        const struct {
            const char* name;
            const char* kind;
            int radius;
        } layout[] = {{"G1", "", 30}, {"G2", "", 30}, {"G3", "", 30}, {"G4", "", 30}, {"R1", R"(ramp="true")", 15},
                      {"C1", R"(cargo="true")", 40}};
        double north = 0;
        for (const auto& s : layout) {
            const LatLon at = test::offsetMetres(test::airportPoint, north += 90);
            file.stand(test::parkposText(s.name, test::placedAt(at.lat, at.lon, s.radius) + " " + s.kind));
        }
        file.writeTo(mySimaddonFolder / "EDDF.xml");
        learnSoftPar.value = true;
        ASSERT_TRUE(lf_setParkAirport("EDDF"));
        ASSERT_EQ(gf_loadParkAirport(), "");
        ASSERT_EQ(stands.size(), 6u);
    }
    void TearDown() override
    {
        gf_clearEngine();
        airports.clear();
        ParkingFolder::TearDown();
    }

    // Arrivals and departures as the engine reports them, half hour by half hour.
    static void live(int day, const std::vector<Visit>& visits, const std::vector<std::pair<test::ActSpec, int>>& soft)
    {
        for (int slot = 0; slot < 48; ++slot) {
            const hh now{day, slot};
            currentHh = now;
            for (const Visit& v : visits) {
                const Act act = actOf(v.aircraft);
                const auto standId = static_cast<std::uint32_t>(v.stand + 1);
                if (v.arrival == slot && gf_addRealOption(standId, act, false, now, false))
                    gf_noteRecentLearning(act.hexId, slot);
                if (v.departure == slot && gf_addRealOption(standId, act, true, now, true))
                    gf_noteRecentLearning(act.hexId, slot);
            }
            for (const auto& [aircraft, seen] : soft)
                if (seen == slot || seen + 1 == slot)
                    gf_learnSoftStand(actOf(aircraft), true);
        }
    }
    // The run ends and a new one starts at the same airport.
    static void restart()
    {
        gf_leaveParkAirport();
        gf_clearEngine();
        ASSERT_TRUE(lf_setParkAirport("EDDF"));
        ASSERT_EQ(gf_loadParkAirport(), "");
    }
};

TEST_F(LearningDay, WhatADayTaughtIsInTheLearnedFileAndReadBackAfterARestart)
{
    const test::ActSpec lufthansa{.hexId = 0x3c0001, .callsign = "DLH100", .registration = "D-AIAA"};
    const std::vector<Visit> tuesday = {
        {lufthansa, 0, 12, 15},
        {{.hexId = 0x3c0002, .callsign = "DLH200", .registration = "D-AIAB"}, 1, 20, 28},
        {{.hexId = 0x400003, .callsign = "BAW300", .registration = "G-EUPA", .airline = "BAW"}, 2, 30, 33},
        {lufthansa, 0, 40, 44},
        {{.hexId = 0x3c0005, .callsign = "BOX1", .registration = "D-AALA", .airline = "BOX", .type = "B77L",
          .category = Heavy, .halfSpanMetres = 32, .cargo = true},
         5, 5, 9},
    };
    const test::ActSpec ryanair{.hexId = 0x4ca001, .callsign = "RYR1", .registration = "EI-AAA", .airline = "RYR",
                                .type = "B738"};
    live(2, tuesday, {{ryanair, 18}});

    Learnt expected = {
        {"G1", {{"D-AIAA", 2, "12,13,14,15,40,41,42,43,44", false}}},
        {"G2", {{"D-AIAB", 2, "20,28", false}}}, // too long a stay to fill
        {"G3", {{"G-EUPA", 2, "30,31,32,33", false}}},
        {"C1", {{"D-AALA", 2, "5,6,7,8,9", false}}},
    };
    Learnt learnt = lf_learnt();
    // The departure seen without a stand: guessed onto one free stand (a gate
    // nine times in ten, else the ramp), both sightings.
    std::string softStand;
    for (const auto& [stand, options] : learnt)
        for (const auto& option : options)
            if (std::get<3>(option)) {
                EXPECT_TRUE(softStand.empty()) << "one soft option only";
                softStand = stand;
                EXPECT_EQ(option, std::make_tuple(std::string("EI-AAA"), 2, std::string("18,19"), true));
            }
    ASSERT_TRUE(softStand.size() == 2 && softStand != "C1") << softStand;
    expected[softStand].insert({"EI-AAA", 2, "18,19", true});
    EXPECT_EQ(learnt, expected);

    restart();
    EXPECT_TRUE(logHas("\"airports/learned/simaddon/EDDF.xml\" saved with"));
    EXPECT_EQ(lf_learnt(), expected) << "read back from the learned file";
    EXPECT_EQ(standUpdates, 0);

    // A second day adds to the first; saving again duplicates nothing.
    live(3, {{lufthansa, 3, 8, 10}}, {});
    restart();
    expected["G4"].insert({"D-AIAA", 3, "8,9,10", false});
    EXPECT_EQ(lf_learnt(), expected);
    restart();
    EXPECT_EQ(lf_learnt(), expected);

    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((learnedSimaddonFolder / "EDDF.xml").c_str()));
    EXPECT_STREQ(file.select_node("/parkpositions/parkpos[@id='G1']/opt").node().attribute("hh").value(),
                 "12,13,14,15,40,41,42,43,44");
}

} // namespace
} // namespace apv
