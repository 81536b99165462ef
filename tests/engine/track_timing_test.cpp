// Re-timing within the catch-up limits, the extrapolation of a track whose
// reports stopped, holding in place and the end of a track, on a tick the
// test sets.
#include "engine/bearing.h"
#include "engine/motion_geometry.h"
#include "engine/stand_occupancy.h"
#include "engine/track_timing.h"
#include "foundation/settings.h"
#include "motion_records.h"
#include "records/stands.h"
#include "shell/run_state.h"
#include "shell/user_position_copy.h"
#include "support/kept_engine.h"
#include "support/stand_at.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

using namespace apv;
using namespace apv::test;

namespace {

// Ticks are hundredths of a second, so this start lies 10 s after tick 0 and leaves room for due
// ticks that are already past, zero or negative.
constexpr int now = 1000;

struct DueCase {
    const char* name;
    int reported; // track[1]'s due tick
    // An offset from now, not a tick: 400 asks for tick 1400.
    int ticks;    // asked for: now + ticks
    int extrapolationCount;
    int expected;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter, because the testing::Test base already comes in
// through KeepsEngine; TestWithParam would bring in a second one.
class NextDueTick : public KeepsEngine, public ::testing::WithParamInterface<DueCase> {};

// The limits are measured from the due tick the point already has. A point due at 1500 and asked
// for at 6000 stops at 1500 + 1000 = 2500; one due at 5000 and asked for at 1100 stops at 4000.
// The floor at now comes last: due at -500 and asked for at 3000, the cap gives 500, which is
// raised to 1000. With a non-zero extrapolationCount the limits are skipped and 6000 stands.
TEST_P(NextDueTick, WithinTheCatchUpLimits)
{
    const DueCase& c = GetParam();
    engineTicks = now;
    Act act = lf_groundAct(lf_pointAt(0, 0, now));
    // setNextDueTick re-times track[1], the point being moved towards, so the track needs a second
    // point before the call.
    act.track.push_back(lf_pointAt(100, 0, c.reported));
    act.extrapolationCount = c.extrapolationCount;
    act.setNextDueTick(c.ticks);
    EXPECT_EQ(act.track[1].dueTick, c.expected);
}

// The limits of a new act: 1000 ticks either way.
INSTANTIATE_TEST_SUITE_P(Limits, NextDueTick,
                         ::testing::Values(DueCase{"AsAskedWithinTheLimits", 1500, 400, 0, 1400},
                                           DueCase{"NoMoreThanMaxDelayLater", 1500, 5000, 0, 2500},
                                           DueCase{"NoMoreThanMaxAdvanceEarlier", 5000, 100, 0, 4000},
                                           DueCase{"NeverBeforeNow", -500, 2000, 0, now},
                                           DueCase{"UnclampedWhileExtrapolating", 1500, 5000, 2, 6000},
                                           DueCase{"UnclampedWhileHolding", 1500, 5000, 1, 6000}));

TEST(CatchUpLimits, RaisedAndDecayed)
{
    Act act = lf_groundAct(lf_pointAt(0, 0, now));
    gf_raiseCatchUpLimits(act);
    EXPECT_EQ(act.maxAdvance, 3000);
    EXPECT_EQ(act.maxDelay, 3000);
    // A started take-off roll widens only the delay side, from 3000 to 5000.
    act.takeOffRollStarted = true;
    gf_raiseCatchUpLimits(act);
    EXPECT_EQ(act.maxDelay, 5000);
    // One call takes 100 ticks off each limit.
    gf_decayCatchUpLimits(act);
    EXPECT_EQ(act.maxAdvance, 2900);
    EXPECT_EQ(act.maxDelay, 4900);
    // Taking 100 off 1050 would give 950, so this checks that the decay stops at 1000, and that a
    // limit already there stays put.
    act.maxAdvance = 1050;
    act.maxDelay = 1000;
    gf_decayCatchUpLimits(act);
    EXPECT_EQ(act.maxAdvance, 1000);
    EXPECT_EQ(act.maxDelay, 1000);
}

TEST(SegmentTicks, ACrawlIsTimedAWeekAtMostAndNeverOverflows)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    // One nautical mile at 60 knots takes a minute, which is 6000 ticks.
    EXPECT_EQ(gf_ticksToCover(1, 60), 6000);
    // Half a mile at a millionth of a knot is 500,000 hours, about 1.8e11 ticks and far beyond 32
    // bits, so the cap has to apply before the value is narrowed to a tick.
    EXPECT_EQ(gf_ticksToCover(0.5, 1e-6), maxSegmentTicks);
    EXPECT_EQ(gf_ticksToCover(0.5, 0), maxSegmentTicks);
    // Comparisons with NaN are false, so a plain upper-limit test would let it through; it has to
    // end at the cap like a speed of zero.
    EXPECT_EQ(gf_ticksToCover(0.5, std::numeric_limits<double>::quiet_NaN()), maxSegmentTicks);
    EXPECT_EQ(gf_clampTick(std::int64_t{3} << 40), std::numeric_limits<std::int32_t>::max());

