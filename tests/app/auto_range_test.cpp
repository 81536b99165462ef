/*
 * Checks the automatic range from its inputs to its stored result. gf_rangeSituation gathers the
 * ground state, the height, the two height settings and the distance to the first park airport;
 * gf_chooseRange turns these into a LATERAL_RANGE, a range in nautical miles and one in metres;
 * gf_applyRange stores that choice in the run's shared state and tells whether it was a change.
 * The tests that write settings or the range make their kept objects first, so that the old values
 * come back at the end.
 */
#include "app/auto_range.h"
#include "shell/run_state.h"
#include "foundation/settings.h"
#include "app/kept_run_state.h"
#include "support/kept_settings.h"

#include <gtest/gtest.h>

using namespace apv;

namespace {

// The shipped defaults of AUTO_RANGE_ABOVE_HEIGHT and AIRPORT_HEIGHT.
constexpr int aboveHeight = 46000;
constexpr int airportHeight = 18000;
// Stands for "no airport known": the same 10000 that gf_rangeSituation gives for an empty airport.
// It lies far beyond 37 nm, so it ends in the 40 nm row without a case of its own.
constexpr double noParkAirport = 10000.0;

RangeSituation airborne(double feet, double distanceNm)
{
    return {false, feet, aboveHeight, airportHeight, distanceNm};
}

} // namespace

TEST(AutoRange, RangeTable)
{
    // The rows follow the order of the decision: on the ground gives 10 even at 47000 feet, then
    // strictly above the cruise height gives 100, then strictly above the airport height gives 40,
    // and below that the distance counts. There the range is the rounded distance plus 3, held
    // between 10 and 40: 20.4 becomes 20 + 3 = 23. Metres are nm * 1852 + 10000, so 23 nm gives
    // 52596.
    const struct {
        const char* name;
        RangeSituation situation;
        int lateral;
        double nm;
        int meters;
    } cases[] = {
        {"on the ground far away", {true, 0, aboveHeight, airportHeight, 500}, 10, 10, 28520},
        {"on the ground without park airport", {true, 0, aboveHeight, airportHeight, noParkAirport}, 10, 10, 28520},
        {"on the ground high up (a mountain strip)", {true, 47000, aboveHeight, airportHeight, 500}, 10, 10, 28520},
        {"cruise", airborne(46001, 3), 100, 100, 195200},
        {"at the cruise height: not above it", airborne(46000, 3), 40, 40, 84080},
        {"above the airport height", airborne(18001, 3), 40, 40, 84080},
        {"at the airport height: the distance rows", airborne(18000, 3), 10, 10, 28520},
        {"near the airport", airborne(3000, 7.0), 10, 10, 28520},
        {"just outside 7 nm", airborne(3000, 7.01), 10, 10, 28520},
        {"halves away from zero", airborne(3000, 7.5), 11, 11, 30372},
        {"approach", airborne(3000, 20.4), 23, 23, 52596},
        {"approach rounding up", airborne(3000, 36.9), 40, 40, 84080},
        {"37 nm and beyond", airborne(3000, 37.0), 40, 40, 84080},
        {"no park airport", airborne(3000, noParkAirport), 40, 40, 84080},
        {"below sea level", airborne(-50, 12.2), 15, 15, 37780},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RangeChoice choice = gf_chooseRange(c.situation, 2, 100);
        EXPECT_EQ(choice.lateralRange, c.lateral);
        EXPECT_EQ(choice.rangeNm, c.nm);
        EXPECT_EQ(choice.rangeMeters, c.meters);
    }
}

// Only LATERAL_RANGE is held within its bounds; the range in use is the row's.
TEST(AutoRange, SettingIsClampedRangeIsNot)
{
    // The last two arguments are the bounds of LATERAL_RANGE. The cruise row's 100 is cut to 30
    // for the setting, while the metres still come from 100 nm.
    const RangeChoice cruise = gf_chooseRange(airborne(46001, 3), 2, 30);
    EXPECT_EQ(cruise.lateralRange, 30);
    EXPECT_EQ(cruise.rangeNm, 100);
    EXPECT_EQ(cruise.rangeMeters, 195200);

    const RangeChoice ground = gf_chooseRange({true, 0, aboveHeight, airportHeight, 0}, 12, 100);
    EXPECT_EQ(ground.lateralRange, 12);
    EXPECT_EQ(ground.rangeNm, 10);
}

