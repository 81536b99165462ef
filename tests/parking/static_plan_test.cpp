// The static parking plan: the search of the learnt options over the half
// hours back, refusals that hold for one plan, and parked traffic of the
// service on its stands.
#include "static_parking_fixture.h"

#include "parking/stand_choice.h"

#include "parking/parked_traffic_plan.h"
#include "records/stands.h"
#include "shell/main_window.h"

namespace apv::test {
namespace {

class PlanSearch : public StaticParkingTest {
protected:
    // Starts the marks anew, so refusals and planned stands of an earlier search do not count.
    // Tests that search again after a hit empty parkingPlan themselves.
    void fill(int wanted)
    {
        gf_startPlanMarks();
        lf_fillPlan(currentHh.load(), wanted, 0);
    }
};

// Now is slot 20 and the option holds slot 19, so offset 0 finds nothing and offset 1 does.
TEST_F(PlanSearch, AnOptionOfHalfAnHourAgoIsFoundAtOffsetOne)
{
    standsInARow(1);
    addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {19}));
    fill(1);
    ASSERT_EQ(parkingPlan.size(), 1U);
    EXPECT_EQ(parkingPlan[0].age, 1);
    EXPECT_EQ(parkingPlan[0].standId, 1);
    EXPECT_FALSE(parkingPlan[0].fromPt);
    EXPECT_EQ(realFitReached, 1);
    // The soft search did not run, as the real one found the one position wanted.
    EXPECT_EQ(softFitReached, -1);
    // The log counts offset 0 as half an hour: a limit of 2 reads (2 + 1) / 2 = 1.5 hours and a
    // reached offset of 1 reads 1 hour. Slot 20 is shown by its end, 10.5.
    EXPECT_TRUE(logHas("1 real position found, Max fit=1.5 hours, day 2, hh:20 or 10.5 hrs fit: 1 hour")) << logText();
}

// From day 1, slot 0, one half hour back is day 7, slot 47, and two back is slot 46, where the
// option lies. The week wraps from day 1 to day 7.
TEST_F(PlanSearch, JustAfterMidnightOnMondayTheSearchLooksIntoSunday)
{
    standsInARow(1);
    currentHh = hh{1, 0};
    addOption(1, learnt("DLH", "A320", "DLH4AB", 7, {46}));
    fill(1);
    ASSERT_EQ(parkingPlan.size(), 1U);
    EXPECT_EQ(parkingPlan[0].age, 2);

    maxFitPar.value = 0;
    parkingPlan.clear();
    fill(1);
    EXPECT_TRUE(parkingPlan.empty()) << "MAX_FIT 0: only the present half hour";
}

// The slot is the present one but the day is 5 instead of 2. The week setting lets the slot count
// without the day.
TEST_F(PlanSearch, AnOptionOfAnotherDayCountsOnlyWithWeek)
{
    standsInARow(1);
    addOption(1, learnt("DLH", "A320", "DLH4AB", 5, {20}));
    fill(1);
    EXPECT_TRUE(parkingPlan.empty());
    weekPar.value = true;
    fill(1);
    EXPECT_EQ(parkingPlan.size(), 1U);
}

// Both options fit at offset 0, but stand 1 comes first and blocks its neighbour. Slot 19 would
// give stand 2 another chance at offset 1, which the block has to stop too, so one entry results
// although two are wanted. The stands are 100 m apart: the adjacent list decides here, not the
// distance.
TEST_F(PlanSearch, AStandNextToAPlannedOneGetsNoCandidate)
{
    standsInARow(2);
    stands[0].adjacent = {2};
    stands[1].adjacent = {1};
    addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {20}));
    addOption(2, learnt("KLM", "B738", "KLM1", 2, {19, 20}));
    fill(2);
    ASSERT_EQ(parkingPlan.size(), 1U);
    EXPECT_EQ(parkingPlan[0].standId, 1);
    EXPECT_TRUE(stands[1].blocked);
}