    // Two points 500 m apart that barely move: the segment is a week long, not negative.
    engineTicks = now;
    Act act = lf_groundAct(lf_pointAt(0, 0, now, 0.000001));
    act.track.push_back(lf_pointAt(500, 0, now + 200, 0.000001));
    // Starting the segment drops the point being left, so the target becomes the front and carries
    // the re-timed due tick.
    act.startSegment();
    ASSERT_EQ(act.track.size(), 1U);
    EXPECT_GE(act.track.front().dueTick, now);
    // The week-long duration is still subject to the catch-up limit, so the due tick moves at most
    // maxDelay past the reported one.
    EXPECT_LE(act.track.front().dueTick, now + 200 + act.maxDelay);
}

TEST(SegmentSteps, ASegmentAcrossTheAntimeridianRunsTheShortWay)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    engineTicks = now;
    TrackPoint f = lf_pointAt(0, 0, now, 10);
    // The two points are 0.0002 degrees apart going east. Plain subtraction would give -359.9998
    // and send the act westwards round the globe.
    f.lon = 179.9999;
    TrackPoint n = f;
    n.lon = -179.9999;
    n.dueTick = now + 200;
    Act act = lf_groundAct(f, Large, 90);
    act.track.push_back(n);
    act.startSegment();
    EXPECT_GT(act.lonStep, 0);
    // lonStep is in degrees per tick, so multiplied by the ticks left in the segment it must give
    // the whole difference in longitude.
    EXPECT_NEAR(act.lonStep * (act.track.front().dueTick - now), 0.0002, 1e-9);
    EXPECT_NEAR(gf_meanLongitude(179.9999, -179.9999), 180, 1e-9);
    // The short arc runs from 179.7 to 180.1, with its middle at 179.9; the arithmetic mean would
    // be -0.1, on the other side of the earth.
    EXPECT_NEAR(gf_meanLongitude(-179.9, 179.7), 179.9, 1e-9);
}

// The point a run-out track is extended by, by flight state.
struct ExtrapolationCase {
    const char* name;
    // Runs on a Large ground act at 10 knots and heading 90, before the track is extended.
    std::function<void(Act&)> arrange;
    // Passed to extrapolateTrack and stored in the act; on approach it also decides whether the
    // speed drops.
    int count;
    double groundSpeed; // of the new point
    double secondsAhead;
    bool stationary;
    double verticalRate = 0;
};

void PrintTo(const ExtrapolationCase& c, std::ostream* os) { *os << c.name; }

class Extrapolation : public KeepsEngine, public ::testing::WithParamInterface<ExtrapolationCase> {};

// Sets the flight state in the act and in its front point alike, so that the two agree when the
// next point is derived.
void lf_inTheAir(Act& a, double gs)
{
    a.onGround = false;
    a.phase = ActPhase::Airborne;
    a.track.front().airborne = true;
    a.track.front().altitude = 3000;
    a.track.front().groundSpeed = gs;
}

