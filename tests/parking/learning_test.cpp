// Learning stand options from live traffic: real learning at arrival and
// departure with the gaps filled, soft learning of departures, the coupled
// callsigns and the static aircraft's parked time.
#include "parking/learning.h"

#include "foundation/settings.h"
#include "learning_fixture.h"
#include "parking/park_airports.h"
#include "parking/stand_updates.h"
#include "parking/static_parking.h"
#include "parking_fixture.h"
#include "records/engine_data.h"
#include "records/stand_option.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace apv {
namespace {

using test::actOf;
using test::placeStands;

// Days count from 1 for Monday to 7 for Sunday, which the midnight tests depend on. A slot is a
// half hour of the day from 0 to 47, so {tuesday, 20} is the half hour that begins at 10:00.
constexpr int tuesday = 2;

// The learning functions work on global records (stands, statics, recentLearning, the reserved
// stand and the update counters), so each test starts from reset ones and clears them again. Two
// empty stands lie at the park airport, and one default aircraft is taught to them.
class Learning : public test::ParkingFolder {
protected:
    void SetUp() override
    {
        ParkingFolder::SetUp();
        test::resetStandUpdates();
        parkAirport = Airport{"EDDF", "FRA", test::airportPoint.lat, test::airportPoint.lon, 364};
        reservedStand.clear();
        recentLearning.clear();
        // Ids start at 1 while the container starts at 0: stand id 1 in the calls below is
        // stands[0], A1.
        placeStands({{"A1", 0}, {"A2", 60}});
    }
    void TearDown() override
    {
        stands.clear();
        statics.clear();
        recentLearning.clear();
        parkAirport = Airport{};
        ParkingFolder::TearDown();
    }
    // Gives the half hours as a comma-separated list, so that one comparison also catches a slot
    // set by mistake.
    static std::string slots(const StandOption& o) { return lf_bitset2hours(o.halfHours); }
    // Looks the stand up afresh at each call, because placeStands clears the container and a
    // reference kept across it would dangle.
    Stand& a1() { return stands[0]; }