TEST_F(PlanSearch, AnOptionWhoseCallsignFliesIsRefusedForThisPlanAndKeepsItsNumber)
{
    standsInARow(1);
    // Slots 18 to 20 make the option fit at each of the three offsets, so a refusal that held for
    // one offset only would show up as a planned entry.
    addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {18, 19, 20}));
    // The live list carries the callsign with a trailing underscore, while the option has it
    // without.
    liveTrafficCallsigns = {"DLH4AB_"};
    fill(1);
    EXPECT_TRUE(parkingPlan.empty()) << "refused at offset 0 and not taken at the later ones";
    const StandOption& o = stands[0].options[0];
    EXPECT_TRUE(o.refused);
    EXPECT_EQ(o.id, 1) << "still written, counted and learnt on";

    liveTrafficCallsigns.clear();
    fill(1);
    EXPECT_EQ(parkingPlan.size(), 1U) << "a new plan may take it again";
    EXPECT_FALSE(stands[0].options[0].refused);
}

// With no callsign the registration alone identifies the aircraft. Offset 0 takes stands 1 and 2,
// which leaves one of three still wanted, so the search goes on to offset 1 and meets the same
// registration on stand 3. The check works against earlier offsets, not within one.
TEST_F(PlanSearch, ARegistrationIsPlannedOnceAcrossOffsets)
{
    standsInARow(3);
    for (int id : {1, 2}) {
        StandOption o = learnt("DLH", "A320", "", 2, {20});
        o.registration = "D-AIZA";
        addOption(id, o);
    }
    StandOption later = learnt("DLH", "A320", "", 2, {19});
    later.registration = "D-AIZA";
    addOption(3, later);
    fill(3);
    ASSERT_EQ(parkingPlan.size(), 2U) << "both stands of the same offset";
    EXPECT_TRUE(stands[2].options[0].refused);
}

// Four candidates fit at offset 0 and two are wanted, so two are dropped again. The test does not
// say which two stay; it compares the marks of each stand with the plan.
TEST_F(PlanSearch, TheLastOffsetIsTrimmedToWhatIsStillWanted)
{
    standsInARow(4);
    for (int id = 1; id <= 4; ++id)
        addOption(id, learnt("DLH", "A320", fmt::format("DLH{}", id), 2, {20}));
    fill(2);
    EXPECT_EQ(parkingPlan.size(), 2U);
    // The trimmed candidates' stands are free again; only the planned ones,
    // and the stands next to them, are not.
    for (const Stand& stand : stands) {
        const bool inPlan = std::any_of(parkingPlan.begin(), parkingPlan.end(), [&](const ParkingPlanEntry& e) {
            return e.standId == stand.id;
        });
        EXPECT_EQ(stand.planned, inPlan) << stand.name;
        // These stands list no neighbours, so the result is false for each and no stand may be
        // left blocked after the trimming.
        const bool nextToPlanned = std::any_of(stand.adjacent.begin(), stand.adjacent.end(), [](std::int32_t id) {
            return gf_standWithId(static_cast<std::uint32_t>(id))->planned;
        });
        EXPECT_EQ(stand.blocked, nextToPlanned) << stand.name;
    }
}

// Soft options are searched only when the real ones fall short and PARK_SOFT
// or PARK_FAKE is on; what they found marks the window with "*S*".
TEST_F(PlanSearch, SoftOptionsAreSearchedOnlyWithParkSoftOrParkFake)
{
    standsInARow(1);
    // Slot 19 is found at offset 1, which is the soft fit expected below.
    StandOption soft = learnt("DLH", "A320", "DLH4AB", 2, {19});
    soft.soft = true;
    addOption(1, soft);
    struct Case {
        bool parkSoft, parkFake, planned;
    };
    // Neither setting, then each one alone: one of the two is enough.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        parkSoftPar.value = c.parkSoft;
        parkFakePar.value = c.parkFake;
        parkingPlan.clear();
        // The mark outlives a search, so it is reset or an earlier case would answer for the next.
        mainWindow.staticMark = false;
        fill(1);
        SCOPED_TRACE(fmt::format("PARK_SOFT {} PARK_FAKE {}", c.parkSoft, c.parkFake));
        EXPECT_EQ(parkingPlan.size(), c.planned ? 1U : 0U);
        EXPECT_EQ(mainWindow.staticMark, c.planned);
        EXPECT_EQ(softFitReached, c.planned ? 1 : -1);
        // The real search finds nothing, as the only option is soft, and so runs through offsets 0
        // to 2 in each case.
        EXPECT_EQ(realFitReached, 2) << "the real search went to MAX_FIT";
    }
    EXPECT_TRUE(logHas("1 soft position found")) << logText();
}

