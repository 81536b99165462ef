#include "app/auto_range.h"

#include "shell/run_state.h"
#include "shell/user_position_copy.h"
#include "foundation/geodesy.h"
#include "foundation/settings.h"
#include "livetraffic/traffic_client.h"
#include "parking/park_airports.h"
#include "simlink/user_aircraft.h"
#include "app/kept_run_state.h"
#include "support/kept_settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace apv::test {
namespace {

// Frankfurt, and the user aircraft at a distance due north of it.
constexpr LatLon eddf{50.0333, 8.5706};
constexpr LatLon eddm{48.3538, 11.7861};

void lf_placeUser(double nmNorth, double feet)
{
    UserPosition p;
    p.latitude = eddf.lat + nmNorth / 60.0;
    p.longitude = eddf.lon;
    p.altitude = feet;
    gf_setUserPositionCopy(p);
}

class AutoRangeWiringTest : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    // The range in use, the park airports and the user's ground state.
    KeptRunState keptRunState_;

protected:
    void SetUp() override
    {
        autoRangePar.value = true;
        lateralRangePar.value = 40;
        parkAirports.push_back({"EDDF", "", eddf.lat, eddf.lon, 0});
    }
};

TEST_F(AutoRangeWiringTest, ReadsTheUserAircraftAndTheFirstParkAirport)
{
    struct Case {
        const char* name;
        bool onGround;
        double nmNorth, feet;
        int lateral;
        int meters;
        bool atAirport;
    };
    const Case cases[] = {
        {"on the ground far away", true, 200, 0, 10, 28520, true},
        {"low, 20.4 nm out", false, 20.4, 3000, 23, 52596, false},
        {"low, 7 nm out", false, 7.0, 3000, 10, 28520, true},
        {"above every cruise height bound", false, 20.4, 47000, 100, 195200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        userOnGround = c.onGround;
        lf_placeUser(c.nmNorth, c.feet);
        gf_autoRange();
        EXPECT_EQ(lateralRangePar.value, c.lateral);
        EXPECT_EQ(rangeMeters.load(), c.meters);
        EXPECT_EQ(autoRangeAtAirport.load(), c.atAirport);
    }
}

TEST_F(AutoRangeWiringTest, NoParkAirportBelowTheAirportHeightGivesTheMiddleRange)
{
    parkAirports.clear();
    userOnGround = false;
    lateralRangePar.value = 10;
    lf_placeUser(5, 1000);
    gf_autoRange();
    EXPECT_EQ(lateralRangePar.value, 40);
    EXPECT_EQ(rangeNm.load(), 40.0);
}

// The query box follows a changed range only.
TEST_F(AutoRangeWiringTest, TheQueryBoxFollowsAChangedRange)
{
    userOnGround = false;
    lf_placeUser(20.4, 3000);
    gf_autoRange();
    const QueryBox first = trafficClient.liveBoxCopy();
    EXPECT_FALSE(first == defaultQueryBox);

    // The same range again: the box is left as it was even though it is stale.
    lf_placeUser(20.3, 3000);
    gf_autoRange();
    EXPECT_EQ(lateralRangePar.value, 23);
    EXPECT_TRUE(trafficClient.liveBoxCopy() == first);

    lf_placeUser(30.0, 3000);
    gf_autoRange();
    EXPECT_EQ(lateralRangePar.value, 33);
    EXPECT_FALSE(trafficClient.liveBoxCopy() == first);
}

// A destination typed in the window puts its airport first on the UI thread
// while the main loop's automatic range reads the first entry. Both airports
// lie far off, so the range stays as it is and nothing else is touched.
TEST_F(AutoRangeWiringTest, ATypedDestinationAndTheRangeTakeTurnsOnTheList)
{
    TempDir dir;
    std::filesystem::create_directory("airports");
    constexpr LatLon loww{48.1103, 16.5697};
    parkAirports.front() = {"EDDM", "", eddm.lat, eddm.lon, 0};
    userOnGround = false;
    lf_placeUser(20.4, 3000);
    std::atomic<bool> typed{false};
    std::thread window([&] {
        for (int i = 0; i < 200; ++i)
            gf_editParkAirportList(i % 2 == 1 ? "LOWW" : "EDDM", i % 2 == 1 ? loww : eddm);
        typed = true;
    });
    while (!typed)
        gf_autoRange();
    window.join();
    EXPECT_EQ(parkAirports.front().icao, "LOWW");
    EXPECT_EQ(lateralRangePar.value, 40);
}

} // namespace
} // namespace apv::test
