// The renewal of the static parking without parked traffic (the service
// gives none): learnt statics kept, removed, replaced under their coupled
// callsign, the staying ones in order of their age, and the live parked
// aircraft that make room.
#include "static_parking_fixture.h"

#include "parking/app_links.h"
#include "foundation/week_slot.h"

namespace apv::test {
namespace {

class Renewal : public StaticParkingTest {
protected:
    void SetUp() override
    {
        StaticParkingTest::SetUp();
        standsInARow(1);
    }
    static void liveCallsign(const std::string& callsign)
    {
        std::lock_guard lock(trafficClient.idsMutex);
        trafficClient.liveCallsigns.insert(callsign);
    }
};

TEST_F(Renewal, AStaticWhoseOptionFitsStays)
{
    addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {19, 20, 21}));
    staticInSim(1, "DLH", "A320", "DLH4AB*", {2, 19});
    gf_adjustStaticParking(false);
    EXPECT_EQ(statics[0].simState, SimState::InSim);
    EXPECT_TRUE(parkingPlan.empty()) << "not created a second time";
    ASSERT_EQ(stayingStatics.size(), 1U);
    EXPECT_TRUE(logHas("Parking adjustments: 0 to be removed, 0 to be added")) << logText();
    EXPECT_TRUE(staticParkingBusy) << "the controls come back once the plan is placed";
}

TEST_F(Renewal, AStaticWhoseCoupledCallsignFliesIsRemoved)
{
    addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {19, 20, 21}));
    AiAircraft& s = staticInSim(1, "DLH", "A320", "DLH4AB*", {2, 19});
    s.callsign2 = "DLH5CD";
    liveCallsign("DLH5CD");
    gf_adjustStaticParking(false);
    EXPECT_EQ(statics[0].simState, SimState::Removing);
    EXPECT_EQ(objectIdsToRemove.size(), 1U);
}

TEST_F(Renewal, AStaticWithoutAnOptionOfTodayIsRemoved)
{
    addOption(1, learnt("DLH", "A320", "DLH4AB", 3, {20}));
    staticInSim(1, "DLH", "A320", "DLH4AB*", {2, 19});
    gf_adjustStaticParking(false);
    EXPECT_EQ(statics[0].simState, SimState::Removing);
}

TEST_F(Renewal, AStaticThatLeavesNextIsReplacedUnderItsCoupledCallsignAcrossATimeShift)
{
    // Parked on Monday; the simulator's time jumped to Thursday, where the
    // option holds it now but not in the next half hour.
    currentHh = hh{4, 20};
    addOption(1, learnt("DLH", "A320", "DLH4AB", 4, {20}, "DLH5CD"));
    AiAircraft& s = staticInSim(1, "DLH", "A320", "DLH4AB*", {1, 2});
    s.callsign2 = "DLH5CD";
    gf_adjustStaticParking(false);

    EXPECT_EQ(statics[0].simState, SimState::Removing);
    ASSERT_EQ(parkingPlan.size(), 1U);
    const ParkingPlanEntry& e = parkingPlan[0];
    EXPECT_EQ(e.callsign, "DLH4AB");
    EXPECT_EQ(e.coupledCallsign, "DLH5CD");
    EXPECT_FALSE(e.staysNext);
    EXPECT_EQ(e.age, 162) << "three days and 18 half hours";

    gf_placeNextStatic();
    ASSERT_EQ(statics.size(), 2U);
    EXPECT_EQ(statics[1].callsign, "DLH5CD*");
    EXPECT_EQ(statics[1].parkedHh, (hh{1, 2})) << "a valid slot, the one it parked in";
}

TEST_F(Renewal, AStaticThatLeavesNextIsReplacedWithItsParkedTimeAcrossTheWeeksWrap)
{
    // Parked on Sunday evening, still there on Tuesday morning: 58 half hours
    // forward; counted the other way round the new static would park in the future.
    currentHh = hh{2, 2};
    addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {2}, "DLH5CD"));
    AiAircraft& s = staticInSim(1, "DLH", "A320", "DLH4AB*", {7, 40});
    s.callsign2 = "DLH5CD";
    gf_adjustStaticParking(false);

    ASSERT_EQ(parkingPlan.size(), 1U);
    EXPECT_EQ(parkingPlan[0].age, 58);
    gf_placeNextStatic();
    ASSERT_EQ(statics.size(), 2U);
    EXPECT_EQ(statics[1].parkedHh, (hh{7, 40}));
}