void lf_rolling(Act& a, double gs, bool landing)
{
    (landing ? a.landingRoll : a.takeOffRollStarted) = true;
    a.track.front().groundSpeed = gs;
}

TEST_P(Extrapolation, OnePointAhead)
{
    const ExtrapolationCase& c = GetParam();
    engineTicks = now;
    Act act = lf_groundAct(lf_pointAt(0, 0, now, 10), Large, 90);
    c.arrange(act);
    // A copy, since extrapolateTrack adds to the track and a reference into it might not survive
    // that.
    const TrackPoint front = act.track.front();
    act.extrapolateTrack(c.count);
    ASSERT_EQ(act.track.size(), 2U);
    const TrackPoint& p = act.track.back();
    EXPECT_EQ(act.extrapolationCount, c.count);
    EXPECT_DOUBLE_EQ(p.groundSpeed, c.groundSpeed);
    EXPECT_EQ(p.stationary, c.stationary);
    EXPECT_EQ(p.dueTick, front.dueTick + static_cast<int>(c.secondsAhead * 100));
    EXPECT_DOUBLE_EQ(p.verticalRate, c.verticalRate);
    const double metres = lf_metres(lf_latLon(front), lf_latLon(p));
    const double secondsMoved = c.secondsAhead > 8 ? 0 : c.secondsAhead;
    // Distance is covered at the new point's speed, not the front's: 190 knots for 8 s is 190 *
    // 1852 / 3600 * 8, about 782 m.
    EXPECT_NEAR(metres, c.stationary ? 0 : secondsMoved * c.groundSpeed * 1852 / 3600, 0.01);
    // A stationary point lies on the front one, and a bearing between coinciding points means
    // nothing.
    if (!c.stationary) {
        EXPECT_NEAR(gf_bearingTo(front, lf_latLon(p)), pi / 2, 1e-6) << "along the pose heading";
    }
}

// Points lie 8 s ahead in the air, 3 s ahead on the ground and a week ahead when parked. Airborne
// speed falls by five percent but not below one knot: 0.5 * 0.95 = 0.475 becomes 1. The rolls step
// through speed bands instead, down after landing and up on take-off, where the rows from 130
// knots on also climb.
INSTANTIATE_TEST_SUITE_P(
    Extensions, Extrapolation,
    ::testing::Values(
        ExtrapolationCase{"InTheAirFivePercentSlower", [](Act& a) { lf_inTheAir(a, 200); }, 8, 190, 8, false},
        ExtrapolationCase{"InTheAirAtLeastOneKnot", [](Act& a) { lf_inTheAir(a, 0.5); }, 8, 1, 8, false},
        ExtrapolationCase{"OnApproachTenPercentSlowerWithFourLeft",
                          [](Act& a) {
                              // With four extensions left the approach slows by a tenth, 150 * 0.9
                              // = 135.
                              lf_inTheAir(a, 150);
                              a.approachMode = true;
                          },
                          4, 135, 8, false, -667},
        ExtrapolationCase{"OnApproachSteadyWithThreeLeft",
                          [](Act& a) {
                              // With three left the speed stays at 150, while the descent rate is
                              // the same as with four.
                              lf_inTheAir(a, 150);
                              a.approachMode = true;
                          },
                          3, 150, 8, false, -667},
        ExtrapolationCase{"RollOutFrom150", [](Act& a) { lf_rolling(a, 150, true); }, 10, 100, 3, false},
        ExtrapolationCase{"RollOutFrom120", [](Act& a) { lf_rolling(a, 120, true); }, 10, 80, 3, false},
        ExtrapolationCase{"RollOutFrom90", [](Act& a) { lf_rolling(a, 90, true); }, 10, 60, 3, false},
        ExtrapolationCase{"RollOutFrom70", [](Act& a) { lf_rolling(a, 70, true); }, 10, 30, 3, false},
        ExtrapolationCase{"RollOutFrom40", [](Act& a) { lf_rolling(a, 40, true); }, 10, 20, 3, false},
        ExtrapolationCase{"TakeOffRollFrom20", [](Act& a) { lf_rolling(a, 20, false); }, 10, 40, 3, false},
        ExtrapolationCase{"TakeOffRollFrom50", [](Act& a) { lf_rolling(a, 50, false); }, 10, 80, 3, false},
        ExtrapolationCase{"TakeOffRollFrom90", [](Act& a) { lf_rolling(a, 90, false); }, 10, 110, 3, false},
        ExtrapolationCase{"TakeOffRollFrom130", [](Act& a) { lf_rolling(a, 130, false); }, 10, 150, 3, false, 600},
        ExtrapolationCase{"TakeOffRollFrom150", [](Act& a) { lf_rolling(a, 150, false); }, 10, 170, 3, false, 1200},
        ExtrapolationCase{"TakeOffRollFrom170", [](Act& a) { lf_rolling(a, 170, false); }, 10, 180, 3, false, 2400},
        ExtrapolationCase{"TaxiingWaitsInPlace", [](Act&) {}, 10, 0, 3, true},
        ExtrapolationCase{"AStopStaysAStop", [](Act& a) { a.track.front().stationary = true; }, 10, 0, 3, true},
        ExtrapolationCase{"ParkedStaysAWeek", [](Act& a) { a.phase = ActPhase::Parked; }, 1, 0, 604800, true}));

