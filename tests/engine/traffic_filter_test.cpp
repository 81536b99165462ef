// Which live-traffic record an act takes as a position report: the time,
// speed-jump and repeated-position filters.
#include "engine/traffic_apply.h"
#include "engine_records.h"
#include "support/kept_engine.h"
#include "parking/park_airports.h"
#include "records/engine_data.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace apv;
using namespace apv::test;

namespace {

constexpr std::uint32_t hex = 0x3c6444;
constexpr double t0 = 1700000000.0;

struct FilterCase {
    const char* name;
    TrackPoint last;   // the act's last track point, reported at t0
    TrackPoint report; // the new record's point
    double seconds;    // the new record's time after t0
    bool taken;
    int extrapolationCount = 0;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class ReportFilter : public KeepsEngine, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ReportFilter, TakenOrIgnored)
{
    const FilterCase& c = GetParam();
    acts.push_back(lf_act(hex, t0, c.last));
    acts.back().extrapolationCount = c.extrapolationCount;
    LiveRecord record = lf_liveRecord(hex, t0 + c.seconds, c.report);
    // 220 m on: the track's own rule for a report that repeats its last
    // position is not the one under test, nor is a jump no aircraft can fly.
    record.point.lat += 0.002;
    lf_applyTrafficRecord(record);
    ASSERT_EQ(acts.size(), 1U) << "a record of a known hex id never makes a second act";
    EXPECT_EQ(acts[0].track.size(), c.taken ? 2U : 1U);
    EXPECT_DOUBLE_EQ(acts[0].lastRecordTime, c.taken ? t0 + c.seconds : t0);
}

// Airborne at 200 kt the 450 m filter holds for 0.2429805615550756 nm x 3600 / 200 = 4.37 s;
// on the ground at 10 kt the 20 m filter for 3.89 s.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportFilter,
    ::testing::Values(
        FilterCase{"SameTime", lf_point(10, 90), lf_point(12, 120), 0, false},
        FilterCase{"Older", lf_point(10, 90), lf_point(12, 120), -3, false},
        FilterCase{"ExactlyOneSecondNewer", lf_point(10, 90), lf_point(12, 120), 1.0, false},
        FilterCase{"JustOverOneSecondNewer", lf_point(10, 90), lf_point(12, 120), 1.01, true},
        FilterCase{"TenTimesFaster", lf_point(20, 90), lf_point(200, 90, true, 3000), 2, false},
        FilterCase{"TenTimesSlower", lf_point(200, 90, true, 3000), lf_point(20, 90), 2, false},
        FilterCase{"NineTimesFaster", lf_point(20, 90), lf_point(180, 120, true, 3000), 2, true},
        FilterCase{"StandingThenEighty", lf_point(5, 90), lf_point(80, 120), 2, false},
        FilterCase{"StandingThenSeventyNine", lf_point(5, 90), lf_point(79, 120), 2, true},
        FilterCase{"EightyThenStanding", lf_point(80, 90), lf_point(5, 120), 2, false},
        // A gap in coverage: on final, then at the gate; the speed may have changed that much.
        FilterCase{"FinalThenGateWithinTheWindow", lf_point(130, 90, true, 1500), lf_point(0, 200), 14, false},
        FilterCase{"FinalThenGateAfterAGap", lf_point(130, 90, true, 1500), lf_point(0, 200), 16, true},
        FilterCase{"FinalThenGateLongAfter", lf_point(130, 90, true, 1500), lf_point(0, 200), 600, true},
        FilterCase{"AirborneWithin450m", lf_point(200, 90, true, 5000), lf_point(200, 90.5, true, 5000), 4, false},
        FilterCase{"AirbornePast450m", lf_point(200, 90, true, 5000), lf_point(200, 90.5, true, 5000), 4.5, true},
        FilterCase{"AirborneAcrossNorth", lf_point(200, 359.8, true, 5000), lf_point(200, 0.5, true, 5000), 4,
                   false},
        FilterCase{"AirborneTurned", lf_point(200, 90, true, 5000), lf_point(200, 92, true, 5000), 4, true},
        FilterCase{"AirborneSlow", lf_point(120, 90, true, 5000), lf_point(120, 90, true, 5000), 4, true},
        FilterCase{"AirborneWhileExtrapolating", lf_point(200, 90, true, 5000), lf_point(200, 90, true, 5000), 4,
                   true, 2},
        FilterCase{"AirborneWhileHolding", lf_point(200, 90, true, 5000), lf_point(200, 90, true, 5000), 4, true,
                   1},
        FilterCase{"GroundWithin20m", lf_point(10, 90), lf_point(10, 91.5), 3.5, false},
        FilterCase{"GroundPast20m", lf_point(10, 90), lf_point(10, 91.5), 4, true},
        FilterCase{"GroundTurned", lf_point(10, 90), lf_point(10, 93), 3.5, true},
        FilterCase{"GroundFast", lf_point(31, 90), lf_point(31, 90), 1.5, true},
        FilterCase{"GroundStandingUpTo15s", lf_point(0, 90), lf_point(0, 90), 14.9, false},
        FilterCase{"GroundStandingPast15s", lf_point(0, 90), lf_point(0, 90), 15.1, true},
        FilterCase{"GroundCreepingUpTo15s", lf_point(1, 90), lf_point(1, 90), 14.9, false}));