// The stand's options keep a learnt static within the window the search
// reached; past midnight an option of the day before keeps it only when
// today knows the aircraft.
TEST_F(Renewal, TheOptionsOfTheDayBeforeKeepAStaticOnlyWhenTodayKnowsIt)
{
    struct Case {
        const char* name;
        hh now;
        int fitReached;
        std::vector<std::pair<int, std::vector<int>>> options; // day, slots
        bool stays;
    };
    const Case cases[] = {
        {"todayInTheWindow", {2, 1}, 3, {{2, {0}}}, true},
        {"dayBeforeInTheWindowsPartBeforeMidnight", {2, 1}, 3, {{2, {30}}, {1, {47}}}, true},
        {"dayBeforeAtTheWindowsEnd", {2, 1}, 3, {{2, {30}}, {1, {46}}}, true},
        {"dayBeforeBeyondTheWindow", {2, 1}, 3, {{2, {30}}, {1, {45}}}, false},
        {"dayBeforeButTodayKnowsItNot", {2, 1}, 3, {{1, {47}}}, false},
        {"sundayBeforeMonday", {1, 0}, 2, {{1, {30}}, {7, {46}}}, true},
        {"aWindowThatStaysInToday", {2, 5}, 3, {{2, {30}}, {1, {47}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standsInARow(1);
        statics.clear();
        stayingStatics.clear();
        staticsToRemove.clear();
        parkingPlan.clear();
        realFitReached = c.fitReached;
        softFitReached = -1;
        for (const auto& [day, slots] : c.options)
            addOption(1, learnt("DLH", "A320", "DLH4AB", day, slots));
        AiAircraft& s = staticInSim(1, "DLH", "A320", "DLH4AB*", {2, 0});
        lf_renewStatic(c.now, s);
        EXPECT_EQ(stayingStatics.size(), c.stays ? 1U : 0U);
        EXPECT_EQ(staticsToRemove.size(), c.stays ? 0U : 1U);
    }
}

// Whether a staying static leaves under its coupled callsign: its option of
// today and the next half hour, across midnight an option of the next day from
// slot 0.
TEST_F(Renewal, AStayersOptionTellsWhetherItLeavesNextAlsoAcrossMidnight)
{
    struct Case {
        const char* name;
        hh now;
        std::vector<std::pair<int, std::vector<int>>> options; // the first is the stayer's
        bool accepted, leavesNext;
    };
    const Case cases[] = {
        {"nextSlotSet", {2, 20}, {{2, {20, 21}}}, true, false},
        {"nextSlotFree", {2, 20}, {{2, {20}}}, true, true},
        {"anotherDay", {2, 20}, {{3, {20, 21}}}, false, false},
        {"midnightNextDayFromSlotZero", {2, 47}, {{2, {47}}, {3, {0}}}, true, false},
        {"midnightNextDayLater", {2, 47}, {{2, {47}}, {3, {1, 2}}}, true, true},
        {"sundayIntoMonday", {7, 47}, {{7, {47}}, {1, {0}}}, true, false},
        {"sundayWithoutMonday", {7, 47}, {{7, {47}}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standsInARow(1);
        for (const auto& [day, slots] : c.options)
            addOption(1, learnt("DLH", "A320", "DLH4AB", day, slots, "DLH5CD"));
        StayingStatic stayer{"DLH4AB*", "DLH4AB", "DLH5CD", "", "DLH", "A320", {2, 0}, 1, false};
        EXPECT_EQ(lf_optionMatchesStayer(stayer, c.now, "DLH4AB", stands[0], stands[0].options[0]), c.accepted);
        EXPECT_EQ(stayer.leavesNext, c.leavesNext);
    }
}

// A planned aircraft on the stand next door that would touch the static: the
// one parked earlier goes; one far enough away leaves both.
TEST_F(Renewal, APlannedAircraftNextDoorThatWouldTouchTheStaticSettlesTheTwo)
{
    struct Case {
        const char* name;
        double metres;
        int entryAge; // now is day 2, slot 20; the static parked at slot 18
        bool touches, staticListed;
    };
    for (const Case& c : {Case{"plannedLaterTheStaticGoes", 30, 1, true, true},
                          Case{"plannedEarlierTheStaticStays", 30, 3, true, false},
                          Case{"plannedAsEarlyTheStaticStays", 30, 2, true, false},
                          Case{"farEnoughBothStay", 40, 1, false, false}}) {
        SCOPED_TRACE(c.name);
        statics.clear();
        stayingStatics.clear();
        staticsToRemove.clear();
        twoStandsApart(c.metres);
        parkingPlan = {entryOn(2, "KLM", "B738", "KLM7", c.entryAge)};
        AiAircraft& s = staticInSim(1, "DLH", "A320", "DLH4AB*", {2, 18});
        EXPECT_EQ(lf_checkAdjacentPlanned(s, 2, {2, 20}), c.touches);
        EXPECT_EQ(staticsToRemove.size(), c.staticListed ? 1U : 0U);
        EXPECT_EQ(parkingPlan.size(), c.touches && !c.staticListed ? 0U : 1U) << "the entry erased when the static stays";
        EXPECT_EQ(stayingStatics.size(), c.touches && !c.staticListed ? 1U : 0U);
    }
}

TEST_F(Renewal, StayingStaticsAreSortedByAgeAcrossTheWeeksWrap)
{
    const hh now{1, 1};
    stayingStatics.resize(4);
    const hh parked[] = {{7, 47}, {1, 0}, {6, 10}, {1, 1}};
    for (std::size_t i = 0; i < stayingStatics.size(); ++i)
        stayingStatics[i].parkedHh = parked[i];
    lf_sortStayingStaticsByParkedTime(now);
    std::vector<hh> order;
    for (const StayingStatic& s : stayingStatics)
        order.push_back(s.parkedHh);
    EXPECT_EQ(order, (std::vector<hh>{{1, 1}, {1, 0}, {7, 47}, {6, 10}}));
}

// A static that goes leaves when it is listed: no later step of the renewal
// keeps it as well, whatever the order of the steps.
TEST_F(Renewal, AStaticTakenAwayByAParkTrafficOnlyToggleIsNotKeptAsWell)
{
    addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {19, 20, 21}));
    staticInSim(1, "DLH", "A320", "DLH4AB*", {2, 19});
    gf_adjustStaticParking(true);
    EXPECT_EQ(statics[0].simState, SimState::Removing);
    EXPECT_TRUE(stayingStatics.empty()) << "gone, not staying";
    EXPECT_EQ(staticsToRemove.size(), 1U);
    EXPECT_EQ(objectIdsToRemove.size(), 1U);
}

TEST_F(Renewal, AParkTrafficOnlyToggleWithoutParkedTrafficRemovesNothing)
{
    addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {19, 20, 21}));
    staticInSim(1, "DLH", "A320", "DLH4AB*", {2, 19});
    rtParkTrafficOnlyPar.value = true;
    gf_adjustStaticParking(true);
    EXPECT_EQ(statics[0].simState, SimState::InSim);
    EXPECT_TRUE(staticsToRemove.empty());
    EXPECT_TRUE(objectIdsToRemove.empty());
}

TEST_F(Renewal, LiveParkedAircraftMakeRoomUnlessOnlyTheInitialLoadCounts)
{
    standsInARow(4);
    parkingPercentagePar.value = 0;
    Act live = actOf({.callsign = "DLH9XY"});
    live.phase = ActPhase::Parked;
    live.simState = SimState::InSim;
    live.objectId = 77;
    live.standId = 2;
    live.parkedSince = gf_steadyClockTicks();
    acts.push_back(live);

    initialLoadOnlyPar.value = true;
    gf_adjustStaticParking(false);
    EXPECT_EQ(acts[0].simState, SimState::InSim);

    initialLoadOnlyPar.value = false;
    gf_adjustStaticParking(false);
    EXPECT_EQ(acts[0].simState, SimState::Removing);
}

// A live arrival whose reports have come to rest on S1: no static is planned there.
TEST_F(Renewal, NoStaticIsPlannedOnTheStandALiveAircraftTaxiesTo)
{
    addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {19, 20, 21}));
    const auto plannedOnS1 = [] {
        return std::count_if(parkingPlan.begin(), parkingPlan.end(),
                             [](const ParkingPlanEntry& e) { return e.standId == 1; });
    };
    gf_adjustStaticParking(false);
    ASSERT_EQ(plannedOnS1(), 1) << "the option is planned while no aircraft comes";

    Act live = actOf({.callsign = "KLM9XY"});
    live.phase = ActPhase::Taxi;
    live.simState = SimState::InSim;
    live.onGround = true;
    live.objectId = 78;
    TrackPoint rest;
    rest.lat = stands[0].position.lat;
    rest.lon = stands[0].position.lon;
    rest.stationary = true;
    live.track.assign(1, rest);
    acts.push_back(live);
    gf_adjustStaticParking(false);
    EXPECT_EQ(plannedOnS1(), 0);
}