// It waits on its stand: the stand stays its own (only leaving it or its
// removal frees it), but it is no longer seen approaching it.
TEST(Extrapolation, AParkedActKeepsItsStand)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    engineTicks = now;
    stands.clear();
    stands.push_back(standAt("A1", 1, motionOrigin));
    Act act = lf_groundAct(lf_pointAt(0, 0, now, 0));
    act.phase = ActPhase::Parked;
    act.standId = 1;
    gf_occupyStand(act, stands.back());
    // Set beforehand so that the last check shows extrapolateTrack clearing it.
    act.approachedStand = true;
    act.extrapolateTrack(1);
    EXPECT_TRUE(stands.back().occupied);
    EXPECT_EQ(stands.back().occupant, act.hexId);
    EXPECT_FALSE(act.approachedStand);
}

// No act left in the simulator: gone, or on its way out.
bool lf_noneLeft()
{
    // True for an empty list as well, so a false result also guarantees that acts has an element
    // to look at.
    return std::all_of(acts.begin(), acts.end(),
                       [](const Act& a) { return a.erase || a.simState == SimState::Removing; });
}

// What happens when the track runs out, tick by tick.
class RunOut : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
    // SetUp overwrites these two global settings, which outlive the test, so the fixture keeps
    // their values.
    Kept<std::atomic<double>> keptRangeNm_{rangeNm};
    Kept<std::atomic<bool>> keptAutoRange_{autoRangeAtAirport};
protected:
    void SetUp() override
    {
        engineTicks = now;
        // The 21-minute hold limit and the 39.5-mile removal distance in the tests below follow
        // from this value and from the range of 40.
        maxHoldingMinutesPar.value = 20;
        rangeNm = 40;
        autoRangeAtAirport = false;
    }
    Act& addTaxiing(double eastM, std::uint32_t objectId)
    {
        acts.push_back(lf_groundAct(lf_pointAt(0, eastM, now), Large, 90));
        acts.back().objectId = objectId;
        // Derived from objectId so that a test can find the act again with gf_actByHexId once
        // others may have been removed.
        acts.back().hexId = 0x400000 + objectId;
        return acts.back();
    }
    Act& addFlying(double userNm)
    {
        TrackPoint p = lf_pointAt(0, 0, now, 250);
        p.airborne = true;
        p.altitude = 5000;
        acts.push_back(lf_groundAct(p));
        Act& a = acts.back();
        a.onGround = false;
        a.phase = ActPhase::Airborne;
        UserPosition user;
        // The act stays where it is and the user is moved away from it. The distance is passed in
        // feet, 6076.11549 to the nautical mile.
        const LatLon at = gf_destinationPoint(motionOrigin, 0, userNm * 6076.11549);
        user.latitude = at.lat;
        user.longitude = at.lon;
        gf_setUserPositionCopy(user);
        return a;
    }
};