// An option is left out when the static on a stand next door stands closer
// than their two half wingspans.
TEST_F(PlanSearch, AnOptionThatWouldTouchTheStaticNextDoorIsLeftOut)
{
    // Two A320 need 34 m: at 30 m they would touch, at 40 m they do not.
    for (const auto& [metres, planned] : {std::pair{30.0, false}, std::pair{40.0, true}}) {
        SCOPED_TRACE(metres);
        statics.clear();
        parkingPlan.clear();
        // The stands come before the option and the static, because both helpers look the stand
        // up.
        twoStandsApart(metres);
        addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {20}));
        staticInSim(2, "DLH", "A320", "DLH9ZZ*", {2, 18});
        fill(1);
        EXPECT_EQ(parkingPlan.size(), planned ? 1U : 0U);
    }
}

// A learnt static keeps its own option of several usable ones.
TEST_F(PlanSearch, ALearntStaticOnTheStandKeepsItsOwnOptionFirst)
{
    standsInARow(1);
    addOption(1, learnt("DLH", "A320", "DLH4AB", 2, {20}));
    addOption(1, learnt("EZY", "A319", "EZY12", 2, {20}));
    addOption(1, learnt("KLM", "B738", "KLM7", 2, {20}));
    // Its option is the second of three that fit equally well, so simply taking the first or the
    // last one would fail.
    staticInSim(1, "EZY", "A319", "EZY12*", {2, 18});
    // Repeated because one hit could be luck: a random pick among three would be right 20 times
    // running only once in 3^20, about 3.5 billion.
    for (int round = 0; round < 20; ++round) {
        parkingPlan.clear();
        fill(1);
        ASSERT_EQ(parkingPlan.size(), 1U);
        EXPECT_EQ(parkingPlan[0].callsign, "EZY12") << round;
    }
}

