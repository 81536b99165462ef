// Static aircraft made from plan entries: callsigns, hex ids, parked times,
// live aircraft in the way, missing stands and liveries; the number wanted.
#include "static_parking_fixture.h"

#include "foundation/week_slot.h"
#include "parking/static_creation.h"
#include "shell/main_window.h"
#include "shell/panel_sources.h"

namespace apv::test {
namespace {

// Numbers run from 1 to 9999 and then start over. From 9998 the next would be 9999, which is
// taken, then 1, which is taken too, so the result is 2. The second half clears the list to show
// the plain step from 9999 to 1.
TEST(StaticRunningNumber, StartsAgainAtOneAndPassesOverIdsInUse)
{
    staticRunningNumber = 9998;
    statics.resize(2);
    statics[0].hexId = 9999;
    statics[1].hexId = 1;
    EXPECT_EQ(gf_nextStaticRunningNumber(), 2U);
    EXPECT_EQ(gf_nextStaticRunningNumber(), 3U);
    staticRunningNumber = 9998;
    statics.clear();
    EXPECT_EQ(gf_nextStaticRunningNumber(), 9999U);
    EXPECT_EQ(gf_nextStaticRunningNumber(), 1U) << "never 0, the id of no static";
}

struct WantedCase {
    const char* name;
    int standCount;
    int percent;
    // With -1 the percentage decides; the row that gives 4 here gets that number instead.
    int customMax;
    int wanted;
    int shownPercent;
};

void PrintTo(const WantedCase& c, std::ostream* os) { *os << c.name; }

class Wanted : public StaticParkingTest, public ::testing::WithParamInterface<WantedCase> {};

// gf_wantedStatics does more than return the number: it also puts it, and the percentage to show,
// into the main window, so all three are checked after one call.
TEST_P(Wanted, ByPercentageAndMaximum)
{
    const WantedCase& c = GetParam();
    standsInARow(c.standCount);
    parkingPercentagePar.value = c.percent;
    customMaxParkPar.value = c.customMax;
    EXPECT_EQ(gf_wantedStatics(), c.wanted);
    EXPECT_EQ(mainWindow.maxPark, c.wanted);
    EXPECT_EQ(mainWindow.maxParkPercent, c.shownPercent);
}

// 30 percent of 20 is 6. 40 percent of 3 is 1.2 and gives 1, while 50 percent is 1.5 and rounds up
// to 2. A maximum of 4 on 20 stands is shown as 20 percent in place of the 30 that was set. A
// single stand still wants one static at 0 percent.
INSTANTIATE_TEST_SUITE_P(Stands, Wanted,
                         ::testing::Values(WantedCase{"twentyAtThirty", 20, 30, -1, 6, 30},
                                           WantedCase{"threeAtForty", 3, 40, -1, 1, 40},
                                           WantedCase{"threeAtFiftyRoundsUp", 3, 50, -1, 2, 50},
                                           WantedCase{"customMaximum", 20, 30, 4, 4, 20},
                                           WantedCase{"oneStand", 1, 0, -1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CallsignCase {
    const char* name;
    ParkingPlanEntry entry;
    std::string callsign;
};

void PrintTo(const CallsignCase& c, std::ostream* os) { *os << c.name; }

class Placed : public StaticParkingTest, public ::testing::WithParamInterface<CallsignCase> {};

// Follows one plan entry through the placing: it leaves the plan, becomes a static in the Creating
// state, and a creation request goes out under the same callsign and id.
TEST_P(Placed, CallsignAndHexId)
{
    const CallsignCase& c = GetParam();
    standsInARow(2);
    // The number is raised before use, so the static gets 41, which also ends up in the callsign
    // made for an entry that has none.
    staticRunningNumber = 40;
    parkingPlan = {c.entry};
    gf_placeNextStatic();
    ASSERT_EQ(statics.size(), 1U) << logText();
    EXPECT_EQ(statics[0].callsign, c.callsign);
    EXPECT_EQ(statics[0].hexId, 41U);
    EXPECT_EQ(statics[0].simState, SimState::Creating);
    ASSERT_EQ(staticCreationRequests.size(), 1U);
    EXPECT_EQ(staticCreationRequests[0].callsign, c.callsign);
    EXPECT_EQ(staticCreationRequests[0].hexId, 41);
    EXPECT_TRUE(parkingPlan.empty());
}

ParkingPlanEntry lf_entry(const std::string& airline, const std::string& type, const std::string& callsign,
                          const std::string& coupled, bool staysNext)
{
    // Filled by position, so the order must match the fields of ParkingPlanEntry. The last value
    // decides whether the static stands under its callsign or the coupled one.
    return {0, 0, airline, type, 2, callsign, coupled, "", false, staysNext};
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Placed,
    ::testing::Values(CallsignCase{"noCallsign", lf_entry("KLM", "B738", "", "", true), "KLM41*"},
                      CallsignCase{"staysUnderItsCallsign", lf_entry("EZY", "A319", "EZY12AB_", "EZY34CD", true),
                                   "EZY12AB*"},
                      CallsignCase{"leavesUnderTheCoupledOne", lf_entry("EZY", "A319", "EZY12AB", "EZY34CD", false),
                                   "EZY34CD*"},
                      CallsignCase{"noSecondStar", lf_entry("DLH", "A320", "DLH4*", "", true), "DLH4*"}),
    [](const auto& info) { return std::string(info.param.name); });

// The status count of every second refreshes the shown average as well, not
// only the placing of a plan.
TEST_F(StaticParkingTest, TheStatusCountOfTheStaticsRefreshesTheirAverageParkedTime)
{
    standsInARow(2);
    currentHh = hh{2, 30};
    staticInSim(1, "DLH", "A320", "DLH4AB*", {2, 26});
    staticInSim(2, "DLH", "A320", "DLH5CD*", {2, 30});
    // A value the average cannot have, so the check below fails unless the count itself writes a
    // new one.
    mainWindow.averageFitStatic = -1.0f;
    EXPECT_EQ(gf_panelSources().staticInSimCount(), 2);
    // The parked times are 4 and 0 half hours. Their sum divided by 4, for two statics and two
    // half hours to the hour, gives a mean of 1 hour, and half an hour is added, so 1.5 is shown.
    // Four slots later the sum is 12 and the result 3.5.
    EXPECT_FLOAT_EQ(mainWindow.averageFitStatic, 4.0f / 4 + 0.5f);
    currentHh = hh{2, 34};
    gf_panelSources().staticInSimCount();
    EXPECT_FLOAT_EQ(mainWindow.averageFitStatic, 12.0f / 4 + 0.5f);
}

TEST_F(StaticParkingTest, APlacedStaticParkedAgeHalfHoursBeforeNowAndStandsOnItsStand)
{
    standsInARow(2);
    currentHh = hh{1, 1};
    ParkingPlanEntry e = entryOn(2, "DLH", "A320", "DLH4AB", 3);
    e.sourceId = 12345;
    e.fromPt = true;
    parkingPlan = {e};
    gf_placeNextStatic();
    ASSERT_EQ(statics.size(), 1U);
    const AiAircraft& s = statics[0];
    // Three half hours back from day 1 slot 1 pass slot 0 and slot 47 of day 7 and end at slot 46,
    // so both the day and the week wrap.
    EXPECT_EQ(s.parkedHh, (hh{7, 46}));
    EXPECT_EQ(s.planId, 12345U);
    EXPECT_TRUE(s.fromPt);
    EXPECT_EQ(s.standId, 2U);
    EXPECT_EQ(s.liveryTitle, "LH A320");
    const CreationRequest& r = staticCreationRequests.at(0);
    EXPECT_DOUBLE_EQ(r.initPosition.latitude, stands[1].position.lat);
    // The stand holds its heading in radians, 0.5 here, and the request wants degrees; the factor
    // is 180 divided by pi.
    EXPECT_NEAR(r.initPosition.heading, 0.5 * 57.29577951308232, 1e-9);
    EXPECT_EQ(r.initPosition.onGround, 1U);
    EXPECT_EQ(r.title, "LH A320");
}

TEST_F(StaticParkingTest, AStaticKeptOverATimeShiftJumpGetsAValidParkedTime)
{
    // Planned again at a renewal three days on: its age is far beyond one day.
    standsInARow(1);
    currentHh = hh{4, 20};
    // From day 1 slot 2 to day 4 slot 20 are three days of 48 and 18 more, 162 half hours. Taking
    // off a single day would leave an invalid slot, so the way back has to cross several days.
    parkingPlan = {entryOn(1, "DLH", "A320", "DLH4AB", gf_halfHoursSince({1, 2}, {4, 20}))};
    gf_placeNextStatic();
    ASSERT_EQ(statics.size(), 1U);
    EXPECT_EQ(statics[0].parkedHh, (hh{1, 2}));
}

// A live aircraft parked at the stand.
void parkLive(std::uint32_t standId)
{
    Act live = actOf({.callsign = "DLH9XY"});
    live.phase = ActPhase::Parked;
    live.standId = standId;
    acts.push_back(live);
}

TEST_F(StaticParkingTest, ALiveAircraftAtTheStandOrNextToItLeavesNoRoom)
{
    standsInARow(3);
    // Set by hand so that the outcome does not hang on distances: the live aircraft is at stand 3,
    // the entry wants stand 2.
    stands[1].adjacent = {1, 3};
    parkLive(3);
    parkingPlan = {entryOn(2, "DLH", "A320", "DLH4AB")};
    gf_placeNextStatic();
    EXPECT_TRUE(statics.empty());
    EXPECT_TRUE(parkingPlan.empty()) << "the entry is gone for this plan";
    EXPECT_TRUE(logHas("S2      : no static parking for DLH4AB, live aircraft DLH9XY is adjacent at S3, possibly colliding"))
        << logText();

    acts[0].standId = 2;
    // An aircraft still on its way to the stand already holds it, and the log calls it standing
    // there.
    acts[0].phase = ActPhase::TaxiToStand;
    parkingPlan = {entryOn(2, "DLH", "A320", "DLH4AB")};
    gf_placeNextStatic();
    EXPECT_TRUE(statics.empty());
    EXPECT_TRUE(logHas("S2      : no static parking for DLH4AB, live aircraft DLH9XY standing here"));

    // The stand id is still 2, so the phase alone frees the stand. The plan is filled again each
    // time because a refused entry is used up.
    acts[0].phase = ActPhase::Taxi; // passing by
    parkingPlan = {entryOn(2, "DLH", "A320", "DLH4AB")};
    gf_placeNextStatic();
    EXPECT_EQ(statics.size(), 1U);
}

TEST_F(StaticParkingTest, AnEntryOnAStandThatIsGoneIsDroppedBeforeAnyNeighbourIsRead)
{
    standsInARow(1);
    // Gives the search for live aircraft something it could report, so that the missing log line
    // at the end proves the search was not made.
    parkLive(1);
    parkingPlan = {entryOn(7, "DLH", "A320", "DLH4AB")};
    gf_placeNextStatic();
    EXPECT_TRUE(statics.empty());
    EXPECT_TRUE(parkingPlan.empty());
    EXPECT_TRUE(logHas("===> stand with id 7 not found")) << logText();
    EXPECT_FALSE(logHas("no static parking")) << "no live aircraft is looked at for a missing stand";
}

TEST_F(StaticParkingTest, WithoutALiveryNoStaticIsMadeAndWithoutStandsNothingIsTaken)
{
    standsInARow(1);
    // No livery fits this airline and type. The entry is used up all the same, so it does not hold
    // up those behind it.
    parkingPlan = {entryOn(1, "BAW", "B744", "BAW1")};
    gf_placeNextStatic();
    EXPECT_TRUE(statics.empty());
    EXPECT_TRUE(staticCreationRequests.empty());
    EXPECT_TRUE(parkingPlan.empty());

    // Having no stands at all is treated differently from a missing one: the entry is not taken
    // from the plan and can be placed later.
    stands.clear();
    parkingPlan = {entryOn(1, "DLH", "A320", "DLH4AB")};
    gf_placeNextStatic();
    EXPECT_EQ(parkingPlan.size(), 1U) << "the entry waits for stands";
}

} // namespace
} // namespace apv::test
