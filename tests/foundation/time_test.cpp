/*
 * Checks the date and clock texts, the half-hour slots and the choice between system time and
 * traffic time. That choice hangs on three globals, the licence flag, the shift flag and the
 * latest stamp, which keep their values from one test to the next, so a test that depends on them
 * sets all three first. Where the real clock is involved, it is read before and after the call and
 * the result must fit between or match one of the two.
 */
#include "foundation/time.h"
#include "foundation/time_source.h"

#include <gtest/gtest.h>

#include <limits>

using namespace apv;

namespace {
constexpr std::int64_t tuesday14Nov2023At221320 = 1'700'000'000;

// Traffic time as the time source: professional licence, shift set, a stamp.
void useTrafficTime(double stamp)
{
    rtProfessional = true;
    timeShiftActive = true;
    latestTrafficTimestamp = stamp;
}
} // namespace

TEST(TimeText, AsctimeLayoutWithTwoDigitDay)
{
    struct Case {
        std::int64_t t;
        const char* text;
    };
    // The day has a leading zero, where the C asctime pads with a blank. The row for -1 must round
    // down into 1969, and the year 2000 is a leap year although it ends a century.
    for (const auto& c : {Case{0, "Thu Jan 01 00:00:00 1970"}, Case{tuesday14Nov2023At221320, "Tue Nov 14 22:13:20 2023"},
                          Case{951'782'400, "Tue Feb 29 00:00:00 2000"}, Case{-1, "Wed Dec 31 23:59:59 1969"},
                          Case{4'102'444'800, "Fri Jan 01 00:00:00 2100"}}) {
        EXPECT_EQ(gf_timeText(c.t), c.text) << c.t;
    }
    // Any stamp, however far off, still gives a text.
    EXPECT_EQ(gf_timeText(std::numeric_limits<std::int64_t>::max()), "Sun Dec 04 15:30:07 292277026596");
    // Cuts off the day name, so only the date, time and year are compared here.
    EXPECT_EQ(gf_timeText(std::numeric_limits<std::int64_t>::min()).substr(4), "Jan 27 08:29:52 -292277022657");
}

TEST(TimeText, SystemClockTextsAreCutFromTheFullTextAndNeverShifted)
{
    // Were one of these texts to follow the traffic time, it would show 00:16:40 or Jan 01, 1970.
    useTrafficTime(1000.0);
    const auto before = gf_timeText(gf_systemNow());
    const auto ofDay = gf_timeOfDayText();
    const auto date = gf_dateText();
    const auto after = gf_timeText(gf_systemNow());
    EXPECT_TRUE(ofDay == before.substr(11, 8) || ofDay == after.substr(11, 8)) << ofDay;
    // In "Tue Nov 14 22:13:20 2023" the month and day start at 4, the time at 11 and the year at
    // 20, which gives "Nov 14, 2023", 12 characters.
    const auto dateOf = [](const std::string& full) { return full.substr(4, 6) + ", " + full.substr(20); };
    EXPECT_TRUE(date == dateOf(before) || date == dateOf(after)) << date;
    EXPECT_EQ(date.size(), 12u);
}

TEST(HalfHour, SlotBoundaries)
{
    constexpr std::int64_t day = 19'675 * 86'400; // a midnight
    struct Case {
        std::int64_t secondsOfDay;
        int slot;
    };
    // The slot is the second of the day divided by 1800 and rounded down: 14:29:59 is second 52199
    // and gives 28, one second more gives 29. A full 86400 is the next midnight, slot 0 again.
    for (const auto& c : {Case{0, 0}, Case{29 * 60 + 59, 0}, Case{30 * 60, 1}, Case{14 * 3600 + 29 * 60 + 59, 28},
                          Case{14 * 3600 + 30 * 60, 29}, Case{23 * 3600 + 59 * 60 + 59, 47},
                          Case{86'400, 0}}) {
        EXPECT_EQ(lf_halfHourOf(day + c.secondsOfDay), c.slot) << c.secondsOfDay;
    }
    // One second before 1970 is 23:59:59 of the day before, so the slot has to wrap to the last
    // one and not turn negative.
    EXPECT_EQ(lf_halfHourOf(-1), 47);
}

TEST(TimeSource, TrafficTimeNeedsLicenceShiftAndStamp)
{
    struct Case {
        bool professional;
        bool shift;
        double stamp;
        bool traffic;
    };
    // The stamp is cut to whole seconds, and zero means there is none: 0.9 and -0.9 both fall back
    // to the system time. So do NaN and 1e300, which fit no integer.
    for (const auto& c : {Case{true, true, 1'700'000'000.7, true}, Case{false, true, 1'700'000'000.7, false},
                          Case{true, false, 1'700'000'000.7, false}, Case{true, true, 0.0, false},
                          Case{true, true, 0.9, false}, Case{true, true, -0.9, false},
                          Case{true, true, std::numeric_limits<double>::quiet_NaN(), false},
                          Case{true, true, 1e300, false}}) {
        rtProfessional = c.professional;
        timeShiftActive = c.shift;
        latestTrafficTimestamp = c.stamp;
        const auto before = gf_systemNow();
        const auto now = gf_timeSourceNow();
        const auto after = gf_systemNow();
        EXPECT_EQ(now.traffic, c.traffic) << c.stamp;
        if (c.traffic) {
            EXPECT_EQ(now.t, tuesday14Nov2023At221320);
        } else {
            EXPECT_GE(now.t, before);
            EXPECT_LE(now.t, after);
        }
    }
}

TEST(TimeSource, ClockTextAndHalfHourFollowTheTrafficTime)
{
    useTrafficTime(1'700'000'000.7);
    EXPECT_EQ(gf_clockText(), "<<< 22:13:20");
    // 22:13 lies in the first half of its hour, so the slot is 22 * 2 = 44.
    EXPECT_EQ(lf_halfHourNow(), 44);

    rtProfessional = false;
    const auto clock = gf_clockText();
    // System time is shown as the bare eight characters, without the mark that stands before
    // traffic time.
    EXPECT_EQ(clock.size(), 8u);
    EXPECT_EQ(clock.find("<<<"), std::string::npos);
}
