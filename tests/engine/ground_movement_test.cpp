// Ground segments: corners as curves or not, leaving a stand by pull out or
// push back with its geometry and side, the heading turned without swinging
// to and fro, the longitude at the antimeridian, and the route of a record
// during a push back. Ticks are run by the test.
#include "engine/bearing.h"
#include "engine/motion_geometry.h"
#include "engine/stand_arrival.h"
#include "engine/stand_occupancy.h"
#include "foundation/settings.h"
#include "motion_records.h"
#include "parking/park_airports.h"
#include "records/stands.h"
#include "simlink/ids.h"
#include "support/kept_engine.h"
#include "support/kept_settings.h"
#include "support/stand_at.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <ostream>

using namespace apv;
using namespace apv::test;

namespace {

constexpr int now = 1000;

bool lf_curveSet(const Act& a) { return !std::isnan(a.curve.controlEast); }

// A point at a bearing (degrees) and distance (metres) from another.
TrackPoint lf_from(const TrackPoint& p, double bearingDeg, double metres, int dueTick, double gs = 10)
{
    const LatLon at = gf_destinationPoint(lf_latLon(p), bearingDeg * degToRad, metres / 0.3048);
    TrackPoint q = p;
    q.lat = at.lat;
    q.lon = at.lon;
    q.dueTick = dueTick;
    q.groundSpeed = gs;
    q.stationary = false;
    return q;
}

struct CornerCase {
    const char* name;
    double turnDeg;
    double legMetres;
    double groundSpeed;
    bool curve;
    std::size_t pointsLeft; // after the segment started
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class Corner : public KeepsEngine, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(Corner, CurveOrNot)
{
    const CornerCase& c = GetParam();
    engineTicks = now;
    const TrackPoint f = lf_pointAt(0, 0, now, c.groundSpeed);
    const int legTicks = static_cast<int>(c.legMetres / 1852 * 360000 / c.groundSpeed);
    const TrackPoint n = lf_from(f, 0, c.legMetres, now + legTicks, c.groundSpeed);
    const TrackPoint e = lf_from(n, c.turnDeg, c.legMetres, now + 2 * legTicks, c.groundSpeed);
    Act act = lf_groundAct(f);
    act.track.push_back(n);
    act.track.push_back(e);
    act.startSegment();
    EXPECT_EQ(lf_curveSet(act), c.curve);
    EXPECT_EQ(act.track.size(), c.pointsLeft);
    if (c.curve) {
        EXPECT_NEAR(act.curveTurnDeg, c.turnDeg, 0.01);
        EXPECT_EQ(act.track.front().lat, e.lat) << "the corner is the curve's control point, the next target its end";
        EXPECT_NEAR(act.curveStep, 1.0 / (act.track.front().dueTick - now), 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, Corner,
                         ::testing::Values(CornerCase{"TwoDegreesStaysStraight", 2, 100, 10, false, 2},
                                           CornerCase{"ThirtyDegreesCurves", 30, 100, 10, true, 1},
                                           CornerCase{"NinetyDegreesCurves", 90, 40, 10, true, 1},
                                           CornerCase{"OneHundredSeventyDegreesStaysStraight", 170, 40, 10, false, 2},
                                           CornerCase{"SharpCornerAtTheEndOfALongSlowLegSlowsFirst", 60, 200, 10,
                                                      false, 3}));

TEST(Curve, ACornerAcrossTheAntimeridianIsMetresLong)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    engineTicks = now;
    TrackPoint f = lf_pointAt(0, 0, now, 10);
    f.lon = 179.9996;
    const TrackPoint n = lf_from(f, 90, 30, now + 583); // across 180
    const TrackPoint e = lf_from(n, 30, 30, now + 1166);
    Act act = lf_groundAct(f, Large, 90);
    act.track.push_back(n);
    act.track.push_back(e);
    act.startSegment();
    ASSERT_TRUE(lf_curveSet(act));
    EXPECT_NEAR(act.curve.controlEast, 30, 0.1);
    EXPECT_NEAR(std::hypot(act.curve.endEast - act.curve.controlEast, act.curve.endNorth - act.curve.controlNorth), 30,
                0.1);
}

TEST(Curve, ACornerIsFlownThroughAndEndsAtItsEndPoint)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    engineTicks = now;
    const TrackPoint f = lf_pointAt(0, 0, now, 10);
    const TrackPoint n = lf_from(f, 0, 40, now + 778);
    const TrackPoint e = lf_from(n, 90, 40, now + 1556);
    acts.push_back(lf_groundAct(f));
    acts.back().track.push_back(n);
    acts.back().track.push_back(e);
    lf_runTicks(1);
    const Act& act = acts.back();
    ASSERT_TRUE(lf_curveSet(act));
    const int due = act.track.front().dueTick;
    LatLon last = act.poseLatLon();
    double longestStep = 0;
    while (engineTicks < due) {
        lf_runTicks(1);
        longestStep = std::max(longestStep, lf_metres(last, act.poseLatLon()));
        last = act.poseLatLon();
    }
    EXPECT_LT(lf_metres(act.poseLatLon(), lf_latLon(e)), 0.05);
    EXPECT_LT(longestStep, 0.2) << "no jump along the curve";
    EXPECT_NEAR(lf_headingDeg(act), 90, 10) << "the nose follows the curve round";
}

// A parked act on stand 1 (heading north, radius 30 m) whose report moves away.
class LeaveStand : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
protected:
    void SetUp() override
    {
        engineTicks = now;
        straightPbsOnlyPar.value = false;
        stands.clear();
        stands.push_back(standAt("A12", 1, motionOrigin));
        stands.back().radius = 30.0 / 1852;
        TrackPoint at = lf_pointAt(0, 0, now, 0);
        at.stationary = true;
        acts.push_back(lf_groundAct(at));
        Act& a = acts.back();
        a.phase = ActPhase::Parked;
        a.previousPhase = ActPhase::TaxiToStand;
        a.standId = 1;
        a.standPosition = motionOrigin;
        a.standHeading = 0;
        gf_occupyStand(a, stands.back());
    }
    Act& act() { return acts.back(); }
    // Reports as the service gives them while the act stands: the first at the
    // stand, then one that has moved away.
    void reportMovingTo(double northM)
    {
        act().addPositionReport(lf_pointAt(-1, 0, now + 100, 0));
        act().addPositionReport(lf_pointAt(northM, 0, now + 300, 3));
    }
    // Ticks until the push back has ended or the limit has passed.
    void runUntilPushedBack(int limit = 20000)
    {
        for (int t = 0; t < limit && act().phase != ActPhase::PushBackDone; ++t) {
            const double before = act().pose.heading;
            const LatLon at = act().poseLatLon();
            lf_runTicks(1);
            if (act().pushBackStage == 2 && lf_metres(at, act().poseLatLon()) > 0) {
                EXPECT_NEAR(act().pose.heading, before, 1e-12) << "the nose holds still on the straight push";
                EXPECT_NEAR(gf_bearingTo(at, act().poseLatLon()) * radToDeg, 180, 0.5)
                    << "pushed straight back";
            }
        }
        ASSERT_EQ(act().phase, ActPhase::PushBackDone);
    }
    std::vector<std::uint32_t> eventsSent()
    {
        std::lock_guard lock(simConnectMutex);
        std::vector<std::uint32_t> ids;
        for (const ClientEvent& e : clientEventQueue)
            ids.push_back(e.eventId);
        return ids;
    }
};

TEST_F(LeaveStand, AReportAheadOfTheNosePullsOut)
{
    reportMovingTo(40);
    ASSERT_TRUE(act().leavingStand);
    EXPECT_FALSE(stands.back().occupied);
    lf_runTicks(2);
    EXPECT_EQ(act().phase, ActPhase::Taxi);
    EXPECT_EQ(act().previousPhase, ActPhase::Parked);
    ASSERT_EQ(act().track.size(), 1U);
    const LatLon p = lf_latLon(act().track.front());
    EXPECT_NEAR(lf_metres(motionOrigin, p), 2 * 17, 0.1) << "two half spans ahead";
    EXPECT_NEAR(gf_bearingTo(motionOrigin, p), 0, 1e-6);
    const auto ids = eventsSent();
    EXPECT_NE(std::find(ids.begin(), ids.end(), gf_id(EventId::EngineAutoStart)), ids.end());
    // It rolls forward, the nose ahead.
    lf_runTicks(1000);
    EXPECT_GT(act().pose.latitude, motionOrigin.lat);
    EXPECT_NEAR(lf_headingDeg(act()), 0, 0.5);
}

// On the ground a rotorcraft keeps full power where others idle.
TEST_F(LeaveStand, ARotorcraftLeavesItsStandAtFullPower)
{
    for (const double northM : {40.0, -40.0}) {
        SCOPED_TRACE(northM);
        SetUp();
        act().category = Rotorcraft;
        reportMovingTo(northM);
        lf_runTicks(2);
        if (northM < 0)
            runUntilPushedBack();
        EXPECT_EQ(act().throttleIndex, 4);
        acts.pop_back();
    }
}

TEST_F(LeaveStand, AReportBehindPushesBackTwoAndAHalfRadii)
{
    reportMovingTo(-40);
    lf_runTicks(2);
    ASSERT_EQ(act().phase, ActPhase::PushBack);
    EXPECT_EQ(act().pushBackStage, 2);
    ASSERT_EQ(act().track.size(), 3U);
    const LatLon half = lf_latLon(act().track[0]);
    const LatLon p1 = lf_latLon(act().track[1]);
    const LatLon p2b = lf_latLon(act().track[2]);
    const LatLon p2a = lf_latLon(act().pushBackTurnPoint);
    EXPECT_NEAR(lf_metres(motionOrigin, half), 37.5, 0.1);
    EXPECT_NEAR(lf_metres(motionOrigin, p1), 75, 0.1);
    EXPECT_NEAR(gf_bearingTo(motionOrigin, p1) * radToDeg, 180, 1e-6);
    EXPECT_NEAR(lf_metres(p1, p2a), 17, 0.05);
    EXPECT_NEAR(gf_bearingTo(p1, p2a) * radToDeg, 270, 0.01) << "P2a to the west of P1";
    EXPECT_NEAR(gf_bearingTo(p1, p2b) * radToDeg, 90, 0.01) << "P2b to the east";
    EXPECT_EQ(act().track[2].dueTick, act().pushBackTurnPoint.dueTick);
    EXPECT_LT(act().speed, 0) << "the speed of a push back is negative";
}

struct SideCase {
    const char* name;
    std::optional<double> reportedTrackDeg; // of the report during the push back
    double endHeadingDeg;
    double endBearingFromP1Deg; // -1: ends at P1
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class PushBackSide : public LeaveStand, public ::testing::WithParamInterface<SideCase> {};

TEST_P(PushBackSide, TheNoseEndsTurnedAsReported)
{
    const SideCase& c = GetParam();
    reportMovingTo(-40);
    lf_runTicks(2);
    ASSERT_EQ(act().phase, ActPhase::PushBack);
    const LatLon p1 = lf_latLon(act().track[1]);
    if (c.reportedTrackDeg) {
        TrackPoint r = lf_pointAt(-45, 0, now + 500, 3);
        r.track = *c.reportedTrackDeg;
        act().addPositionReport(r);
    }
    runUntilPushedBack();
    EXPECT_NEAR(lf_headingDeg(act()), c.endHeadingDeg, 2);
    if (c.endBearingFromP1Deg < 0) {
        EXPECT_LT(lf_metres(p1, act().poseLatLon()), 1);
    } else {
        EXPECT_NEAR(lf_metres(p1, act().poseLatLon()), 17, 1);
        EXPECT_NEAR(gf_bearingTo(p1, act().poseLatLon()) * radToDeg, c.endBearingFromP1Deg, 3);
    }
    const auto ids = eventsSent();
    EXPECT_NE(std::find(ids.begin(), ids.end(), gf_id(EventId::EngineAutoStart)), ids.end());
    EXPECT_EQ(act().pushBackStage, 1);
}

// The track over ground of a push back points away from the nose: 190 is a
// nose at 10 degrees, turning clockwise, the tail swinging west.
INSTANTIATE_TEST_SUITE_P(Sides, PushBackSide,
                         ::testing::Values(SideCase{"NoReportStraight", std::nullopt, 0, -1},
                                           SideCase{"NoseTurningClockwise", 190, 90, 270},
                                           SideCase{"NoseTurningAnticlockwise", 170, 270, 90}));

TEST_F(LeaveStand, StraightPushBacksOnlyIgnoreTheReportedSide)
{
    straightPbsOnlyPar.value = true;
    reportMovingTo(-40);
    lf_runTicks(2);
    TrackPoint r = lf_pointAt(-45, 0, now + 500, 3);
    r.track = 190;
    act().addPositionReport(r);
    const LatLon p1 = lf_latLon(act().track[1]);
    runUntilPushedBack();
    EXPECT_LT(lf_metres(p1, act().poseLatLon()), 1);
    EXPECT_NEAR(lf_headingDeg(act()), 0, 0.5);
}

TEST_F(LeaveStand, ANewRouteDuringThePushBackLeavesItRunning)
{
    reportMovingTo(-40);
    lf_runTicks(2);
    act().origin = "FRA";
    act().destination = "LHR";
    AircraftBase record;
    record.origin = "MUC";
    record.destination = "CDG";
    EXPECT_FALSE(act().routeChanged(record));
    EXPECT_EQ(act().destination, "CDG");
    EXPECT_EQ(act().phase, ActPhase::PushBack);
    runUntilPushedBack();
    EXPECT_NEAR(lf_headingDeg(act()), 0, 0.5);
}

// A taxiing aircraft (after a push back) whose route changes starts its taxi
// anew: at the end of its track it is given the stand there.
TEST(RouteChange, ATaxiingAircraftsNewRouteLetsItSearchAStand)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    engineTicks = now;
    stands.clear();
    stands.push_back(standAt("A14", 1, lf_latLon(lf_pointAt(22, 0, now))));
    stands.back().radius = 30.0 / 1852;
    apfLoaded = true;
    Act act = lf_groundAct(lf_pointAt(0, 0, now, 3));
    act.previousPhase = ActPhase::PushBackDone;
    act.origin = "FRA";
    act.destination = "LHR";
    AircraftBase record;
    record.origin = "MUC";
    record.destination = "CDG";
    EXPECT_FALSE(act.routeChanged(record));
    EXPECT_EQ(act.phase, ActPhase::Taxi);
    EXPECT_EQ(act.previousPhase, ActPhase::Taxi);
    act.track.push_back(lf_pointAt(20, 0, now + 1300, 3));
    TrackPoint still = lf_pointAt(20, 0, now + 1500, 0);
    still.stationary = true;
    act.track.push_back(still);
    act.startSegment();
    EXPECT_EQ(act.phase, ActPhase::TaxiToStand);
    EXPECT_EQ(act.standId, 1U);
    apfLoaded = false;
    stands.clear();
}

// Which taxi ends in a stand search: not one that started at a stand or in a
// push back, unless towed; the search reaches 55 m for an arrival whose
// reports stopped, else 20 m.
TEST(StandSearch, TheGateByPreviousPhaseTowAndExtrapolation)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    const struct {
        const char* name;
        ActPhase previous;
        bool towed;
        int extrapolations;
        bool landedHere;
        double standMetres; // beyond the track's end
        bool searched;
    } cases[] = {{"AfterTaxi", ActPhase::Taxi, false, 0, false, 2, true},
                 {"AfterLeavingAStand", ActPhase::Parked, false, 0, false, 2, false},
                 {"AfterAPushBack", ActPhase::PushBackDone, false, 0, false, 2, false},
                 {"TowedFromAStand", ActPhase::Parked, true, 0, false, 2, true},
                 {"NarrowBeyond20m", ActPhase::Taxi, false, 0, false, 40, false},
                 {"ExtrapolatingArrivalReaches55m", ActPhase::Taxi, false, 3, true, 40, true},
                 {"ExtrapolatingNoArrivalStays20m", ActPhase::Taxi, false, 3, false, 40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engineTicks = now;
        stands.clear();
        stands.push_back(standAt("A15", 1, lf_latLon(lf_pointAt(20 + c.standMetres, 0, now))));
        stands.back().radius = 30.0 / 1852;
        apfLoaded = true;
        Act act = lf_groundAct(lf_pointAt(0, 0, now, 3));
        act.previousPhase = c.previous;
        act.towed = c.towed;
        act.extrapolationCount = c.extrapolations;
        act.landedHere = c.landedHere;
        act.track.push_back(lf_pointAt(20, 0, now + 1300, 3));
        TrackPoint still = lf_pointAt(20, 0, now + 1500, 0);
        still.stationary = true;
        act.track.push_back(still);
        act.startSegment();
        EXPECT_EQ(act.phase == ActPhase::TaxiToStand, c.searched);
    }
    apfLoaded = false;
    stands.clear();
}

// A departure of the park airport whose records turn it round (the records
// name the park airport as destination) keeps its route, by either code.
TEST(RouteChange, ARecordTurningADepartureRoundKeepsItsRoute)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    const Airport before = parkAirport;
    parkAirport = Airport{"EDDF", "FRA", motionOrigin.lat, motionOrigin.lon, 364};
    const struct {
        const char* origin;
        const char* recordOrigin;
        const char* recordDestination;
        bool kept;
    } cases[] = {{"EDDF", "EGLL", "EDDF", true}, {"FRA", "LHR", "FRA", true}, {"EDDM", "EGLL", "EDDM", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        Act act = lf_groundAct(lf_pointAt(0, 0, now, 3));
        act.origin = c.origin;
        act.destination = "LFPG";
        AircraftBase record;
        record.origin = c.recordOrigin;
        record.destination = c.recordDestination;
        EXPECT_EQ(act.routeChanged(record), c.kept);
        EXPECT_EQ(act.origin, c.kept ? c.origin : c.recordOrigin);
    }
    parkAirport = before;
}

// Its stand is gone (another stand file): no push back, whose length is the
// stand's; it follows its reports as a taxiing aircraft.
TEST_F(LeaveStand, WithoutItsStandTheActTaxiesAlongItsReports)
{
    stands.clear();
    reportMovingTo(-40);
    lf_runTicks(2);
    EXPECT_EQ(act().phase, ActPhase::Taxi);
    EXPECT_EQ(act().previousPhase, ActPhase::Parked);
    EXPECT_EQ(act().pushBackStage, 0);
    lf_runTicks(100);
    EXPECT_LT(act().pose.latitude, motionOrigin.lat) << "on its way to the report behind";
}

// A report at the stand, then one 2.9 m or 3 m farther, then beyond the half span.
TEST_F(LeaveStand, ReportsAtTheStandCountOnlyWhenTheyMoveThreeMetresAway)
{
    TrackPoint first = lf_pointAt(-2, 0, now + 100, 0);
    EXPECT_FALSE(lf_checkStandApproach(act(), first));
    TrackPoint near = lf_pointAt(-4.9, 0, now + 300, 1);
    EXPECT_FALSE(lf_checkStandApproach(act(), near));
    EXPECT_EQ(act().standLeaveCount, 0);
    TrackPoint away = lf_pointAt(-5.01, 0, now + 500, 1);
    EXPECT_FALSE(lf_checkStandApproach(act(), away));
    EXPECT_EQ(act().standLeaveCount, 1);
    TrackPoint beyond = lf_pointAt(-19.5, 0, now + 700, 2);
    EXPECT_TRUE(lf_checkStandApproach(act(), beyond));
    EXPECT_TRUE(act().leavingStand);
    EXPECT_FALSE(beyond.stationary);
}

// A heading correction left from the way in does not swing the nose of a
// straight push (runUntilPushedBack holds the nose still).
TEST_F(LeaveStand, APushBackForgetsTheHeadingCorrectionOfTheWayIn)
{
    act().headingCorrection = true;
    act().segmentBearing = 127.5 * degToRad;
    reportMovingTo(-40);
    lf_runTicks(2);
    ASSERT_EQ(act().phase, ActPhase::PushBack);
    runUntilPushedBack();
    EXPECT_NEAR(lf_headingDeg(act()), 0, 0.5);
}

// On its way in, a report outside the stand circle: it taxies on.
TEST_F(LeaveStand, AReportOutsideTheStandCircleEndsTheWayIn)
{
    act().phase = ActPhase::TaxiToStand;
    act().previousPhase = ActPhase::Taxi;
    TrackPoint inside = lf_pointAt(-80, 0, now + 100, 5);
    EXPECT_FALSE(lf_checkStandApproach(act(), inside));
    EXPECT_EQ(act().phase, ActPhase::TaxiToStand);
    TrackPoint outside = lf_pointAt(-90, 0, now + 300, 5);
    outside.stationary = true;
    EXPECT_TRUE(lf_checkStandApproach(act(), outside));
    EXPECT_EQ(act().phase, ActPhase::Taxi);
    EXPECT_EQ(act().previousPhase, ActPhase::TaxiToStand);
    EXPECT_FALSE(outside.stationary);
}

TEST_F(LeaveStand, AReportFarFromTheStandRemovesTheParkedAct)
{
    TrackPoint far = lf_pointAt(-250, 0, now + 100, 20);
    EXPECT_FALSE(lf_checkStandApproach(act(), far));
    EXPECT_EQ(act().simState, SimState::Removing);
}

// The heading turned towards a straight leg's bearing.
struct TurnCase {
    const char* name;
    double headingDeg;
    double bearingDeg;
    double turnRateDeg; // per tick
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class HeadingCorrection : public ::testing::TestWithParam<TurnCase> {};

TEST_P(HeadingCorrection, TurnsTheShortWayAndSettlesWithoutSwinging)
{
    const TurnCase& c = GetParam();
    Act act = lf_groundAct(lf_pointAt(0, 0, now), Large, c.headingDeg);
    act.headingCorrection = true;
    act.segmentBearing = c.bearingDeg * degToRad;
    act.turnRate = c.turnRateDeg * degToRad;
    int reversals = 0;
    double lastTurn = 0;
    double turned = 0;
    for (int t = 0; t < 2000; ++t) {
        const double before = act.pose.heading;
        act.stepMotion();
        const double turn = gf_foldAngle(act.pose.heading - before);
        turned += std::fabs(turn);
        if (turn != 0 && lastTurn != 0 && (turn > 0) != (lastTurn > 0))
            ++reversals;
        if (turn != 0)
            lastTurn = turn;
    }
    EXPECT_EQ(reversals, 0) << "the nose swung back";
    EXPECT_LE(turned * radToDeg, std::fabs(gf_foldAngle((c.bearingDeg - c.headingDeg) * degToRad)) * radToDeg + 1e-9)
        << "the short way round";
    EXPECT_LE(std::fabs(gf_foldAngle(act.segmentBearing - act.pose.heading)) * radToDeg, 0.5);
    EXPECT_GE(act.pose.heading, 0);
    EXPECT_LT(act.pose.heading, twoPi);
}

INSTANTIATE_TEST_SUITE_P(Turns, HeadingCorrection,
                         ::testing::Values(TurnCase{"Clockwise", 10, 30, 0.07},
                                           TurnCase{"Anticlockwise", 30, 10, 0.07},
                                           TurnCase{"ClockwiseAcrossNorth", 357, 1, 0.07},
                                           TurnCase{"AnticlockwiseAcrossNorth", 2, 356, 0.07},
                                           TurnCase{"FasterThanTheDeadBandAcrossNorth", 355, 2.3, 1.5},
                                           TurnCase{"FasterThanWhatIsLeft", 20, 25.3, 2}));

TEST(Longitude, AStepPastTheAntimeridianComesBackRound)
{
    TrackPoint p = lf_pointAt(0, 0, now);
    p.lon = 179.99999;
    Act act = lf_groundAct(p, Large, 90);
    act.lonStep = 0.00002;
    act.stepMotion();
    EXPECT_NEAR(act.pose.longitude, -179.99999, 1e-9);
    act.lonStep = -0.00002;
    act.stepMotion();
    EXPECT_NEAR(act.pose.longitude, 179.99999, 1e-9);
}

TEST(SegmentHeading, AStraightLegOffTheNoseIsCorrectedOnlyBeyondThreeDegrees)
{
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    engineTicks = now;
    for (const auto& [offDeg, corrected] : {std::pair{2.0, false}, std::pair{4.0, true}}) {
        const TrackPoint f = lf_pointAt(0, 0, now, 10);
        Act act = lf_groundAct(f, Large, offDeg);
        act.track.push_back(lf_from(f, 0, 100, now + 2000));
        act.startSegment();
        EXPECT_EQ(act.headingCorrection, corrected) << offDeg;
        EXPECT_NEAR(act.headingErrorDeg, offDeg, 1e-6);
    }
}

// The limits of a segment's timing and turn rate: no segment is shorter than
// 25 ticks, a stop keeps at least 25 ticks after the point before it, a sharp
// turn is flown at most three times the usual rate however sharp it is, and
// from a right angle on the due tick may move 2000 ticks either way.
struct TurnRateCase {
    const char* name;
    double turnDeg; // the heading correction; 0 for none
    double legMetres;
    bool stationary;
    int firstDue, nextDue; // from now
    double rateFactor;     // of the default turn rate
    int due;               // from now
    int catchUpLimit;      // maxAdvance and maxDelay after it
};

TEST(TurnRate, LimitsOfTheSegmentTimeAndTheTurnScaling)
{
    KeptEngine keptEngine; // engineTicks among them
    engineTicks = now;
    const TurnRateCase cases[] = {
        {"a short leg still takes 25 ticks", 0, 1, false, 0, 0, 1, 25, 1000},
        {"a stop reported 5 ticks on is kept 25 on", 0, 0, true, 10, 15, 1, 35, 1000},
        {"a stop behind time is due 25 ticks on", 0, 0, true, -100, -95, 1, 25, 1000},
        {"a right angle: three times the rate, wider limits", 90, 500, false, 0, 9720, 3, 9719, 2000},
        {"sharper than a right angle turns as fast", 120, 500, false, 0, 9720, 3, 9719, 2000},
        {"short of a right angle keeps the limits", 89, 500, false, 0, 9720, 89.0 / 30, 9719, 1000},
    };
    for (const TurnRateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackPoint f = lf_pointAt(0, 0, now + c.firstDue);
        Act act = lf_groundAct(f, Large, 0);
        TrackPoint n = lf_from(f, 0, c.legMetres, now + c.nextDue);
        n.stationary = c.stationary;
        act.track.push_back(n);
        act.headingCorrection = c.turnDeg != 0;
        act.headingErrorDeg = c.turnDeg;
        act.turnRate = act.defaultTurnRate; // a stop leaves it as it was
        act.setTurnRate();
        EXPECT_NEAR(act.turnRate / act.defaultTurnRate, c.rateFactor, 1e-9);
        EXPECT_EQ(act.track[1].dueTick, now + c.due);
        EXPECT_EQ(act.maxAdvance, c.catchUpLimit);
        EXPECT_EQ(act.maxDelay, c.catchUpLimit);
    }
}

} // namespace
