/*
 * Checks the half-hour slots of the week: their packed word, the distances between them, stepping
 * back by an age, the day names and the slot of the current time. A slot is a day from 1 (Monday)
 * to 7 (Sunday) and a half hour from 0 to 47, which makes 336 a week. gf_hhDistance gives the same
 * number for either order of its arguments, while gf_halfHoursSince counts only forward in time.
 * gf_halfHoursBefore undoes that count, and the tests use this to check the two against each
 * other.
 */
#include "foundation/time_source.h"
#include "foundation/week_slot.h"
#include "log_capture.h"

#include <gtest/gtest.h>

using namespace apv;

namespace {
constexpr int Mon = 1, Tue = 2, Wed = 3, Sat = 6, Sun = 7;
}

TEST(WeekSlot, WordHoldsDayLowAndHalfHourHigh)
{
    EXPECT_EQ(gf_hhWord({3, 17}), 3u | (17ull << 32));
    EXPECT_EQ(gf_hhFromWord(3u | (17ull << 32)), (hh{3, 17}));
    EXPECT_EQ(gf_hhFromWord(gf_hhWord({7, 47})), (hh{7, 47}));

    // Slots compare by day first. Their packed words would not, since the half hour sits in the
    // high bits there: the word of {1, 47} is the larger one.
    EXPECT_LT((hh{1, 47}), (hh{2, 0}));
    EXPECT_LT((hh{2, 3}), (hh{2, 4}));

    currentHh = hh{5, 20};
    EXPECT_EQ(currentHh.load(), (hh{5, 20}));
    EXPECT_EQ(gf_hhText({3, 17}), "day=3 hh=17");
}

TEST(WeekSlot, DistanceWrapsOnlyFromSundayIntoMonday)
{
    struct Case {
        hh a, b;
        int distance;
    };
    // Sunday and Monday are joined across the week's end: from {Sun, 5} to {Mon, 10} is 43 + 10 =
    // 53. Any other pair takes the plain difference inside the week, so {Sat, 0} and {Mon, 0} are
    // 240 apart and not the 96 that lead over Sunday.
    for (const auto& c : {Case{{Sun, 47}, {Mon, 0}, 1}, Case{{Mon, 3}, {Mon, 3}, 0}, Case{{Wed, 10}, {Tue, 40}, 18},
                          Case{{Mon, 10}, {Sun, 5}, 53}, Case{{Tue, 0}, {Sun, 0}, 240},
                          Case{{Sat, 47}, {Sun, 0}, 1}, Case{{Mon, 0}, {Mon, 47}, 47},
                          Case{{Sat, 0}, {Mon, 0}, 240}, Case{{Sun, 0}, {Mon, 47}, 47 + 48}}) {
        EXPECT_EQ(gf_hhDistance(c.a, c.b), c.distance) << gf_hhText(c.a) << " " << gf_hhText(c.b);
        EXPECT_EQ(gf_hhDistance(c.b, c.a), c.distance) << gf_hhText(c.b) << " " << gf_hhText(c.a);
    }
}

TEST(WeekSlot, HalfHoursSinceCountsForwardThroughTheWholeWeek)
{
    struct Case {
        hh from, to;
        int since;
    };
    constexpr int Thu = 4, Fri = 5;
    // From {Sun, 40} to {Tue, 2} is 8 + 48 + 2 = 58, and the way back is the rest of the week, 336
    // - 58 = 278. An earlier slot on the same day counts as next week's, so {Mon, 20} to {Mon, 10}
    // gives 326.
    for (const auto& c : {Case{{Sun, 40}, {Tue, 2}, 58}, Case{{Tue, 2}, {Sun, 40}, 278}, Case{{Sun, 47}, {Mon, 0}, 1},
                          Case{{Mon, 0}, {Sun, 47}, 335}, Case{{Sat, 30}, {Mon, 5}, 18 + 48 + 5},
                          Case{{Mon, 5}, {Sat, 30}, 5 * 48 + 25}, Case{{Fri, 10}, {Wed, 10}, 5 * 48},
                          Case{{Wed, 10}, {Fri, 10}, 2 * 48}, Case{{Thu, 47}, {Fri, 0}, 1}, Case{{Fri, 0}, {Thu, 47}, 335},
                          Case{{Sun, 0}, {Sun, 0}, 0}, Case{{Mon, 20}, {Mon, 10}, 336 - 10},
                          Case{{Sat, 0}, {Mon, 0}, 96}, Case{{Mon, 0}, {Sat, 0}, 240}}) {
        EXPECT_EQ(gf_halfHoursSince(c.from, c.to), c.since) << gf_hhText(c.from) << " " << gf_hhText(c.to);
        EXPECT_EQ(gf_halfHoursBefore(c.to, c.since), c.from) << gf_hhText(c.to) << " back " << c.since;
    }
}