// The heights are the user's settings, not fixed numbers.
TEST(AutoRange, HeightsComeFromTheSettings)
{
    // With bounds of 19000 and 2000 feet, 20000 is cruise, 2500 is the middle range and 1500 falls
    // through to the distance of 3 nm. Under the shipped heights the first two would give 40 and
    // 10.
    EXPECT_EQ(gf_chooseRange({false, 20000, 19000, 2000, 3}, 2, 100).rangeNm, 100);
    EXPECT_EQ(gf_chooseRange({false, 2500, 19000, 2000, 3}, 2, 100).rangeNm, 40);
    EXPECT_EQ(gf_chooseRange({false, 1500, 19000, 2000, 3}, 2, 100).rangeNm, 10);
}

TEST(AutoRange, ApplyingStoresTheRangeForTheRun)
{
    const test::KeptSettings kept;
    const test::KeptRunState keptRange;
    // The steps build on each other, so their order matters: each expected "changed" compares with
    // what the step before stored. The airport flag needs both the 10 nm range and AUTO_RANGE on,
    // which is why the last step changes the range but leaves the flag false.
    const struct {
        const char* name;
        bool autoRange;
        RangeChoice choice;
        bool changed;
        bool atAirport;
    } steps[] = {
        // LATERAL_RANGE starts at its default, 40.
        {"same as before", true, {40, 40, 84080}, false, false},
        {"to the airport range", true, {10, 10, 28520}, true, true},
        {"again the airport range", true, {10, 10, 28520}, false, true},
        {"setting clamped, range not", true, {30, 100, 195200}, true, false},
        {"airport range with AUTO_RANGE off", false, {10, 10, 28520}, true, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        autoRangePar.value = s.autoRange;
        EXPECT_EQ(gf_applyRange(s.choice), s.changed);
        EXPECT_EQ(lateralRangePar.value, s.choice.lateralRange);
        EXPECT_EQ(rangeNm, s.choice.rangeNm);
        EXPECT_EQ(rangeMeters, s.choice.rangeMeters);
        EXPECT_EQ(autoRangeAtAirport, s.atAirport);
    }
}

TEST(AutoRange, SituationFromUserPositionAndFirstParkAirport)
{
    const test::KeptSettings kept;
    UserPosition user;
    user.latitude = 52.0;
    user.longitude = 4.0;
    user.altitude = 3000;
    autoRangeAboveHeightPar.value = 30000;
    airportHeightPar.value = 5000;

    // 20.4 minutes of arc north: 20.4 nm.
    const LatLon airport{52.0 + 20.4 / 60.0, 4.0};
    const RangeSituation near = gf_rangeSituation(user, false, airport);
    EXPECT_NEAR(near.distanceNm, 20.4, 1e-9);
    EXPECT_EQ(near.aboveHeightFeet, 30000);
    EXPECT_EQ(near.airportHeightFeet, 5000);
    EXPECT_EQ(near.altitudeFeet, 3000);
    EXPECT_FALSE(near.onGround);
    const RangeChoice choice = gf_chooseRange(near, 2, 100);
    EXPECT_EQ(choice.rangeNm, 23);
    EXPECT_EQ(choice.rangeMeters, 52596);

    // Without an airport the distance is a plain 10000, and at 3000 feet, below the airport height
    // of 5000, that gives the 40 nm range.
    EXPECT_EQ(gf_rangeSituation(user, false, std::nullopt).distanceNm, 10000);
    EXPECT_EQ(gf_chooseRange(gf_rangeSituation(user, false, std::nullopt), 2, 100).rangeNm, 40);
    EXPECT_TRUE(gf_rangeSituation(user, true, airport).onGround);
}
