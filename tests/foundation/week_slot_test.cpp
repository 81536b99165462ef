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
    for (const auto& c : {Case{{Sun, 47}, {Mon, 0}, 1}, Case{{Mon, 3}, {Mon, 3}, 0}, Case{{Wed, 10}, {Tue, 40}, 18},
                          Case{{Mon, 10}, {Sun, 5}, 53}, Case{{Tue, 0}, {Sun, 0}, 240},
                          Case{{Sat, 47}, {Sun, 0}, 1}, Case{{Mon, 0}, {Mon, 47}, 47},
                          Case{{Sat, 0}, {Mon, 0}, 240}, Case{{Sun, 0}, {Mon, 47}, 47 + 48}}) {
        EXPECT_EQ(gf_hhDistance(c.a, c.b), c.distance) << gf_hhText(c.a) << " " << gf_hhText(c.b);
        EXPECT_EQ(gf_hhDistance(c.b, c.a), c.distance) << gf_hhText(c.b) << " " << gf_hhText(c.a);
    }
}

TEST(WeekSlot, DayNames)
{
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
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"lf_decodeDay ?  mon", "lf_decodeDay ?  Monday", "lf_decodeDay ?  "}));
}

TEST(WeekSlot, CurrentHhOfTheTimeSource)
{
    rtProfessional = true;
    timeShiftActive = true;
    latestTrafficTimestamp = 1'700'000'000.7; // Tuesday 22:13:20 UTC
    EXPECT_EQ(gf_currentHh(), (hh{Tue, 44}));
    latestTrafficTimestamp = 1'700'000'000.0 + 2 * 3600 + 16 * 60; // Wednesday 00:29:20
    EXPECT_EQ(gf_currentHh(), (hh{Wed, 0}));

    rtProfessional = false;
    const hh now = gf_currentHh();
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 7);
    EXPECT_GE(now.halfHour, 0);
    EXPECT_LE(now.halfHour, 47);
}