struct AgeCase {
    const char* name;
    hh now;
    int age;
    hh parked;
};

// Makes GoogleTest print the case name for a failing parameter in place of the bytes of the
// struct.
void PrintTo(const AgeCase& c, std::ostream* os) { *os << c.name; }

class HalfHoursBefore : public ::testing::TestWithParam<AgeCase> {};

TEST_P(HalfHoursBefore, IsAValidSlotOfTheWeek)
{
    const AgeCase& c = GetParam();
    EXPECT_EQ(gf_halfHoursBefore(c.now, c.age), c.parked);
}

// The age is held between 0 and 335: 400 back from {1, 0} acts like 335 and lands on {1, 1}, and
// -4 changes nothing. Counted from Monday 0, {4, 20} is slot 164, so 162 back is slot 2, {1, 2}.
// Day 0 is taken as Monday, so three back from {0, 2} wraps to {7, 47}.
INSTANTIATE_TEST_SUITE_P(
    Ages, HalfHoursBefore,
    ::testing::Values(AgeCase{"sameSlot", {3, 10}, 0, {3, 10}}, AgeCase{"acrossMidnightIntoSunday", {1, 1}, 3, {7, 46}},
                      AgeCase{"threeDaysBackAfterATimeShift", {4, 20}, 162, {1, 2}},
                      AgeCase{"aWholeWeekLessOne", {1, 0}, 335, {1, 1}},
                      AgeCase{"beyondTheWeekIsTheWeek", {1, 0}, 400, {1, 1}}, AgeCase{"negativeIsNow", {5, 7}, -4, {5, 7}},
                      AgeCase{"unreadableDayCountsAsMonday", {0, 2}, 3, {7, 47}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeekSlot, HalfHoursSinceAndBeforeAreInverse)
{
    EXPECT_EQ(gf_halfHoursSince({1, 2}, {4, 20}), 162);
    EXPECT_EQ(gf_halfHoursSince({7, 47}, {1, 0}), 1) << "Sunday before Monday";
    EXPECT_EQ(gf_halfHoursBefore({4, 20}, gf_halfHoursSince({1, 2}, {4, 20})), (hh{1, 2}));
    EXPECT_EQ(gf_halfHoursSince({0, 3}, {1, 5}), 2) << "an unreadable day counts as Monday";
}

TEST(WeekSlot, DayNames)
{
    // The index is the day number, so the entries at 0 and 8 stand for the days just outside the
    // valid range.
    const char* names[] = {"wrong day", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
                           "wrong day"};
    for (int day = 0; day <= 8; ++day)
        EXPECT_EQ(gf_dayName(day), names[day]) << day;
    EXPECT_EQ(gf_dayName(-1), "wrong day");
}

TEST(WeekSlot, DecodeDayIsExactAndLogsTheRest)
{
    test::LogCapture log;
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int day = 1; day <= 7; ++day)
        EXPECT_EQ(lf_decodeDay(days[day - 1]), day);
    EXPECT_EQ(lf_decodeDay("mon"), 0);
    EXPECT_EQ(lf_decodeDay("Monday"), 0);
    EXPECT_EQ(lf_decodeDay(""), 0);
    // Exactly three lines, in call order: the seven valid names must log nothing, and the empty
    // text leaves only the blanks at the end.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"lf_decodeDay ?  mon", "lf_decodeDay ?  Monday", "lf_decodeDay ?  "}));
}

TEST(WeekSlot, CurrentHhOfTheTimeSource)
{
    rtProfessional = true;
    timeShiftActive = true;
    latestTrafficTimestamp = 1'700'000'000.7; // Tuesday 22:13:20 UTC
    EXPECT_EQ(gf_currentHh(), (hh{Tue, 44}));
    // 2 h 16 min later the date has changed too, so day and half hour must both come from the same
    // new time; 00:29:20 is still slot 0.
    latestTrafficTimestamp = 1'700'000'000.0 + 2 * 3600 + 16 * 60; // Wednesday 00:29:20
    EXPECT_EQ(gf_currentHh(), (hh{Wed, 0}));

    rtProfessional = false;
    // Now the real clock decides, so only the ranges can be checked.
    const hh now = gf_currentHh();
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 7);
    EXPECT_GE(now.halfHour, 0);
    EXPECT_LE(now.halfHour, 47);
}
