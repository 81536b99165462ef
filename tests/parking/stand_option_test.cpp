/*
 * Checks the functions that keep and search the option list of a stand: adding and updating
 * options, asking whether a half hour is free, matching an aircraft, and looking for a
 * registration or a used slot near a given time. Options carry a day from 1 to 7 and a set of half
 * hours from 0 to 47, and an id of 0 marks one as disabled. Most checks run through small tables
 * of cases. The functions differ on a half hour of 48: some throw, while others write a warning to
 * the log and report failure.
 */
#include "records/stand_option.h"

#include "parking_fixture.h"
#include "support/read_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace apv {
namespace {

using test::optionAt;

AircraftBase aircraft(const std::string& airline, const std::string& type)
{
    AircraftBase a;
    a.airline = airline;
    a.type = type;
    return a;
}

// Keeps list order and includes disabled options as 0, so a comparison shows which options were
// dropped as well as how the new one was numbered.
std::vector<std::int32_t> ids(const StandOptions& options)
{
    std::vector<std::int32_t> out;
    for (const StandOption& o : options)
        out.push_back(o.id);
    return out;
}

struct AddCase {
    const char* name;
    StandOptions before;
    std::int32_t newId;
    // The ids of the whole list after the call, with the new option last.
    std::vector<std::int32_t> idsAfter;
};

// Disabled options at the end of the list are removed before the new one gets the last remaining
// id plus one. With ids 4, 0, 0 the zeros go and the new option becomes 5; with zeros alone the
// list empties and numbering starts at 1. A refused option counts as a normal one here, so 2, 3 is
// followed by 4.
TEST(AddOption, NumbersAfterTheLastEnabledOptionAndKeepsRefusedOnes)
{
    StandOption refused = optionAt(3, 1, {4});
    refused.refused = true;
    const AddCase cases[] = {
        {"empty list", {}, 1, {1}},
        {"two disabled after id 4", {optionAt(4, 1, {1}), optionAt(0, 1, {2}), optionAt(0, 1, {3})}, 5, {4, 5}},
        {"disabled only", {optionAt(0, 1, {1}), optionAt(0, 2, {1})}, 1, {1}},
        {"a refused option keeps its place and number", {optionAt(2, 1, {1}), refused}, 4, {2, 3, 4}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        // gf_addOption changes the list it is given, so it works on a copy of the case.
        StandOptions options = c.before;
        EXPECT_EQ(gf_addOption(options, aircraft("DLH", "A20N"), false, hh{3, 17}, "DLH4AB", ""), c.newId);
        EXPECT_EQ(ids(options), c.idsAfter);
    }
}

TEST(AddOption, StoresTheCallsignWithoutItsUnderscoreAndTheHalfHourOfTheDay)
{
    StandOptions options;
    gf_addOption(options, aircraft("DLH", "A20N"), true, hh{3, 17}, "DLH4AB_", "");
    const StandOption& o = options.back();
    EXPECT_EQ(o.callsign, "DLH4AB");
    EXPECT_EQ(o.coupledCallsign, "");
    EXPECT_EQ(o.day, 3);
    // Slot 17 is the half hour from 08:30, and a new option starts with that slot alone.
    EXPECT_EQ(o.halfHours, HalfHourSet().set(17));
    EXPECT_TRUE(o.learned);
    EXPECT_TRUE(o.soft);
    EXPECT_EQ(o.airline, "DLH");
    EXPECT_EQ(o.type, "A20N");
    // The last valid slot is 47, so 48 throws, unlike in gf_updateOption, which catches the same
    // mistake.
    EXPECT_THROW(gf_addOption(options, aircraft("DLH", "A20N"), false, hh{3, 48}, "X", ""), std::out_of_range);
}

TEST(AddOption, TakesAirlineAndTypeOfAKnownRegistrationWithItsOperator)
{
    // The key has a dash while the first call below passes DAIRA without one. The record must be
    // found all the same, and the option keeps the spelling it was given.
    dbaseRecords["D-AIRA"] = DbaseRecord{"DLH", "A321", "CLH", false};
    dbaseRecords["G-EUPT"] = DbaseRecord{"BAW", "A319", "", false};
    StandOptions options;
    gf_addOption(options, aircraft("XXX", "B738"), false, hh{1, 0}, "CLH1", "DAIRA");
    gf_addOption(options, aircraft("XXX", "B738"), false, hh{1, 0}, "BAW1", "G-EUPT");
    gf_addOption(options, aircraft("XXX", "B738"), false, hh{1, 0}, "ABC1", "N12345");
    // The operator CLH goes before the record's airline DLH. G-EUPT has an empty operator and
    // falls back to BAW, and the unknown N12345 keeps the airline and type of the aircraft passed
    // in.
    EXPECT_EQ(options[0].airline, "CLH");
    EXPECT_EQ(options[0].type, "A321");
    EXPECT_EQ(options[0].registration, "DAIRA");
    EXPECT_EQ(options[1].airline, "BAW");
    EXPECT_EQ(options[2].airline, "XXX");
    EXPECT_EQ(options[2].type, "B738");
}

TEST(UpdateOption, KeepsTheFirstCallsignAndTheLatestOtherOne)
{
    StandOptions options{optionAt(0, 2, {}), optionAt(1, 2, {10})};
    // The first A becomes the callsign and the second changes nothing. B is stored as the coupled
    // callsign and then replaced by C. Slot 11 is set four times, which leaves the set the same as
    // setting it once.
    for (const char* cs : {"A", "A", "B", "C"})
        ASSERT_TRUE(gf_updateOption(options, hh{2, 11}, 1, cs));
    EXPECT_EQ(options[1].callsign, "A");
    EXPECT_EQ(options[1].coupledCallsign, "C");
    EXPECT_EQ(options[1].halfHours, HalfHourSet().set(10).set(11));
    // The list does hold an option with id 0, so this fails because the option is disabled,
    // whereas id 7 below is simply not there.
    EXPECT_FALSE(gf_updateOption(options, hh{2, 11}, 0, "A")) << "a disabled option is never the one";
    EXPECT_FALSE(gf_updateOption(options, hh{2, 11}, 7, "A"));
}

TEST(UpdateOption, ABadHalfHourIsAWarningNotAnException)
{
    // The folder has to be set up before the log is opened, as Log.txt is expected inside it.
    test::TempDir dir;
    gf_openLog();
    StandOptions options{optionAt(1, 2, {10})};
    EXPECT_FALSE(gf_updateOption(options, hh{2, 48}, 1, "A"));
    // Closed before the file is read, so that buffered lines are in it.
    gf_closeLog();
    EXPECT_NE(test::readFile(dir / "Log.txt").find("===> Update Option exception day=2 hh=48 invalid bitset position"),
              std::string::npos);
}

struct FreeCase {
    const char* name;
    StandOptions options;
    bool free;
};

// Soft and real options block a half hour alike; just the id, the day and the slot count.
TEST(HhFreeInOptions, AnyEnabledOptionOfTheDayTakesTheHalfHour)
{
    const FreeCase cases[] = {
        {"no options", {}, true},
        {"a soft option of the day", {optionAt(1, 4, {20}, "", true)}, false},
        {"a real option of the day", {optionAt(1, 4, {20})}, false},
        {"only a disabled option has it", {optionAt(0, 4, {20})}, true},
        {"another day", {optionAt(1, 5, {20})}, true},
        {"another half hour", {optionAt(1, 4, {21})}, true},
    };
    for (const FreeCase& c : cases)
        EXPECT_EQ(gf_hhFreeInOptions(c.options, hh{4, 20}), c.free) << c.name;
    // Even an empty list throws for slot 48, so the slot is checked whether or not there is an
    // option to compare it with.
    EXPECT_THROW(gf_hhFreeInOptions({}, hh{4, 48}), std::out_of_range);
}

TEST(AnyOptionMatches, ByCallsignCoupledCallsignOrAirlineAndType)
{
    StandOption real = optionAt(1, 1, {1});
    real.callsign = "BAW1";
    real.coupledCallsign = "BAW2";
    real.airline = "BAW";
    real.type = "A319";
    StandOption soft = real;
    soft.soft = true;
    StandOption disabled = real;
    disabled.id = 0;
    // Neither airline nor type fits the options, so the checks that use this aircraft can succeed
    // through a callsign alone.
    const AircraftBase other = aircraft("DLH", "A20N");
    EXPECT_TRUE(gf_anyOptionMatches({real}, "BAW1", other));
    EXPECT_TRUE(gf_anyOptionMatches({real}, "BAW2", other));
    EXPECT_TRUE(gf_anyOptionMatches({real}, "XYZ9", aircraft("BAW", "A319")));
    EXPECT_FALSE(gf_anyOptionMatches({real}, "XYZ9", aircraft("BAW", "A320")));
    // An empty callsign matches nothing, even though airline and type fit.
    EXPECT_FALSE(gf_anyOptionMatches({real}, "", aircraft("BAW", "A319")));
    // Both options carry the right callsign and are passed over because one is soft and the other
    // disabled.
    EXPECT_FALSE(gf_anyOptionMatches({soft, disabled}, "BAW1", other));
}

struct FindCase {
    const char* name;
    StandOption option;
    std::int32_t day;
    std::int32_t halfHour;
    bool found;
};

// Day 1 is Monday, day 7 Sunday; the slot before 0 is 47 of the day before.
TEST(FindOptionByRegistration, LooksAtTheHalfHourAndItsNeighboursAcrossMidnight)
{
    // The neighbours wrap with the day: slot 0 of day 3 looks back at slot 47 of day 2, and slot 0
    // of day 1 at slot 47 of day 7. The cases that must not match guard against wrapping the slot
    // while keeping the day, or stepping the day the wrong way.
    const std::string reg = "G-EUPT";
    const FindCase cases[] = {
        {"the half hour itself", optionAt(1, 3, {20}, reg), 3, 20, true},
        {"the one before", optionAt(1, 3, {19}, reg), 3, 20, true},
        {"the one after", optionAt(1, 3, {21}, reg), 3, 20, true},
        {"two away", optionAt(1, 3, {22}, reg), 3, 20, false},
        {"another day", optionAt(1, 4, {20}, reg), 3, 20, false},
        {"00:00 finds 23:30 of the evening before", optionAt(1, 2, {47}, reg), 3, 0, true},
        {"00:00 does not find 23:30 of the same day", optionAt(1, 3, {47}, reg), 3, 0, false},
        {"23:30 finds 00:00 of the next day", optionAt(1, 4, {0}, reg), 3, 47, true},
        {"23:30 does not find 00:00 of the same day", optionAt(1, 3, {0}, reg), 3, 47, false},
        {"Monday 00:00 finds Sunday 23:30", optionAt(1, 7, {47}, reg), 1, 0, true},
        {"Sunday 23:30 finds Monday 00:00", optionAt(1, 1, {0}, reg), 7, 47, true},
        {"Monday 00:00 does not find Tuesday 23:30", optionAt(1, 2, {47}, reg), 1, 0, false},
        {"a soft option", optionAt(1, 3, {20}, reg, true), 3, 20, false},
        {"a disabled option", optionAt(0, 3, {20}, reg), 3, 20, false},
        {"another registration", optionAt(1, 3, {20}, "G-EUPU"), 3, 20, false},
    };
    for (const FindCase& c : cases) {
        // Held in a variable so that the returned iterator and end() belong to the same living
        // list.
        const StandOptions options{c.option};
        EXPECT_EQ(gf_findOptionByRegistration(options, c.day, c.halfHour, reg) != options.end(), c.found) << c.name;
    }
    EXPECT_THROW(gf_findOptionByRegistration({}, 1, 48, reg), std::out_of_range);
}

struct RangeCase {
    const char* name;
    std::initializer_list<int> slots;
    int start;
    int offset;
    bool found;
    int out;
};

// The scan goes from start down to start minus offset, both included. From 3 with offset 10 it
// covers 3 to 0 and has 7 slots left for the day before, so out is 7. It is -1 when the range ends
// within the day or a set slot was found, and it is capped at 46.
TEST(TestRange, ScansDownAndTellsHowFarTheRangeReachesIntoTheDayBefore)
{
    const RangeCase cases[] = {
        {"3 down to 0, nothing set", {}, 3, 10, false, 7},
        {"3 down to 0, slot 0 set", {0}, 3, 10, true, -1},
        {"20 down to 15, nothing set", {14}, 20, 5, false, -1},
        {"20 down to 15, slot 15 set", {15}, 20, 5, true, -1},
        {"reach capped at 46", {}, 0, 60, false, 46},
        {"exactly to slot 0", {}, 5, 5, false, -1},
    };
    for (const RangeCase& c : cases) {
        StandOption o = optionAt(1, 1, c.slots);
        // A value the function never gives, so a call that leaves out untouched fails.
        int out = 99;
        EXPECT_EQ(testRange(o, c.start, c.offset, out), c.found) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
}

TEST(TestRange, AStartAbove47IsLoggedAndFails)
{
    test::TempDir dir;
    gf_openLog();
    int out = 5;
    // The bad start counts as nothing found, and out is set to -1, so a caller has no reach into
    // the day before to follow.
    EXPECT_FALSE(testRange(optionAt(1, 1, {}), 48, 2, out));
    EXPECT_EQ(out, -1);
    gf_closeLog();
    EXPECT_NE(test::readFile(dir / "Log.txt").find("===> exception invalid bitset position in testRange, start: 48, offset: 2"),
              std::string::npos);
}

} // namespace
} // namespace apv