// Whether the aircraft stays into the next half hour, also across midnight,
// where an option of the next day with slot 0 tells.
TEST_F(PlanSearch, StaysNextLooksIntoTheNextHalfHourAlsoAcrossMidnight)
{
    struct Case {
        const char* name;
        hh now;
        std::vector<std::pair<int, std::vector<int>>> options; // day, slots; the first is searched
        const char* coupled;
        bool staysNext;
    };
    // Slot 47 is the last of a day, so the next half hour is slot 0 of the following day, and day
    // 7 is followed by day 1. At midnight the next day's option must hold slot 0 itself; {3, {1}}
    // starts half an hour too late. Without a coupled callsign the aircraft stays even though slot
    // 21 is not set.
    const Case cases[] = {
        {"noCoupledCallsign", {2, 20}, {{2, {20}}}, "", true},
        {"sameDayNextSlotSet", {2, 20}, {{2, {20, 21}}}, "DLH5CD", true},
        {"sameDayNextSlotFree", {2, 20}, {{2, {20}}}, "DLH5CD", false},
        {"midnightNextDayFromSlotZero", {2, 47}, {{2, {47}}, {3, {0, 1}}}, "DLH5CD", true},
        {"midnightNextDayLater", {2, 47}, {{2, {47}}, {3, {1}}}, "DLH5CD", false},
        {"midnightNoNextDay", {2, 47}, {{2, {47}}}, "DLH5CD", false},
        {"sundayIntoMonday", {7, 47}, {{7, {47}}, {1, {0}}}, "DLH5CD", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standsInARow(1);
        parkingPlan.clear();
        currentHh = c.now;
        // The options share callsign and coupled callsign and differ in day and slots, so the one
        // for the next day is recognised as the same aircraft.
        for (const auto& [day, slots] : c.options)
            addOption(1, learnt("DLH", "A320", "DLH4AB", day, slots, c.coupled));
        fill(1);
        ASSERT_EQ(parkingPlan.size(), 1U);
        EXPECT_EQ(parkingPlan[0].staysNext, c.staysNext);
    }
}

class PtPlan : public StaticParkingTest {
protected:
    void SetUp() override
    {
        StaticParkingTest::SetUp();
        standsInARow(4);
        // These tests call the planning of the parked traffic directly, without a search before
        // it, so the marks are started here.
        gf_startPlanMarks();
    }
    // A parked-traffic static still on its way into the simulator, its creation queued.
    static AiAircraft& comingStatic(int standId, const std::string& airline, const std::string& callsign)
    {
        AiAircraft& coming = staticInSim(standId, airline, "B738", callsign, {2, 20}, true);
        coming.simState = SimState::Creating;
        // No object id yet: there is nothing in the simulator that could be removed by its id.
        coming.objectId = 0;
        CreationRequest queued;
        queued.callsign = callsign;
        // The request carries the callsign and hex id of the static, which ties the two together.
        queued.hexId = static_cast<std::int32_t>(coming.hexId);
        staticCreationRequests.push_back(queued);
        return coming;
    }
};

// Of five records one is planned. RYR1 is flying, KLM3 finds stand 2 already taken by KLM2, DLH4
// lies on the reserved stand 3, and the record on stand 4 has no callsign.
TEST_F(PtPlan, RecordsFlyingLiveOnReservedOrPlannedStandsAreLeftOut)
{
    stands[2].reserved = true;
    liveTrafficCallsigns = {"RYR1_"};
    trafficClient.parkedRecords = {parkedOn(1, 20001, "RYR1", "B738", 0), parkedOn(2, 20002, "KLM2", "B738", 1),
                                   parkedOn(2, 20003, "KLM3", "B738", 2), parkedOn(3, 20004, "DLH4", "A320", 0),
                                   parkedOn(4, 20005, "", "A320", 0)};
    lf_planParkedTraffic();
    ASSERT_EQ(parkingPlan.size(), 1U);
    const ParkingPlanEntry& e = parkingPlan[0];
    EXPECT_EQ(e.callsign, "KLM2");
    EXPECT_EQ(e.airline, "KLM") << "from the callsign";
    EXPECT_EQ(e.sourceId, 20002);
    EXPECT_EQ(e.age, 1);
    EXPECT_TRUE(e.fromPt);
    EXPECT_TRUE(e.staysNext);
    EXPECT_TRUE(stands[1].planned);
    EXPECT_FALSE(logHas("could not find a stand")) << "the reserved stand is no missing one";
}

TEST_F(PtPlan, ARecordWithoutAStandIsLogged)
{
    ParkedRecord far = parkedOn(1, 0x4ca2f1, "RYR42TZ", "B738", 0);
    // 0.01 degrees of latitude is about 1.1 km, while the four stands span 300 m, so the record is
    // off them all. It still carries the name S1, which shows in the log but does not place it.
    far.lat += 0.01;
    trafficClient.parkedRecords = {far};
    lf_planParkedTraffic();
    EXPECT_TRUE(parkingPlan.empty());
    EXPECT_TRUE(logHas("[S1        :   4ca2f1 RYR42TZ               ===> could not find a stand for PT's")) << logText();
}

TEST_F(PtPlan, WithParkTrafficOnlyRecordsArePlannedBeyondTheWantedNumber)
{
    parkingPercentagePar.value = 30; // one of four wanted
    trafficClient.parkedRecords = {parkedOn(1, 20001, "RYR1", "B738", 0), parkedOn(2, 20002, "KLM2", "B738", 1)};
    lf_planParkedTraffic();
    EXPECT_EQ(parkingPlan.size(), 1U);
    // Marks and plan are both reset, otherwise the stand planned in the first half would still
    // count as taken.
    gf_startPlanMarks();
    parkingPlan.clear();
    rtParkTrafficOnlyPar.value = true;
    lf_planParkedTraffic();
    EXPECT_EQ(parkingPlan.size(), 2U);
}

// Now is slot 20. KLM7 parked at slot 19, after the record's slot 18, and keeps stand 1; KLM8
// parked at slot 18 as well, and a tie goes to the record.
TEST_F(PtPlan, AStaticOfOtherParkedTrafficParkedLaterKeepsItsStandOneParkedAsEarlyGivesWay)
{
    // The record parked two half hours ago (day 2, slot 18).
    AiAircraft& later = staticInSim(1, "KLM", "B738", "KLM7*", {2, 19}, true);
    later.planId = 30007;
    AiAircraft& same = staticInSim(2, "KLM", "B738", "KLM8*", {2, 18}, true);
    same.planId = 30008;
    trafficClient.parkedRecords = {parkedOn(1, 20001, "RYR1", "B738", 2), parkedOn(2, 20002, "RYR2", "B738", 2)};
    lf_planParkedTraffic();

    ASSERT_EQ(parkingPlan.size(), 2U);
    EXPECT_EQ(parkingPlan[0].callsign, "KLM7") << "planned again for itself";
    EXPECT_EQ(parkingPlan[0].age, 1);
    // The entry points to the static's own plan id, not to record 20001, which is left out.
    EXPECT_EQ(parkingPlan[0].sourceId, 30007);
    EXPECT_EQ(parkingPlan[1].callsign, "RYR2");
    EXPECT_EQ(statics[0].simState, SimState::InSim);
    EXPECT_EQ(statics[1].simState, SimState::Removing);
    ASSERT_EQ(staticsToRemove.size(), 1U);
    EXPECT_EQ(staticsToRemove[0].callsign, "KLM8*");
    EXPECT_EQ(objectIdsToRemove.size(), 1U) << "it leaves through the one removal path";
}

// The static is parked at slot 20, later than the record's slot 18, which would let one already in
// the simulator keep its stand. Still being created, it gives way: its queued request is dropped
// and it is marked for erasing, as it has no object to remove.
TEST_F(PtPlan, AParkedTrafficStaticStillOnItsWayIsRemovedNotLeftBesideTheRecord)
{
    comingStatic(1, "KLM", "KLM7*");

    trafficClient.parkedRecords = {parkedOn(1, 20001, "RYR1", "B738", 2)};
    lf_planParkedTraffic();
    ASSERT_EQ(parkingPlan.size(), 1U);
    EXPECT_EQ(parkingPlan[0].callsign, "RYR1");
    EXPECT_TRUE(staticCreationRequests.empty()) << "its creation never reaches the simulator";
    EXPECT_TRUE(statics[0].erase);
}

// The record's own aircraft on its way into the simulator is left to the
// renewal: neither removed nor created again.
TEST_F(PtPlan, TheRecordsOwnStaticStillOnItsWayIsLeftAsItIs)
{
    // The static's callsign is the record's plus the marker, which makes it the same aircraft and
    // not other traffic on the stand.
    comingStatic(1, "RYR", "RYR1*");

    trafficClient.parkedRecords = {parkedOn(1, 20001, "RYR1", "B738", 2)};
    lf_planParkedTraffic();
    EXPECT_EQ(staticCreationRequests.size(), 1U) << "its creation goes on";
    EXPECT_FALSE(statics[0].erase);
    EXPECT_EQ(statics[0].simState, SimState::Creating);
    EXPECT_TRUE(objectIdsToRemove.empty());
}

// Each record shares just one thing with the live aircraft: the first its registration, the second
// its hex id, the third its callsign. Any one of them is enough to leave the record out.
TEST_F(PtPlan, TheRecordOfALiveAircraftIsLeftOut)
{
    Act live = actOf({.hexId = 0x3c1111, .callsign = "DLH4AB", .registration = "D-AIZA"});
    acts.push_back(live);
    ParkedRecord byRegistration = parkedOn(1, 20001, "DLH9", "A320", 0);
    byRegistration.registration = "D-AIZA";
    trafficClient.parkedRecords = {byRegistration, parkedOn(2, 0x3c1111, "DLH8", "A320", 0),
                                   parkedOn(3, 20003, "DLH4AB", "A320", 0)};
    lf_planParkedTraffic();
    EXPECT_TRUE(parkingPlan.empty());
}

} // namespace
} // namespace apv::test