TEST_F(RunOut, ATaxiingActHoldsInPlaceInStepsOfThreeSeconds)
{
    const Act& a = addTaxiing(0, 40);
    // The only point is due now, so a single tick runs the track out and starts the hold.
    lf_runTicks(1);
    ASSERT_FALSE(lf_noneLeft());
    EXPECT_TRUE(a.holding);
    EXPECT_EQ(a.holdingSince, now);
    EXPECT_EQ(a.extrapolationCount, 1);
    ASSERT_EQ(a.track.size(), 1U);
    EXPECT_TRUE(a.track.front().stationary);
    EXPECT_EQ(a.track.front().dueTick, now + 300);
    lf_runTicks(300);
    EXPECT_EQ(a.track.front().dueTick, now + 600);
    EXPECT_EQ(a.holdingSince, now) << "holding began once";
}

TEST_F(RunOut, AHoldingActGoesAfterTheLongestHoldPlusAMinute)
{
    Act& a = addTaxiing(0, 40);
    a.holding = true;
    // One tick short of 21 minutes: 20 * 6000 + 5999 = 125999 of 126000 ticks.
    a.holdingSince = now - 20 * 6000 - 5999;
    lf_runTicks(1);
    ASSERT_FALSE(lf_noneLeft()) << "20 minutes 59 s: still waiting";
    acts[0].holdingSince = engineTicks - 21 * 6000;
    // The hold is judged when the track runs out, so the waiting point is made due at once instead
    // of up to 3 s later.
    acts[0].track.front().dueTick = engineTicks;
    lf_runTicks(1);
    EXPECT_TRUE(lf_noneLeft());
}

TEST_F(RunOut, AnotherTaxiingActNextToTheHoldingOneGetsItRemoved)
{
    addTaxiing(0, 40);
    Act& other = addTaxiing(35, 41); // 35 m < 1.2 x 34 m
    // A point due far ahead keeps this act's own track from running out, so only the first one
    // reaches the holding decision.
    other.track.push_back(lf_pointAt(0, 1000, now + 10000));
    lf_runTicks(1);
    const Act* left = gf_actByHexId(0x400000 + 40);
    // Removal may be finished or still under way after one tick; either is accepted.
    EXPECT_TRUE(left == nullptr || left->simState == SimState::Removing);
    ASSERT_NE(gf_actByHexId(0x400000 + 41), nullptr);
    EXPECT_EQ(gf_actByHexId(0x400000 + 41)->simState, SimState::InSim);
}

TEST_F(RunOut, AnotherTaxiingActFartherOffLetsItHold)
{
    addTaxiing(0, 40);
    // 45 m is more than 1.2 x 34 = 40.8 m, so the neighbour no longer counts as too close.
    Act& other = addTaxiing(45, 41);
    other.track.push_back(lf_pointAt(0, 1000, now + 10000));
    lf_runTicks(1);
    ASSERT_EQ(acts.size(), 2U);
    EXPECT_TRUE(acts[0].holding);
}

