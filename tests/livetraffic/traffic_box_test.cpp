/*
 * Checks the box for which live traffic is requested. gf_updateTrafficBox derives it from the copy
 * of the user's position and from rangeNm and stores it in trafficClient; gf_boxParts cuts a box
 * that crosses 180 degrees of longitude in two. Position and range are globals, so they are set
 * before each update.
 */
#include "shell/run_state.h"
#include "shell/user_position_copy.h"
#include "livetraffic/traffic_box.h"
#include "livetraffic/traffic_client.h"

#include <gtest/gtest.h>

using namespace apv;

namespace {

void lf_user(double lat, double lon)
{
    UserPosition p;
    p.latitude = lat;
    p.longitude = lon;
    gf_setUserPositionCopy(p);
}

TEST(TrafficBox, RecomputedOnlyWhenPositionOrRangeChange)
{
    rangeNm = 40;
    // So close to 0, 0 the position counts as not known, and the default box stays.
    lf_user(0.0005, 0.02); // no position yet
    gf_updateTrafficBox();
    EXPECT_EQ(trafficClient.liveBoxCopy(), defaultQueryBox);

    lf_user(50.0, 8.0);
    gf_updateTrafficBox();
    const QueryBox first = trafficClient.liveBoxCopy();
    // 40 nautical miles are 74.08 km, about 0.666 degrees of latitude, so the top lies near
    // 50.666.
    const double d = 40 * 1.852 / 111.2;
    EXPECT_DOUBLE_EQ(first.top, 50.0 + d);
    EXPECT_DOUBLE_EQ(first.bottom, 50.0 - d);
    EXPECT_DOUBLE_EQ(first.left, gf_destinationPoint({50.0, 8.0}, -pi / 2, 40 * 6076.11549).lon);
    EXPECT_DOUBLE_EQ(first.right, gf_destinationPoint({50.0, 8.0}, pi / 2, 40 * 6076.11549).lon);

    // A move of 0.0001 degrees is too small to count: the box must stay exactly the same.
    lf_user(50.0001, 8.0001);
    gf_updateTrafficBox();
    EXPECT_EQ(trafficClient.liveBoxCopy(), first);

    // The range alone, without a move, is enough for a new box.
    rangeNm = 20;
    gf_updateTrafficBox();
    EXPECT_LT(trafficClient.liveBoxCopy().top, first.top);
    EXPECT_DOUBLE_EQ(trafficClient.boxRangeNm, 20);
}

struct PartsCase {
    const char* name;
    LatLon centre;
    double rangeNm;
    std::size_t parts;
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class BoxParts : public ::testing::TestWithParam<PartsCase> {};

// Every part is a box the service can take, and together they reach as far
// east and west as the box itself.
TEST_P(BoxParts, NeverLeftOfRight)
{
    const PartsCase& c = GetParam();
    const QueryBox box = gf_boxAround(c.centre, c.rangeNm * 1.852 / 111.2, c.rangeNm * 6076.11549);
    const auto parts = gf_boxParts(box);
    ASSERT_EQ(parts.size(), c.parts);
    for (const QueryBox& p : parts) {
        EXPECT_LE(p.left, p.right);
        EXPECT_LE(p.bottom, p.top);
        EXPECT_LE(p.top, 90.0);
        EXPECT_GE(p.bottom, -90.0);
    }
    // The halves meet at the line: one ends at 180, the other starts at -180.
    if (c.parts == 2) {
        EXPECT_DOUBLE_EQ(parts[0].left, box.left);
        EXPECT_DOUBLE_EQ(parts[0].right, 180.0);
        EXPECT_DOUBLE_EQ(parts[1].left, -180.0);
        EXPECT_DOUBLE_EQ(parts[1].right, box.right);
    }
}

// At 17 degrees south 20 nautical miles are about 0.35 degrees of longitude, so 179.9 crosses the
// line. At 60 degrees north they are about 0.67, and 178.5 stays short of it. Near a pole, 89.5 +
// 0.666 would pass 90, so the top is held there and one part is enough.
INSTANTIATE_TEST_SUITE_P(Places, BoxParts,
                         ::testing::Values(PartsCase{"Amsterdam", {52.3, 4.76}, 40, 1},
                                           PartsCase{"FijiWestOf180", {-17.0, 179.9}, 20, 2},
                                           PartsCase{"FijiEastOf180", {-17.0, -179.9}, 20, 2},
                                           PartsCase{"NearlyTouching", {60.0, 178.5}, 20, 1},
                                           PartsCase{"NorthPole", {89.5, 30.0}, 40, 1},
                                           PartsCase{"SouthPoleAcross180", {-89.8, 180.0}, 40, 1}));

} // namespace
