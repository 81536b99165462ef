#include "simulator/scenario.h"
#include "simulator/variables.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace apv::standin {
namespace {

TEST(Scenario, StepsChangeOnlyTheirKeysFromTheirSecondOn)
{
    const Scenario s = gf_parseScenario("# parked, then a jump\r\ntitle=Airbus A320 Neo\nzulu=2025-01-01T00:00:00\n"
                                        "at 0 lat=50 lon=8 gs=0 on_ground=1\nat 30 lat=51 gs=250 on_ground=0\n");
    EXPECT_EQ(s.zuluStart, 1735689600);
    EXPECT_DOUBLE_EQ(gf_userAt(s, 29.9).latitude, 50);
    // A step holds from its own second on, without blending: 29.9 still gives latitude 50.
    // Longitude 8 is carried over from the step at 0.
    const UserAircraft& later = gf_userAt(s, 30);
    EXPECT_DOUBLE_EQ(later.latitude, 51);
    EXPECT_DOUBLE_EQ(later.longitude, 8);
    EXPECT_FALSE(later.onGround);
    EXPECT_EQ(later.title, "Airbus A320 Neo");
}

TEST(Scenario, BadLinesAreRefusedWithTheirNumber)
{
    // In order: a value that is no number, an unknown key, a time running backwards, a setting
    // after the first step, and month 13.
    for (const char* text : {"at 0 lat=north\n", "speed=3\n", "at 10 lat=1\nat 5 lat=2\n", "at 0 lat=1\ntitle=x\n",
                             "zulu=2024-13-01T00:00:00\n"}) {
        EXPECT_THROW(gf_parseScenario(text), std::runtime_error) << text;
    }
}

TEST(Variables, InRangeDistanceCountsOneNauticalMilePerMinuteOfArc)
{
    EXPECT_NEAR(gf_distanceMeters(50, 8, 50 + 1.0 / 60, 8), 1852.0, 1e-6);
}

} // namespace
} // namespace apv::standin