// Between 0 and 10000 ft within 120 ft of the park airport's elevation an
// aircraft is neither created nor updated while it waits for its creation.
struct AltitudeCase {
    const char* name;
    double altitude;
    bool parkAirportSet;
    bool creatable;
};

void PrintTo(const AltitudeCase& c, std::ostream* os) { *os << c.name; }

class CreatableAltitude : public KeepsEngine, public ::testing::WithParamInterface<AltitudeCase> {};

TEST_P(CreatableAltitude, AgainstTheParkAirport)
{
    const AltitudeCase& c = GetParam();
    if (c.parkAirportSet) {
        parkAirport.code = "EDDF";
        parkAirport.alt = 350;
    }
    TrackPoint p = lf_point(140, 250, c.altitude > 0, c.altitude);
    const LiveRecord record = lf_liveRecord(hex, t0, p);
    EXPECT_EQ(lf_isCreatableAltitude(record), c.creatable);
}

INSTANTIATE_TEST_SUITE_P(Altitudes, CreatableAltitude,
                         ::testing::Values(AltitudeCase{"OnTheGround", 0, true, true},
                                           AltitudeCase{"WithinTheAirportsMargin", 400, true, false},
                                           AltitudeCase{"ExactlyTheMargin", 470, true, false},
                                           AltitudeCase{"AboveTheMargin", 500, true, true},
                                           AltitudeCase{"BelowTheAirport", 200, true, true},
                                           AltitudeCase{"HighUp", 10000, true, true},
                                           AltitudeCase{"NoParkAirport", 400, false, true}));

TEST(ReportFilter, AnActWaitingForCreationIgnoresARecordAtTheAirport)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    parkAirport.code = "EDDF";
    parkAirport.alt = 350;
    acts.push_back(lf_act(hex, t0, lf_point(140, 250, true, 2000)));
    LiveRecord record = lf_liveRecord(hex, t0 + 10, lf_point(140, 250, true, 400));
    record.point.lat += 0.01;
    lf_applyTrafficRecord(record);
    EXPECT_EQ(acts[0].track.size(), 1U);
    // Once in the simulator the same record is a position report.
    acts[0].simState = SimState::Creating;
    lf_applyTrafficRecord(record);
    EXPECT_EQ(acts[0].track.size(), 2U);
}

TEST(ReportFilter, ReCreatedOrRemovedActTakesNothing)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    for (const SimState state : {SimState::Recreating, SimState::Removing}) {
        acts.clear();
        acts.push_back(lf_act(hex, t0, lf_point(10), state));
        LiveRecord record = lf_liveRecord(hex, t0 + 10, lf_point(12, 100));
        lf_applyTrafficRecord(record);
        ASSERT_EQ(acts.size(), 1U);
        EXPECT_EQ(acts[0].track.size(), 1U);
    }
}

TEST(ReportFilter, DueTicksRiseAlongTheTrack)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    TrackPoint first = lf_point(10, 90);
    first.dueTick = 5000;
    acts.push_back(lf_act(hex, t0, first));
    TrackPoint same = lf_point(10, 120);
    same.dueTick = 4990;
    LiveRecord record = lf_liveRecord(hex, t0 + 10, same);
    lf_applyTrafficRecord(record);
    ASSERT_EQ(acts[0].track.size(), 2U);
    EXPECT_EQ(acts[0].track[1].dueTick, 5001);
}

} // namespace