TEST_F(RunOut, AnAirborneActWithinRangeFliesOnEightExtrapolations)
{
    addFlying(20);
    lf_runTicks(1);
    ASSERT_EQ(acts.size(), 1U);
    EXPECT_EQ(acts[0].extrapolationCount, 8);
    // Eight points of about 8 s each; the ninth run-out ends the track.
    std::vector<int> counts{8};
    // The bound of 7200 ticks is longer than eight points of 8 s need, and ends the loop even if
    // the act never goes. lf_noneLeft is tested before acts[0] is touched.
    for (int t = 0; t < 9 * 800 && !lf_noneLeft(); ++t) {
        if (acts[0].extrapolationCount != counts.back())
            counts.push_back(acts[0].extrapolationCount);
        lf_runTicks(1);
    }
    EXPECT_TRUE(lf_noneLeft());
    EXPECT_EQ(counts, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(RunOut, AnAirborneActBeyondTheRangeLessHalfAMileIsRemoved)
{
    // The limit is 40 - 0.5 = 39.5 miles, so 39.6 is just beyond it although still within the
    // range itself.
    addFlying(39.6);
    lf_runTicks(1);
    EXPECT_TRUE(lf_noneLeft());
}

TEST_F(RunOut, AnAirborneActWhoseQueuedPointsAreAllStopsEndsItsTrackCleanly)
{
    // Stationary ground reports kept while the act was created in the air.
    Act& a = addFlying(20);
    // Both stops are due after now, yet one tick must discard them and leave a single extrapolated
    // point.
    for (int i = 1; i <= 2; ++i) {
        TrackPoint stop = lf_pointAt(0, 0, now + 100 * i, 0);
        stop.stationary = true;
        a.track.push_back(stop);
    }
    lf_runTicks(1);
    ASSERT_EQ(acts.size(), 1U);
    ASSERT_EQ(acts[0].track.size(), 1U);
    EXPECT_FALSE(acts[0].track.front().stationary) << "flies on to an extrapolated point";
    EXPECT_EQ(acts[0].extrapolationCount, 8);
}

TEST_F(RunOut, ExtensionsUsedUpEndTheTrack)
{
    // Neither value may start a new run of eight extensions, as an act with no extrapolation
    // behind it does.
    for (const int count : {1, -1}) {
        acts.clear();
        addFlying(20).extrapolationCount = count;
        lf_runTicks(1);
        EXPECT_TRUE(lf_noneLeft()) << count;
    }
}

TEST(SpeedChange, AHalfWayPointWhereTheSpeedChanges)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    engineTicks = now;
    Act act = lf_groundAct(lf_pointAt(0, 0, 1000, 20));
    act.track.push_back(lf_pointAt(200, 0, 3000, 8));
    act.checkSpeedChange();
    ASSERT_EQ(act.track.size(), 3U);
    const TrackPoint& m = act.track[1];
    // Speed, due tick and position are all halfway: (20 + 8) / 2 = 14 knots, tick 2000, and 100 of
    // the 200 m.
    EXPECT_DOUBLE_EQ(m.groundSpeed, 14);
    EXPECT_EQ(m.dueTick, 2000);
    EXPECT_NEAR(lf_metres(lf_latLon(act.track[0]), lf_latLon(m)), 100, 0.05);
    EXPECT_FALSE(m.stationary);

    // Alike speeds, or points closer than 100 m: none.
    Act steady = lf_groundAct(lf_pointAt(0, 0, 1000, 12));
    steady.track.push_back(lf_pointAt(200, 0, 3000, 8));
    steady.checkSpeedChange();
    EXPECT_EQ(steady.track.size(), 2U);
    // The same speeds and ticks as in the first case, so only the 99 m spacing keeps the point
    // out.
    Act close = lf_groundAct(lf_pointAt(0, 0, 1000, 20));
    close.track.push_back(lf_pointAt(99, 0, 3000, 8));
    close.checkSpeedChange();
    EXPECT_EQ(close.track.size(), 2U);
}

TEST(SegmentSpeed, MeanOfTheReportsElseFromTheirSpacing)
{
    Act act = lf_groundAct(lf_pointAt(0, 0, 1000, 20));
    act.track.push_back(lf_pointAt(100, 0, 2000, 10));
    EXPECT_DOUBLE_EQ(act.currentSegmentSpeed(), 15);
    act.track[0].groundSpeed = 0;
    act.track[1].groundSpeed = 0;
    // Without reported speeds the spacing decides: 100 / 1852 miles in 1000 ticks, at 360000 ticks
    // to the hour, is about 19.4 knots.
    EXPECT_NEAR(act.currentSegmentSpeed(), 100.0 / 1852 * 360000 / 1000, 0.01);
    // Now the points coincide and their spacing gives zero; the result is one knot instead.
    act.track[1].lat = act.track[0].lat;
    EXPECT_DOUBLE_EQ(act.currentSegmentSpeed(), 1);
}

} // namespace
