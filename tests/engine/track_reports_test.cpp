// The reports of a track: queued, merged into a stationary copy of the back
// point, or dropped; stops trimmed when the aircraft moves on; extrapolation
// and holding ended by a report; the reports of a push back. The engine's
// tick is set by the test.
#include "engine/removals.h"
#include "foundation/settings.h"
#include "motion_records.h"
#include "support/kept_engine.h"
#include "support/kept_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace apv;
using namespace apv::test;

namespace {

// The tick the engine stands at in these tests. Due ticks are read against it: the base track's
// 1100 and 1300 are still to come, and a front point made due at once shows as now + 1, which is
// 1001.
constexpr int now = 1000;

// One row of the table. The test calls the three functions in this order: arrange changes the act,
// report builds the report from the act as arranged, check reads the act afterwards. An empty
// arrange leaves the base act alone; report and check are called without a test for empty, so each
// row must give both.
struct ReportCase {
    const char* name;
    // Changes the act built by lf_base (a taxiing act at the origin with one
    // point moving 100 m north due at 1300 behind its front point).
    std::function<void(Act&)> arrange;
    std::function<TrackPoint(const Act&)> report;
    std::function<void(const Act&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReportCase. The instantiation names its tests by index, so this text is what tells a reader
// which row failed.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

// Two points are the starting count for the size checks: 2 afterwards usually means that the
// report was dropped, 3 that it was queued with nothing trimmed.
Act lf_base()
{
    Act act = lf_groundAct(lf_pointAt(0, 0, 1100));
    act.track.push_back(lf_pointAt(100, 0, 1300));
    return act;
}

// A point straight north of the origin, so a single number places it before or behind the others:
// the base track's front is at 0 and its back at 100. Negative metres lie behind a nose that
// points north.
TrackPoint lf_ahead(double northM, int due, double gs = 10) { return lf_pointAt(northM, 0, due, gs); }

// Stopped 100 m ahead from tick 1500 until the given tick: two stationary points.
void lf_stoppedUntil(Act& a, int until)
{
    // The due ticks must rise along the track, so until has to be later than 1500.
    for (int due : {1500, until}) {
        a.track.push_back(lf_ahead(100, due, 0));
        // The points go into the track directly, without addPositionReport, so the mark it would
        // set has to be set by hand.
        a.track.back().stationary = true;
    }
}

void lf_pushingBack(Act& a)
{
    a.phase = ActPhase::PushBack;
    a.pushBackStage = 2;
}

// A report during a push back with its track over ground (0: none).
TrackPoint lf_pushReport(double trackDeg)
{
    TrackPoint r = lf_ahead(-20, 1500, 3);
    // This track is in degrees, unlike trueHeading, which the cases fill in radians.
    r.track = trackDeg;
    return r;
}

// In the air on an approach, the nose to the north.
void lf_approaching(Act& a)
{
    a.onGround = false;
    a.phase = ActPhase::Airborne;
    a.approachMode = true;
}

// Either state counts as removed, so that the cases don't depend on which of the two ways the
// engine takes.
bool lf_removed(const Act& act) { return act.simState == SimState::Removing || act.erase; }

// GoogleTest builds a new fixture for each row, so a row may change settings or the engine's
// collections without touching the next one. The kept members put both back when the fixture is
// destroyed.
class AddReport : public ::testing::TestWithParam<ReportCase> {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    KeptEngine keptEngine_; // the engine's collections as the test found them
protected:
    void SetUp() override
    {
        engineTicks = now;
        // One row switches this on in its arrange step, which runs after SetUp; the other rows
        // need the turn of a push back to be open.
        straightPbsOnlyPar.value = false;
    }
};

// Runs one row. The act lives in the engine's own collection, and the check reads it through the
// same reference after the report. A removal may therefore only mark the act while the report is
// handled; erasing it there would leave the reference dangling.
TEST_P(AddReport, QueuedMergedOrDropped)
{
    const ReportCase& c = GetParam();
    acts.push_back(lf_base());
    Act& act = acts.back();
    if (c.arrange)
        c.arrange(act);
    // The report is built after arrange has run, so a row can copy the arranged back point and
    // change just what matters to it.
    act.addPositionReport(c.report(act));
    c.check(act);
}

// Many rows come in pairs on either side of a limit, such as 40 and 60 knots, stops of 14 and 16
// s, or reports 120 and 160 degrees off the nose. When a limit in the engine changes, both rows of
// its pair need a look. Checks on dueTick tell a report that kept its own time from one that was
// merged.
INSTANTIATE_TEST_SUITE_P(
    Reports, AddReport,
    ::testing::Values(
        ReportCase{"AMovingReportIsQueued", nullptr, [](const Act&) { return lf_ahead(200, 1500); },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 3U);
                       EXPECT_FALSE(a.track.back().stationary);
                       EXPECT_EQ(a.track.back().dueTick, 1500);
                   }},
        ReportCase{"ExactlyAtTheBackIsQueuedStationaryWithoutSpeed", nullptr,
                   [](const Act&) { return lf_ahead(100, 1500, 12); },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 3U);
                       EXPECT_TRUE(a.track.back().stationary);
                       // The report came with 12 knots, but a point in the same place as the one
                       // before it means no movement, so the speed is cleared.
                       EXPECT_EQ(a.track.back().groundSpeed, 0);
                       // An exact repeat keeps its own due tick, which prolongs the stop to 1500;
                       // the next row shows the other outcome for a report that is merely close.
                       EXPECT_EQ(a.track.back().dueTick, 1500);
                   }},
        ReportCase{"NextToTheBackBecomesItsCopyOneTickLater", nullptr,
                   [](const Act&) {
                       TrackPoint r = lf_ahead(100, 1500, 12);
                       // 0.0001 degrees of latitude is 0.0001 * 60 * 1852, about 11 m: near enough
                       // to count as standing still, yet not the same position.
                       r.lat += 0.0001;
                       // A track that differs from the back point's, so that the check can tell a
                       // copy of the back from the report itself.
                       r.track = 45;
                       return r;
                   },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 3U);
                       const TrackPoint& b = a.track[1];
                       EXPECT_EQ(a.track.back().lat, b.lat);
                       EXPECT_EQ(a.track.back().lon, b.lon);
                       EXPECT_EQ(a.track.back().track, b.track);
                       EXPECT_TRUE(a.track.back().stationary);
                       // The back point is due at 1300 and its copy one tick later, not at the
                       // report's 1500.
                       EXPECT_EQ(a.track.back().dueTick, 1301);
                   }},
        ReportCase{"NextToTheBackAcrossTheAntimeridian",
                   [](Act& a) { a.track.back().lon = 179.99995; },
                   [](const Act& a) {
                       TrackPoint r = a.track.back();
                       // The two longitudes are 0.0001 degrees apart across the 180 degree line,
                       // but a plain subtraction gives 359.9999. The row fails if the comparison
                       // doesn't wrap.
                       r.lon = -179.99995;
                       r.dueTick = 1500;
                       return r;
                   },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 3U);
                       // The back point's longitude and not the report's -179.99995, so the report
                       // was merged and not queued where it lay.
                       EXPECT_EQ(a.track.back().lon, 179.99995);
                       EXPECT_TRUE(a.track.back().stationary);
                   }},
        // On an approach: a report behind the nose is none to fly to.
        ReportCase{"OnAnApproachAReportBehindTheOnlyPointIsDropped",
                   [](Act& a) {
                       lf_approaching(a);
                       // With the front point alone there is no back point to trim, so the report
                       // itself has to be judged against the nose.
                       a.track.resize(1);
                   },
                   [](const Act&) { return lf_ahead(-100, 1500); },
                   [](const Act& a) { EXPECT_EQ(a.track.size(), 1U); }},
        ReportCase{"OnAnApproachAReportAheadOfTheOnlyPointIsQueued",
                   [](Act& a) {
                       lf_approaching(a);
                       a.track.resize(1);
                   },
                   [](const Act&) { return lf_ahead(100, 1500); },
                   [](const Act& a) { EXPECT_EQ(a.track.size(), 2U); }},
        ReportCase{"OnAnApproachTwoBackPointsBeyondTheReportGo",
                   [](Act& a) {
                       lf_approaching(a);
                       a.track.push_back(lf_ahead(150, 1400));
                   },
                   [](const Act&) { return lf_ahead(50, 1500); },
                   [](const Act& a) {
                       // The points at 100 and 150 m both lie beyond the report at 50 m. Keeping
                       // them would make the aircraft fly forward and then back, so they go and
                       // the front and the report remain.
                       ASSERT_EQ(a.track.size(), 2U);
                       EXPECT_EQ(a.track.back().lat, lf_ahead(50, 1500).lat);
                   }},
        ReportCase{"OnAnApproachOnlyTheBackPointBeyondTheReportGoes",
                   [](Act& a) {
                       lf_approaching(a);
                       a.track.push_back(lf_ahead(150, 1400));
                   },
                   [](const Act&) { return lf_ahead(120, 1500); },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 3U);
                       // The report at 120 m lies between the two back points: 150 goes, 100
                       // stays, and the report follows it as the third point.
                       EXPECT_EQ(a.track[1].lat, lf_ahead(100, 1300).lat);
                   }},
        ReportCase{"OnAnApproachASpeedUpAbove40KnotsIsLowered", lf_approaching,
                   [](const Act&) { return lf_ahead(200, 1500, 60); },
                   [](const Act& a) { EXPECT_EQ(a.track.back().groundSpeed, 10); }},
        ReportCase{"OnAnApproachASpeedUpTo40KnotsStays", lf_approaching,
                   [](const Act&) { return lf_ahead(200, 1500, 40); },
                   [](const Act& a) { EXPECT_EQ(a.track.back().groundSpeed, 40); }},
        ReportCase{"InTheAirARepeatOfTheBackIsDropped",
                   [](Act& a) {
                       a.onGround = false;
                       // In the air an aircraft of this kind can't stand still, so a report at the
                       // back point's position brings nothing new. The rotorcraft row below sends
                       // the same report and expects it to be queued.
                       a.phase = ActPhase::Airborne;
                   },
                   [](const Act& a) {
                       TrackPoint r = a.track.back();
                       r.airborne = true;
                       r.dueTick = 1500;
                       return r;
                   },
                   [](const Act& a) { EXPECT_EQ(a.track.size(), 2U); }},
        ReportCase{"ARotorcraftQueuesEveryReport",
                   [](Act& a) {
                       a.onGround = false;
                       a.phase = ActPhase::Airborne;
                       a.category = Rotorcraft;
                   },
                   [](const Act& a) {
                       TrackPoint r = a.track.back();
                       r.airborne = true;
                       r.dueTick = 1500;
                       return r;
                   },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 3U);
                       // A rotorcraft can hover, so the repeated position is kept as a real stop.
                       EXPECT_TRUE(a.track.back().stationary);
                   }},
        ReportCase{"MovingOnAfterAStopOf14sDropsTheStop",
                   [](Act& a) { lf_stoppedUntil(a, 2700); },
                   [](const Act&) { return lf_ahead(200, 2900); },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 3U);
                       // The stop runs from the arrival at 1300 to 2700, 1400 ticks or 14 s at 100
                       // ticks a second. Both stationary points go, so the aircraft moves from
                       // 1300 straight on to the report at 2900.
                       EXPECT_EQ(a.track[1].dueTick, 1300);
                       EXPECT_EQ(a.track[2].dueTick, 2900);
                   }},
        ReportCase{"MovingOnAfterAStopOf16sKeepsTheStop",
                   [](Act& a) { lf_stoppedUntil(a, 2900); },
                   [](const Act&) { return lf_ahead(200, 3100); },
                   [](const Act& a) { EXPECT_EQ(a.track.size(), 5U); }},
        ReportCase{"MovingOnFromNextToTheStopAfter16sDropsIt",
                   [](Act& a) { lf_stoppedUntil(a, 2900); },
                   [](const Act&) { return lf_ahead(120, 3100); },
                   [](const Act& a) { EXPECT_EQ(a.track.size(), 3U); }},
        ReportCase{"AStopAfterStopsOnlyKeepsTheFront",
                   [](Act& a) {
                       // With the whole track standing in one place, the points behind the front
                       // add nothing. The new report replaces them, so a long stop doesn't let the
                       // track grow.
                       for (TrackPoint& p : a.track)
                           p.stationary = true;
                       a.track.back().lat = a.track.front().lat;
                   },
                   [](const Act& a) {
                       TrackPoint r = a.track.back();
                       r.dueTick = 1500;
                       return r;
                   },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 2U);
                       EXPECT_TRUE(a.track.back().stationary);
                   }},
        ReportCase{"ATrackOf201PointsRemovesTheAct",
                   [](Act& a) {
                       // Fills the track directly, each point one metre and one tick after the
                       // last: the third is at 102 m and due at 1302, the 201st at 300 m and due
                       // at 1500.
                       while (a.track.size() < 201)
                           a.track.push_back(lf_ahead(100 + a.track.size(), 1300 + static_cast<int>(a.track.size())));
                   },
                   [](const Act&) { return lf_ahead(500, 9000); },
                   [](const Act& a) {
                       EXPECT_TRUE(lf_removed(a));
                       // The count hasn't moved, so the report that triggered the removal was not
                       // queued.
                       EXPECT_EQ(a.track.size(), 201U);
                   }},
        ReportCase{"ExtrapolatingInTheAirAReportBehindIsDropped",
                   [](Act& a) {
                       a.onGround = false;
                       a.phase = ActPhase::Airborne;
                       a.extrapolationCount = 5;
                       a.pose.heading = 0; // north, as the track runs
                   },
                   [](const Act&) {
                       TrackPoint r = lf_ahead(-500, 1500, 200);
                       r.airborne = true;
                       return r;
                   },
                   [](const Act& a) {
                       EXPECT_EQ(a.track.size(), 2U);
                       // The count is untouched, so the act goes on extrapolating; a dropped
                       // report must not end it.
                       EXPECT_EQ(a.extrapolationCount, 5);
                   }},
        ReportCase{"ExtrapolatingInTheAirAReportAheadResumes",
                   [](Act& a) {
                       a.onGround = false;
                       a.phase = ActPhase::Airborne;
                       a.extrapolationCount = 5;
                   },
                   [](const Act&) {
                       TrackPoint r = lf_ahead(900, 1500, 200);
                       r.airborne = true;
                       return r;
                   },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 3U);
                       EXPECT_EQ(a.extrapolationCount, 0);
                       // The front was due at 1100. Making it due at the next tick lets the act
                       // leave its extrapolated course for the reported track without waiting.
                       EXPECT_EQ(a.track.front().dueTick, now + 1);
                       EXPECT_EQ(a.maxAdvance, 3000);
                       EXPECT_EQ(a.maxDelay, 3000);
                   }},
        ReportCase{"LandingRollRestartsAtThePoseOnAReport160Behind",
                   [](Act& a) {
                       a.track.resize(1);
                       a.landingRoll = true;
                       a.pose.heading = pi / 2;
                       // Moves the pose about 11 m off the front point. Without this the check
                       // could not tell a front restarted at the pose from the old one at the
                       // origin.
                       a.pose.latitude += 0.0001;
                   },
                   [](const Act&) {
                       // 160 degrees off the heading east: bearing 250.
                       const LatLon at = gf_destinationPoint(motionOrigin, 250 * degToRad, 600);
                       TrackPoint r = lf_ahead(0, 1500, 60);
                       r.lat = at.lat;
                       r.lon = at.lon;
                       return r;
                   },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 2U);
                       EXPECT_EQ(a.track.front().lat, a.pose.latitude);
                       EXPECT_EQ(a.track.front().dueTick, now + 1);
                   }},
        ReportCase{"LandingRollQueuesAReport120Off",
                   [](Act& a) {
                       a.track.resize(1);
                       a.landingRoll = true;
                       a.pose.heading = pi / 2;
                   },
                   [](const Act&) {
                       // Bearing 210 is 120 degrees off the heading of 90. That is still taken as
                       // a report to follow, so the front keeps its 1100.
                       const LatLon at = gf_destinationPoint(motionOrigin, 210 * degToRad, 600);
                       TrackPoint r = lf_ahead(0, 1500, 60);
                       r.lat = at.lat;
                       r.lon = at.lon;
                       return r;
                   },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 2U);
                       EXPECT_EQ(a.track.front().dueTick, 1100);
                   }},
        ReportCase{"ALikeReportWithTheSameDueTickEndsOneTickLater", nullptr,
                   [](const Act&) { return lf_ahead(200, 1300); },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 3U);
                       // Due ticks must rise from point to point. A report that shares the back's
                       // 1300 is moved to 1301, so no leg of the track takes zero time.
                       EXPECT_EQ(a.track.back().dueTick, 1301);
                   }},
        ReportCase{"AHoldingActJumpedAwayFromIsRemoved",
                   [](Act& a) {
                       a.holding = true;
                       a.holdingSince = 500;
                   },
                   [](const Act&) { return lf_ahead(300, 1500); },
                   [](const Act& a) {
                       // The report lies 300 m from the origin, too far for a held aircraft to
                       // roll on to, so the act is removed; at 200 m, in the next row, it resumes.
                       EXPECT_TRUE(lf_removed(a));
                       EXPECT_FALSE(a.holding);
                   }},
        ReportCase{"AHoldingActResumesOnAReportNearby",
                   [](Act& a) {
                       a.holding = true;
                       a.holdingSince = 500;
                       a.extrapolationCount = 1;
                   },
                   [](const Act&) { return lf_ahead(200, 1500); },
                   [](const Act& a) {
                       EXPECT_FALSE(lf_removed(a));
                       EXPECT_FALSE(a.holding);
                       EXPECT_EQ(a.extrapolationCount, 0);
                       // While the act was held its front point's time meant nothing, so the front
                       // is made due at the next tick and the motion starts from there.
                       EXPECT_EQ(a.track.front().dueTick, now + 1);
                       EXPECT_EQ(a.track.size(), 3U);
                   }},
        ReportCase{"PushBackNoseReportedClockwise",
                   lf_pushingBack,
                   [](const Act&) {
                       TrackPoint r = lf_ahead(-20, 1500, 3);
                       // The nose points north, so a reported heading of 10 degrees is a clockwise
                       // turn. The heading is in radians and counts through its valid flag.
                       r.trueHeading = 10 * degToRad;
                       r.trueHeadingValid = true;
                       return r;
                   },
                   [](const Act& a) {
                       EXPECT_TRUE(a.pushBackTurnChosen);
                       EXPECT_TRUE(a.pushBackTurnClockwise);
                       EXPECT_EQ(a.track.size(), 2U) << "a push back queues no report";
                   }},
        // During a push back the track over ground points away from the nose.
        ReportCase{"PushBackTrackOfANoseTurningClockwise",
                   lf_pushingBack,
                   [](const Act&) { return lf_pushReport(190); },
                   [](const Act& a) {
                       // A track of 190 degrees is the direction of the tail's movement; turned by
                       // 180 it puts the nose at 10, clockwise of north. In the next row 170 puts
                       // it at 350, which is anticlockwise.
                       EXPECT_TRUE(a.pushBackTurnChosen);
                       EXPECT_TRUE(a.pushBackTurnClockwise);
                   }},
        ReportCase{"PushBackTrackOfANoseTurningAnticlockwise",
                   lf_pushingBack,
                   [](const Act&) { return lf_pushReport(170); },
                   [](const Act& a) {
                       EXPECT_TRUE(a.pushBackTurnChosen);
                       EXPECT_FALSE(a.pushBackTurnClockwise);
                   }},
        ReportCase{"PushBackReportWithoutTrackChoosesNothing",
                   lf_pushingBack,
                   [](const Act&) { return lf_pushReport(0); },
                   [](const Act& a) { EXPECT_FALSE(a.pushBackTurnChosen); }},
        ReportCase{"PushBackStraightOnlyChoosesNothing",
                   [](Act& a) {
                       lf_pushingBack(a);
                       // The setting is changed after the fixture's SetUp has cleared it, and the
                       // same report of 190 that chose a turn above must now choose none.
                       straightPbsOnlyPar.value = true;
                   },
                   [](const Act&) { return lf_pushReport(190); },
                   [](const Act& a) { EXPECT_FALSE(a.pushBackTurnChosen); }},
        ReportCase{"AfterThePushBackAReportNearbyHolds",
                   [](Act& a) {
                       a.phase = ActPhase::PushBackDone;
                       // The distance is in nautical miles, so 900 is larger than that of the
                       // report to come, and the first report after the push back counts as
                       // nearer.
                       a.pushBackReportDistance = 900;
                   },
                   [](const Act&) { return lf_pointAt(0, 30, 1500, 3); },
                   [](const Act& a) {
                       EXPECT_EQ(a.phase, ActPhase::PushBackDone);
                       EXPECT_TRUE(a.holding);
                       EXPECT_EQ(a.holdingSince, now);
                       // The 30 m of this report become the new mark that later reports are
                       // measured against; the report itself is not queued.
                       EXPECT_NEAR(a.pushBackReportDistance * 1852, 30, 0.1);
                       EXPECT_EQ(a.track.size(), 2U);
                   }},
        ReportCase{"AfterThePushBackAReportFartherAwayStartsTheTaxi",
                   [](Act& a) {
                       a.phase = ActPhase::PushBackDone;
                       a.pushBackStage = 1;
                       // The mark the row above leaves: 30 m in nautical miles. The report at 50 m
                       // is farther out, which shows that the aircraft has begun to move away by
                       // itself.
                       a.pushBackReportDistance = 30.0 / 1852;
                       a.holding = true;
                   },
                   [](const Act&) { return lf_pointAt(0, 50, 1500, 5); },
                   [](const Act& a) {
                       EXPECT_EQ(a.phase, ActPhase::Taxi);
                       EXPECT_EQ(a.previousPhase, ActPhase::PushBackDone);
                       // The push back's stage and the hold both have to be cleared with the
                       // change of phase, or the taxiing act would carry them along.
                       EXPECT_EQ(a.pushBackStage, 0);
                       EXPECT_FALSE(a.holding);
                       EXPECT_EQ(a.track.size(), 3U);
                   }},
        ReportCase{"FastReportsStartTheTakeOffRoll", [](Act& a) { a.track.back().groundSpeed = 45; },
                   [](const Act&) { return lf_ahead(300, 1500, 50); },
                   [](const Act& a) {
                       // The back point at 45 knots and the report at 50 are both fast, and the
                       // speed is rising, on an act that isn't in a landing roll.
                       EXPECT_TRUE(a.takeOffRollStarted);
                       EXPECT_EQ(a.maxDelay, 5000);
                   }},
        ReportCase{"FastReportsOfALandingRollStartNoTakeOffRoll",
                   [](Act& a) {
                       a.landingRoll = true;
                       a.track.back().groundSpeed = 90;
                   },
                   [](const Act&) { return lf_ahead(300, 1500, 70); },
                   [](const Act& a) {
                       // Speeds of 90 and then 70 knots are as fast as a take-off roll's, but here
                       // they belong to an aircraft slowing down after touchdown, so the landing
                       // roll must go on.
                       EXPECT_FALSE(a.takeOffRollStarted);
                       EXPECT_TRUE(a.landingRoll);
                   }},
        ReportCase{"AnAirborneReportAfterALandingRollOnTheGroundStartsTheTakeOffRoll",
                   [](Act& a) {
                       a.landingRoll = true;
                       a.track.back().groundSpeed = 90;
                   },
                   [](const Act&) {
                       TrackPoint r = lf_ahead(300, 1500, 140);
                       // The airborne mark is what separates this row from the one above: an
                       // aircraft that leaves the ground again after landing is taking off,
                       // landing roll or not.
                       r.airborne = true;
                       return r;
                   },
                   [](const Act& a) { EXPECT_TRUE(a.takeOffRollStarted); }},
        ReportCase{"TwoStopsMakeTheFrontDueNow",
                   [](Act& a) {
                       a.track.resize(1);
                       a.track.front().stationary = true;
                   },
                   [](const Act& a) {
                       TrackPoint r = a.track.front();
                       r.groundSpeed = 0;
                       r.dueTick = 1500;
                       return r;
                   },
                   [](const Act& a) {
                       ASSERT_EQ(a.track.size(), 2U);
                       EXPECT_TRUE(a.track[1].stationary);
                       // With a stop at both ends there is no movement to time, so the front
                       // doesn't wait for its own 1100.
                       EXPECT_EQ(a.track.front().dueTick, now + 1);
                   }}));

// A new act (not yet placed) only sorts out repeats.
TEST(AddReportNewAct, QueuesWhatIsNoRepeat)
{
    // The base act has two points, so the 3 expected below means that the first report was queued
    // and the second was not.
    Act act = lf_base();
    act.phase = ActPhase::New;
    act.simState = SimState::NotCreated;
    act.onGround = false;
    act.addPositionReport(lf_ahead(300, 1500));
    TrackPoint repeat = lf_ahead(300, 1500);
    // The second report has the place and the due tick of the first and differs in this mark,
    // which doesn't make it a new position.
    repeat.airborne = true;
    act.addPositionReport(repeat);
    ASSERT_EQ(act.track.size(), 3U);
    EXPECT_EQ(act.track.back().dueTick, 1500);
}

} // namespace