// The renewal's surplus over the wanted count: the oldest plan entries go
// first; when the plan runs empty the staying statics parked first go, then
// the live stayers from the end of their list unless only the initial load
// counts.
TEST_F(Renewal, TheSurplusDropsTheOldestPlanEntriesThenStayingStaticsThenLiveStayers)
{
    struct Row {
        int wanted;
        int live;
        int staying;
        int planned;
        bool initialLoadOnly;
        int planLeft;
        int stayingLeft;
        int liveLeft;
    };
    const Row rows[] = {
        {12, 5, 4, 6, false, 3, 4, 5}, // the 3 oldest plan entries
        {3, 1, 4, 2, false, 0, 2, 1},  // the plan runs empty: 2 staying statics go
        {1, 2, 1, 1, false, 0, 0, 1},  // then a live stayer
        {1, 2, 1, 1, true, 0, 0, 2},   // but none while only the initial load counts
        {9, 2, 3, 4, false, 4, 3, 2},  // no surplus
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("wanted {} live {} staying {} planned {}", row.wanted, row.live, row.staying,
                                 row.planned));
        standsInARow(row.live + row.staying + row.planned);
        initialLoadOnlyPar.value = row.initialLoadOnly;
        int standId = 0;
        for (int i = 0; i < row.live; ++i) {
            Act live = actOf({.callsign = fmt::format("KLM{}", i)});
            live.phase = ActPhase::Parked;
            live.simState = SimState::InSim;
            live.objectId = static_cast<std::uint32_t>(100 + i);
            live.standId = static_cast<std::uint32_t>(++standId);
            acts.push_back(live);
            liveStayers.push_back({live.callsign, standId, i});
        }
        // Latest parked first, as the renewal sorts them.
        for (int i = 0; i < row.staying; ++i) {
            const std::string callsign = fmt::format("DLH{}*", i);
            const hh parked = gf_halfHoursBefore(currentHh.load(), i + 1);
            staticInSim(++standId, "DLH", "A320", callsign, parked);
            stayingStatics.push_back({callsign, callsign.substr(0, callsign.size() - 1), "", "", "DLH", "A320",
                                      parked, standId});
        }
        for (int age = row.planned; age > 0; --age)
            parkingPlan.push_back(entryOn(++standId, "EZY", "A319", fmt::format("EZY{}", age), age));

        lf_dropSurplus(row.wanted);
        ASSERT_EQ(static_cast<int>(parkingPlan.size()), row.planLeft);
        for (const ParkingPlanEntry& e : parkingPlan)
            EXPECT_LE(e.age, row.planLeft) << "the youngest entries stay";
        ASSERT_EQ(static_cast<int>(stayingStatics.size()), row.stayingLeft);
        for (int i = 0; i < row.staying; ++i)
            EXPECT_EQ(statics[static_cast<std::size_t>(i)].simState,
                      i < row.stayingLeft ? SimState::InSim : SimState::Removing)
                << "the static parked first goes first: " << i;
        EXPECT_EQ(static_cast<int>(staticsToRemove.size()), row.staying - row.stayingLeft);
        EXPECT_EQ(static_cast<int>(liveStayers.size()), row.liveLeft);
        for (int i = 0; i < row.live; ++i)
            EXPECT_EQ(acts[static_cast<std::size_t>(i)].simState,
                      i < row.liveLeft ? SimState::InSim : SimState::Removing)
                << "live stayers go from the end: " << i;

        parkingPlan.clear();
        statics.clear();
        acts.clear();
        stayingStatics.clear();
        staticsToRemove.clear();
        liveStayers.clear();
        objectIdsToRemove.clear();
    }
}

TEST_F(Renewal, ANewPlanEndsAToggleOfParkTrafficOnly)
{
    bool cleared = false;
    gf_parkingAppLinks().clearParkTrafficOnlyChanged = [&] { cleared = true; };
    gf_startStaticParking();
    EXPECT_TRUE(cleared) << "the plan follows the setting as it is now";
    gf_parkingAppLinks() = {};
}

} // namespace
} // namespace apv::test