    // Its registration is D-AIZA, the same as in the options the tests place by hand, and this is
    // how learning finds them as belonging to this aircraft.
    Act act = actOf({});
};

TEST_F(Learning, AnArrivalAddsAnOptionAndTheDepartureFillsTheHalfHoursBetween)
{
    // Both flags are false for an arrival and true for a departure. The arrival sets its own slot
    // and leaves an entry in realMemory under the aircraft's hex id.
    ASSERT_TRUE(gf_addRealOption(1, act, false, {tuesday, 20}, false));
    ASSERT_EQ(a1().options.size(), 1u);
    const StandOption& option = a1().options[0];
    EXPECT_TRUE(option.learned);
    EXPECT_FALSE(option.soft);
    EXPECT_EQ(option.day, tuesday);
    EXPECT_EQ(slots(option), "20");
    EXPECT_EQ(option.callsign, "DLH123");
    ASSERT_EQ(a1().realMemory.count(static_cast<int>(act.hexId)), 1u);
    EXPECT_EQ(a1().realMemory.at(static_cast<int>(act.hexId)).at, (hh{tuesday, 20}));
    EXPECT_EQ(standUpdates, 1);

    // The departure takes the remembered arrival at 20, fills 21 and 22 up to its own 23 and
    // removes the memory entry. The whole fill counts as one update.
    ASSERT_TRUE(gf_addRealOption(1, act, true, {tuesday, 23}, true));
    EXPECT_EQ(slots(a1().options[0]), "20,21,22,23");
    EXPECT_EQ(a1().realMemory.count(static_cast<int>(act.hexId)), 0u);
    EXPECT_EQ(standUpdates, 2);
    EXPECT_EQ(mainWindow.parkingUpdates, 2);
}

TEST_F(Learning, OnlyShortGapsAreFilled)
{
    gf_addRealOption(1, act, false, {tuesday, 20}, false);
    // The stay from 20 to 27 is too long to fill, but 27 itself is new, so the call still returns
    // true.
    ASSERT_TRUE(gf_addRealOption(1, act, true, {tuesday, 27}, true));
    EXPECT_EQ(slots(a1().options[0]), "20,27");
}

TEST_F(Learning, WhatTheStandFileBroughtIsNeverChangedAndWhatIsKnownCountsNothing)
{
    StandOption stock = test::optionAt(1, tuesday, {8}, "D-AIZA");
    // An option not marked as learned came with the stand file. It matches the aircraft, so no
    // second option is added beside it, and slot 20 isn't added to it either.
    stock.learned = false;
    a1().options.push_back(stock);
    EXPECT_FALSE(gf_addRealOption(1, act, false, {tuesday, 20}, false));
    EXPECT_EQ(slots(a1().options[0]), "8");
    EXPECT_EQ(a1().options.size(), 1u);

    // A learnt option that has the half hour already: no update, the memory goes.
    a1().options[0].learned = true;
    a1().options[0].halfHours.set(10);
    // Puts an arrival at slot 9 into the memory by hand, so that the next call is a departure that
    // has something to forget although it learns nothing.
    a1().realMemory[static_cast<int>(act.hexId)] = {{tuesday, 9}, 1};
    EXPECT_FALSE(gf_addRealOption(1, act, true, {tuesday, 10}, true));
    EXPECT_EQ(a1().realMemory.count(static_cast<int>(act.hexId)), 0u);
    EXPECT_EQ(standUpdates, 0);
}

TEST_F(Learning, NothingIsLearntWithoutIdentityOnAnUnknownOrTheReservedStand)
{
    Act anonymous = act;
    // The callsign is still there: without a registration it isn't enough to learn from.
    anonymous.registration.clear();
    EXPECT_FALSE(gf_addRealOption(1, anonymous, false, {tuesday, 20}, false));
    EXPECT_FALSE(gf_addRealOption(9, act, false, {tuesday, 20}, false));
    // The reserved stand is refused in two ways, by its name here and by the stand's own flag
    // below. The name is cleared in between so that the flag alone has to cause the last refusal.
    reservedStand = "A1";
    EXPECT_FALSE(gf_addRealOption(1, act, false, {tuesday, 20}, false));
    EXPECT_FALSE(lf_addSoftOption(1, act, false, {tuesday, 20}));
    reservedStand.clear();
    a1().reserved = true;
    EXPECT_FALSE(gf_addRealOption(1, act, false, {tuesday, 20}, false));
    EXPECT_TRUE(a1().options.empty());
    EXPECT_EQ(standUpdates, 0);
}

// From the second visit on the arrival's option exists already: the arrival
// must still be remembered, or the half hours up to the departure stay empty.
TEST_F(Learning, ASecondWeeksVisitIsFilledFromItsArrival)
{
    gf_addRealOption(1, act, false, {tuesday, 20}, false);
    gf_addRealOption(1, act, true, {tuesday, 23}, true);
    // Slot 24 is new, so this arrival extends the option of the first visit and is remembered; the
    // departure at 27 then fills 25 and 26.
    ASSERT_TRUE(gf_addRealOption(1, act, false, {tuesday, 24}, false));
    ASSERT_TRUE(gf_addRealOption(1, act, true, {tuesday, 27}, true));
    EXPECT_EQ(slots(a1().options[0]), "20,21,22,23,24,25,26,27");
    EXPECT_EQ(a1().options.size(), 1u);

    // An arrival in a half hour learnt before is remembered too.
    ASSERT_FALSE(gf_addRealOption(1, act, false, {tuesday, 27}, false));
    // Slot 28 can only come from the remembered arrival at 27, even though that call returned
    // false.
    ASSERT_TRUE(gf_addRealOption(1, act, true, {tuesday, 29}, true));
    EXPECT_EQ(slots(a1().options[0]), "20,21,22,23,24,25,26,27,28,29");
    // Too long a stay (9 half hours) fills nothing.
    ASSERT_TRUE(gf_addRealOption(1, act, false, {tuesday, 31}, false));
    ASSERT_TRUE(gf_addRealOption(1, act, true, {tuesday, 40}, true));
    EXPECT_EQ(slots(a1().options[0]), "20,21,22,23,24,25,26,27,28,29,31,40");
}

// Across midnight the half hours of the day before go to that day's option,
// and no second option of the new day is made.
TEST_F(Learning, AStayAcrossMidnightFillsEachDaysOwnOption)
{
    // Tuesday's option exists beforehand and is therefore options[0]; the one made for Monday
    // follows as options[1].
    StandOption tuesdays = test::optionAt(1, tuesday, {30}, "D-AIZA");
    tuesdays.learned = true;
    a1().options.push_back(tuesdays);
    ASSERT_TRUE(gf_addRealOption(1, act, false, {1, 46}, false));
    // From Monday 46 to Tuesday 1 is three half hours across midnight: 47 goes to Monday's option,
    // 0 and 1 to Tuesday's.
    ASSERT_TRUE(gf_addRealOption(1, act, true, {tuesday, 1}, true));
    ASSERT_EQ(a1().options.size(), 2u);
    const StandOption& monday = a1().options[1];
    EXPECT_EQ(monday.day, 1);
    EXPECT_EQ(slots(monday), "46,47");
    EXPECT_EQ(slots(a1().options[0]), "0,1,30");

    // Sunday into Monday as well.
    placeStands({{"A1", 0}});
    StandOption mondays = test::optionAt(1, 1, {30}, "D-AIZA");
    mondays.learned = true;
    a1().options.push_back(mondays);
    // Day 7 is followed by day 1, so the stay from Sunday 47 to Monday 2 must put 0, 1 and 2 into
    // Monday's option.
    gf_addRealOption(1, act, false, {7, 47}, false);
    gf_addRealOption(1, act, true, {1, 2}, true);
    EXPECT_EQ(slots(a1().options[0]), "0,1,2,30");
    EXPECT_EQ(slots(a1().options[1]), "47");
}

TEST_F(Learning, SoftLearningWaitsThreeHalfHoursForTheSameAircraft)
{
    EXPECT_TRUE(lf_softLearningDue({3, 10}, 77, false));
    EXPECT_FALSE(lf_softLearningDue({3, 10}, 77, false));
    EXPECT_FALSE(lf_softLearningDue({3, 12}, 77, false));
    // With the flag set the wait is skipped and starts again from 11. That is why 13, three after
    // the first 10, is still refused and 14 is the next one due. The refusal at 13 doesn't restart
    // the wait.
    EXPECT_TRUE(lf_softLearningDue({3, 11}, 77, true));
    EXPECT_FALSE(lf_softLearningDue({3, 13}, 77, false));
    EXPECT_TRUE(lf_softLearningDue({3, 14}, 77, false));
    // Half hours wrap at midnight.
    EXPECT_TRUE(lf_softLearningDue({3, 47}, 78, false));
    EXPECT_FALSE(lf_softLearningDue({4, 1}, 78, false));
    EXPECT_TRUE(lf_softLearningDue({4, 2}, 78, false));
}

// Soft learning needs both the user's setting and the airport's permission, and takes its time
// from currentHh. All three are set here so that a test can switch off one condition at a time.
class SoftLearning : public Learning {
protected:
    void SetUp() override
    {
        Learning::SetUp();
        learnSoftPar.value = true;
        softLearningAllowed = true;
        currentHh = hh{tuesday, 30};
    }
};

TEST_F(SoftLearning, ADepartureNearTheAirportWithoutAStandIsGuessedOnAFreeStand)
{
    gf_learnSoftStand(act, true);
    const auto soft = [](const Stand& s) {
        return std::count_if(s.options.begin(), s.options.end(), [](const StandOption& o) { return o.soft; });
    };
    // Which of the two free stands is guessed is left open; only one of them may receive the
    // option.
    ASSERT_EQ(soft(stands[0]) + soft(stands[1]), 1);
    const Stand& chosen = soft(stands[0]) == 1 ? stands[0] : stands[1];
    EXPECT_EQ(slots(chosen.options[0]), "30");
    EXPECT_TRUE(chosen.options[0].learned);
    EXPECT_EQ(recentLearning.size(), 1u);
    EXPECT_EQ(standUpdates, 1);

    // Seen again half an hour later: its stand is known from the soft memory.
    currentHh = hh{tuesday, 31};
    gf_learnSoftStand(act, true);
    // The second sighting must extend the option on the stand guessed before, not make a guess on
    // the other one.
    EXPECT_EQ(slots(chosen.options[0]), "30,31");
    EXPECT_EQ(standUpdates, 2);
}

TEST_F(SoftLearning, DoesNothingWhenSwitchedOffFarAwayOrAtAStand)
{
    const auto nothingLearnt = [&] {
        return std::all_of(stands.begin(), stands.end(), [](const Stand& s) { return s.options.empty(); });
    };
    learnSoftPar.value = false;
    gf_learnSoftStand(act, true);
    EXPECT_TRUE(nothingLearnt());
    learnSoftPar.value = true;
    softLearningAllowed = false;
    gf_learnSoftStand(act, true);
    EXPECT_TRUE(nothingLearnt());
    softLearningAllowed = true;

    // Six nautical miles from the airport. This aircraft, the one at a stand and the high one each
    // fail one condition, and the single check after them covers all three.
    Act far = actOf({}, test::offsetMetres(test::airportPoint, 6 * 1852));
    gf_learnSoftStand(far, true);
    Act atStand = act;
    atStand.standId = 2;
    gf_learnSoftStand(atStand, true);
    Act high = act;
    high.heightAboveGround = 3000;
    gf_learnSoftStand(high, false);
    EXPECT_TRUE(nothingLearnt());

    // Known by a real option around this half hour: nothing to guess.
    a1().options.push_back(test::optionAt(1, tuesday, {31}, "D-AIZA"));
    gf_learnSoftStand(act, true);
    EXPECT_EQ(a1().options.size(), 1u);
    EXPECT_TRUE(stands[1].options.empty());
    EXPECT_EQ(standUpdates, 0);
}

// The memories, the recent learnings and the soft options must not grow with
// every aircraft that ever came by.
TEST_F(SoftLearning, WhatIsRememberedStaysBoundedOverAWeekOfTraffic)
{
    // A single stand has to take all the traffic, 20 aircraft in each of 336 half hours, 6720 in
    // all.
    placeStands({{"A1", 0, 30}});
    std::uint32_t hexId = 0x400000;
    for (int day = 1; day <= 7; ++day)
        for (int slot = 0; slot < 48; ++slot)
            for (int n = 0; n < 20; ++n) {
                Act departing = actOf({.hexId = ++hexId, .callsign = fmt::format("TST{}", hexId),
                                       .registration = fmt::format("D-{:X}", hexId)});
                lf_addSoftOption(1, departing, true, {day, slot});
                Act arriving = departing;
                // The changed registration keeps the arrival from matching the soft option its
                // departure has just made.
                arriving.registration += "A";
                gf_addRealOption(1, arriving, false, {day, slot}, false);
                gf_noteRecentLearning(hexId, slot);
            }
    const Stand& stand = stands[0];
    // Room for the 20 aircraft of the present half hour and of each one the memory reaches back.
    EXPECT_LE(stand.softMemory.size(), 20u * (learnMemoryHalfHours + 1));
    EXPECT_LE(stand.realMemory.size(), 20u * (learnMemoryHalfHours + 1));
    EXPECT_LE(recentLearning.size(), recentLearningRoom);
    for (int day = 1; day <= 7; ++day)
        EXPECT_EQ(std::count_if(stand.options.begin(), stand.options.end(),
                                [&](const StandOption& o) { return o.soft && o.day == day; }),
                  static_cast<std::ptrdiff_t>(maxSoftOptionsPerDay));
}

TEST_F(Learning, CoupledCallsignsAreFoundAroundThePresentHalfHour)
{
    // Replaces the option each time, so that a case can't find the pair through the slot of the
    // case before.
    const auto withOption = [&](int slot) {
        a1().options.clear();
        StandOption o = test::optionAt(1, tuesday, {slot});
        o.airline = "DLH";
        o.callsign = "DLH400";
        o.coupledCallsign = "DLH401";
        a1().options.push_back(o);
    };
    // A Heavy searches 14 half hours to either side and a Large 10: from 5, slot 15 is found and
    // 16 is not. At 5 the Large's window reaches back before slot 0, and the option at 0 must
    // still be found.
    const struct {
        const char* name;
        std::int32_t category;
        int now;
        int optionSlot;
        bool found;
    } cases[] = {
        {"a Heavy looks 14 back", Heavy, 30, 16, true},   {"not 15", Heavy, 30, 15, false},
        {"a Heavy looks 14 ahead", Heavy, 30, 44, true},  {"not 15 ahead", Heavy, 30, 45, false},
        {"a Large near midnight", Large, 5, 0, true},     {"a Large 10 ahead", Large, 5, 15, true},
        {"a Large not 11 ahead", Large, 5, 16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        withOption(c.optionSlot);
        // The underscore at the end of the callsign must not prevent the match with DLH401.
        Act a = actOf({.callsign = "DLH401_", .category = c.category});
        lf_searchForCoupledCsAroundThisTime({tuesday, c.now}, a);
        EXPECT_EQ(a.callsign1, c.found ? "DLH400" : "");
        EXPECT_EQ(a.callsign2, c.found ? "DLH401" : "");
    }
    withOption(30);
    // Callsign and half hour fit, but the airline differs from the option's DLH, so no pair is
    // taken.
    Act other = actOf({.callsign = "DLH401", .airline = "CLH"});
    lf_searchForCoupledCsAroundThisTime({tuesday, 30}, other);
    EXPECT_EQ(other.callsign1, "");
}

TEST_F(Learning, TheWindowShowsTheAverageParkedTimeOfTheStatics)
{
    currentHh = hh{tuesday, 30};
    mainWindow.averageFitStatic = 5;
    // Without statics the average is 0 and the window's fit value becomes -1.
    EXPECT_EQ(gf_averageStaticParkedTime(true), 0);
    EXPECT_EQ(mainWindow.averageFitStatic, -1.0f);
    for (const auto& [state, parked] : {std::pair{SimState::InSim, hh{tuesday, 26}},
                                        std::pair{SimState::Removing, hh{tuesday, 30}},
                                        std::pair{SimState::Creating, hh{tuesday, 0}}}) {
        AiAircraft s;
        s.simState = state;
        s.parkedHh = parked;
        statics.push_back(s);
    }
    // The static in the simulator has been parked for 4 half hours and the one being removed for
    // 0, which gives 2. The one still being created is left out; its 30 half hours would raise the
    // average to 11.
    EXPECT_EQ(gf_averageStaticParkedTime(true), 2);
    EXPECT_FLOAT_EQ(mainWindow.averageFitStatic, 4.0f / 4 + 0.5f);
    weekPar.value = true;
    mainWindow.averageFitStatic = 7;
    // With weekPar on, the average is still returned, but the window's fit value stays as it was.
    EXPECT_EQ(gf_averageStaticParkedTime(true), 2);
    EXPECT_EQ(mainWindow.averageFitStatic, 7.0f);
    weekPar.value = false;
}

} // namespace
} // namespace apv
