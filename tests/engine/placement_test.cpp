// Placing an act the gate accepted: at a stand of the park airport, taxiing or
// airborne; its livery, its first pose and its turn for a creation request.
#include "engine/bearing.h"
#include "engine/creation_gate.h"
#include "engine_records.h"
#include "foundation/geodesy.h"
#include "foundation/settings.h"
#include "liveries/livery_catalogue.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_state.h"
#include "parking/park_airports.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "records/stands.h"
#include "refdata/dbase.h"
#include "shell/user_position_copy.h"
#include "simlink/livery_reports.h"
#include "simlink/user_aircraft.h"
#include "support/kept_engine.h"
#include "support/kept_reference_data.h"
#include "support/kept_settings.h"
#include "support/stand_at.h"

#include <gtest/gtest.h>

namespace apv::test {
namespace {

// Fills the shared collections with acts and their reports, passes them to lf_creationGate and
// reads the outcome from the act's state, phase, track and pose. The fixture supplies a park
// airport with two stands to its east, a user aircraft at the airport position and a livery title
// for hex id 20001. Two helpers build the usual acts, one moving and one at rest, and append them
// to the global acts. Report times are engine ticks, 100 to the second, so a report's offset from
// engineTicks decides whether it is already due. Tests that need another livery, a reserved stand
// or a nearby user aircraft change that state before the gate runs.
const std::string title = "AIG Airbus A320 Lufthansa";
constexpr LatLon airport{50.0333, 8.5706};

// The bearing is in radians, so pi / 2 points due east, and the distance goes in as feet: 1000 m
// becomes about 3280.8 ft.
LatLon lf_eastOfAirport(double metres) { return gf_destinationPoint(airport, pi / 2, metres * 3.280839895); }

class Placement : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
    KeptReferenceData keptReferenceData_; // the types and wingspans SetUp adds
    Kept<std::atomic<bool>> keptIndexesBuilt_{liveryIndexesBuilt};
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
protected:
    // Stand V155 lies 1000 m and V156 1200 m east of the airport, so a test chooses a stand, or
    // none, by the metres it passes to lf_eastOfAirport.
    void SetUp() override
    {
        validTypes.insert("A320");
        largeTypes.insert("A320");
        halfWingspans["A320"] = 0.0096;
        engineTicks = 1000;
        parkAirport = Airport{"EDDF", "FRA", airport.lat, airport.lon, 364};
        Stand v155 = standAt("V155", 1, lf_eastOfAirport(1000));
        // Stand headings are radians. The parked test expects this value unchanged in the pose but
        // converted to degrees, about 68.75, in the track point.
        v155.heading = 1.2;
        stands.push_back(v155);
        stands.push_back(standAt("V156", 2, lf_eastOfAirport(1200)));
        UserPosition u;
        u.latitude = airport.lat;
        u.longitude = airport.lon;
        gf_setUserPositionCopy(u);
        userOnGround = true;
        hexIdLiveries[20001] = title;
        // The helpers hand out references into acts. Room for eight keeps those references valid
        // while a test adds further acts; beyond that the storage would move and leave them
        // dangling.
        acts.reserve(8);
    }

    // Moving 3 km east of the airport, away from the stands: its second
    // report lies 500 ft ahead at a bearing of 0.5 rad, 10 s later.
    static Act& lf_movingAway()
    {
        TrackPoint p = lf_point(15, 90);
        const LatLon start = lf_eastOfAirport(3000);
        p.lat = start.lat;
        p.lon = start.lon;
        p.dueTick = engineTicks;
        acts.push_back(lf_act(20001, 1700000000.0, p));
        Act& act = acts.back();
        TrackPoint q = p;
        const LatLon next = gf_destinationPoint(start, 0.5, 500);
        q.lat = next.lat;
        q.lon = next.lon;
        q.dueTick += 1000;
        act.track.push_back(q);
        return act;
    }

    // Standing at the position: two reports there, the second due 30 s later.
    static Act& lf_standingAt(const LatLon& at)
    {
        TrackPoint p = lf_point(0);
        p.lat = at.lat;
        p.lon = at.lon;
        p.dueTick = engineTicks;
        acts.push_back(lf_act(20001, 1700000000.0, p));
        TrackPoint q = p;
        q.stationary = true;
        q.dueTick += 3000;
        acts.back().track.push_back(q);
        return acts.back();
    }
};

TEST_F(Placement, AnAircraftStandingOnAStandIsPlacedParkedThere)
{
    // At 1005 m the reports lie 5 m beyond V155. The gate moves the act onto the stand: its two
    // reports shrink to one point with the stand's own position and heading.
    Act& act = lf_standingAt(lf_eastOfAirport(1005));
    lf_creationGate(act);
    ASSERT_EQ(act.simState, SimState::Creating);
    EXPECT_EQ(act.phase, ActPhase::Parked);
    EXPECT_EQ(act.previousPhase, ActPhase::New);
    EXPECT_EQ(act.standId, 1U);
    EXPECT_TRUE(stands[0].occupied);
    EXPECT_EQ(stands[0].occupant, 20001U);
    ASSERT_EQ(act.track.size(), 1U);
    EXPECT_DOUBLE_EQ(act.track.front().lat, stands[0].position.lat);
    EXPECT_DOUBLE_EQ(act.track.front().lon, stands[0].position.lon);
    EXPECT_NEAR(act.track.front().track, 1.2 * radToDeg, 1e-9);
    EXPECT_NE(act.parkedSince, 0);
    EXPECT_DOUBLE_EQ(act.pose.heading, 1.2);
    EXPECT_NEAR(act.pose.pitch, 0.6 * degToRad, 1e-12);
    // Being accepted puts the hex id in two places, the list awaiting a creation request and the
    // queue for the identity check.
    EXPECT_EQ(actsAwaitingCreation, (std::vector<std::uint32_t>{20001}));
    EXPECT_EQ(identityCheckQueue, (std::list<std::uint32_t>{20001}));
}

// Its reports stop at once: it waits there, and the stand stays its own.
TEST_F(Placement, AnAircraftPlacedParkedKeepsItsStandWhenItsTrackRunsOut)
{
    Act& act = lf_standingAt(lf_eastOfAirport(1005));
    lf_creationGate(act);
    ASSERT_EQ(act.phase, ActPhase::Parked);
    act.simState = SimState::InSim;
    act.onGround = true;
    // After placing, the track has a single point and nothing to move towards. checkHolding adds a
    // stationary second one and counts it as an extrapolation, without giving up the stand.
    ASSERT_TRUE(act.checkHolding());
    EXPECT_EQ(act.extrapolationCount, 1);
    ASSERT_EQ(act.track.size(), 2U);
    EXPECT_TRUE(act.track.back().stationary);
    EXPECT_TRUE(stands[0].occupied);
    EXPECT_EQ(stands[0].occupant, 20001U);
}

TEST_F(Placement, StandsKeptFreeAreNeverTaken)
{
    // The act stands exactly on V155, so only the reservation keeps it off. It is dropped, not
    // moved to the free V156.
    reservedStand = "V155";
    Act& onReserved = lf_standingAt(lf_eastOfAirport(1000));
    lf_creationGate(onReserved);
    EXPECT_TRUE(onReserved.erase);
    EXPECT_FALSE(stands[0].occupied);

    reservedStand.clear();
    // Else the gate holds it back, so near the user aircraft.
    collisionUserGndPar.value = false;
    UserPosition u;
    u.latitude = stands[1].position.lat;
    u.longitude = stands[1].position.lon;
    gf_setUserPositionCopy(u);
    Act& onUsers = lf_standingAt(lf_eastOfAirport(1200));
    onUsers.hexId = 20002;
    // An act without a livery is dropped too. Giving the second hex id a title leaves the user
    // aircraft on V156 as the reason for this drop.
    hexIdLiveries[20002] = title;
    lf_creationGate(onUsers);
    EXPECT_TRUE(onUsers.erase);
    EXPECT_FALSE(stands[1].occupied);
}

TEST_F(Placement, AShortSlowTrackEndingAtAStandParksAtItsEnd)
{
    TrackPoint p = lf_point(4);
    const LatLon start = lf_eastOfAirport(1020);
    p.lat = start.lat;
    p.lon = start.lon;
    p.dueTick = engineTicks;
    acts.push_back(lf_act(20001, 1700000000.0, p));
    Act& act = acts.back();
    // The points lie at 1020, 1010 and 1000 m, 500 ticks apart: 10 m in 5 s is 2 m/s, about 4
    // knots. The last one is on V155, and the whole track becomes one stationary point with speed
    // 0.
    for (double m : {1010.0, 1000.0}) {
        TrackPoint q = lf_point(4);
        const LatLon at = lf_eastOfAirport(m);
        q.lat = at.lat;
        q.lon = at.lon;
        q.dueTick = act.track.back().dueTick + 500;
        act.track.push_back(q);
    }
    lf_creationGate(act);
    ASSERT_EQ(act.simState, SimState::Creating);
    EXPECT_EQ(act.phase, ActPhase::Parked);
    EXPECT_EQ(act.standId, 1U);
    ASSERT_EQ(act.track.size(), 1U);
    EXPECT_TRUE(act.track.front().stationary);
    EXPECT_DOUBLE_EQ(act.track.front().groundSpeed, 0);
}

TEST_F(Placement, StandingStillAwayFromAnyStandWaitsForItsNextReport)
{
    Act& act = lf_standingAt(lf_eastOfAirport(3000));
    // A third report at the same place makes the points due now, in 30 s and in 60 s. The gate
    // uses up one and leaves two, and the act stays uncreated without being dropped, so that a
    // later call can try again.
    act.track.push_back(act.track.back());
    act.track.back().dueTick += 3000;
    lf_creationGate(act);
    EXPECT_EQ(act.simState, SimState::NotCreated);
    EXPECT_FALSE(act.erase);
    EXPECT_EQ(act.track.size(), 2U);
    EXPECT_EQ(act.phase, ActPhase::New);
}

TEST_F(Placement, AMovingAircraftAwayFromTheStandsTaxies)
{
    // The bearing between the two reports, 0.5 rad, becomes the heading, not the 90 degrees given
    // as the first point's track.
    Act& act = lf_movingAway();
    lf_creationGate(act);
    ASSERT_EQ(act.simState, SimState::Creating);
    EXPECT_EQ(act.phase, ActPhase::Taxi);
    EXPECT_EQ(act.previousPhase, ActPhase::New);
    EXPECT_NEAR(act.pose.heading, 0.5, 1e-6) << "towards its second point";
    EXPECT_DOUBLE_EQ(act.headingStep, act.pose.heading);
    EXPECT_DOUBLE_EQ(act.pose.altitude, 364) << "on the park airport's ground, not at 0 ft";
}

// Reports that came while it waited: it starts at the latest one already due,
// at the gate and again when its creation request goes out.
TEST_F(Placement, AnAircraftThatWaitedStartsAtItsLatestDuePoint)
{
    TrackPoint p = lf_point(250, 90, true, 5000);
    // With engineTicks at 1000 the six points are due at 400, 600, 800, 1000, 1200 and 1400. The
    // gate drops the first three and starts at the one due at 1000, the third in the loop:
    // longitude plus 0.03 and altitude 5300.
    p.dueTick = engineTicks - 600;
    acts.push_back(lf_act(20001, 1700000000.0, p));
    Act& act = acts.back();
    for (int i = 1; i <= 5; ++i) {
        TrackPoint q = p;
        q.lon += 0.01 * i;
        q.altitude += 100 * i;
        q.dueTick += 200 * i; // -400, -200, 0, 200, 400 ticks from now
        act.track.push_back(q);
    }
    lf_creationGate(act);
    ASSERT_EQ(act.simState, SimState::Creating);
    ASSERT_EQ(act.track.size(), 3U);
    EXPECT_EQ(act.track.front().dueTick, engineTicks);
    EXPECT_DOUBLE_EQ(act.pose.longitude, p.lon + 0.03);
    EXPECT_DOUBLE_EQ(act.pose.altitude, 5300);
    // At tick 1250 the point due at 1200 has come up while the one at 1400 is still ahead, so two
    // are left and the pose moves on to altitude 5400.
    engineTicks += 250;
    act.startAtPresentReport();
    ASSERT_EQ(act.track.size(), 2U) << "a point ahead stays";
    EXPECT_DOUBLE_EQ(act.pose.longitude, p.lon + 0.04);
    EXPECT_DOUBLE_EQ(act.pose.altitude, 5400);
    // Tick 2250 lies beyond both remaining points, yet neither is dropped.
    engineTicks += 1000;
    act.startAtPresentReport();
    EXPECT_EQ(act.track.size(), 2U) << "the last point is never passed";
    // Takes back the 250 and 1000 added above, which returns the shared counter to the value from
    // SetUp.
    engineTicks -= 1250;
}

// A new object for a livery change keeps the nose where the old one had it.
TEST_F(Placement, ARecreatedAircraftKeepsItsHeading)
{
    Act& act = lf_movingAway();
    // The two reports would give 0.5 rad, so a pose of 2.0 can only come from the remembered
    // heading.
    act.headingBeforeRecreate = 2.0;
    lf_creationGate(act);
    ASSERT_EQ(act.simState, SimState::Creating);
    EXPECT_DOUBLE_EQ(act.pose.heading, 2.0) << "not towards its second point";
}

// One row of the airborne pitch test. Pitch is negative with the nose up, so a climb makes the
// expected value smaller.
struct PitchCase {
    const char* name;
    double verticalRate; // ft/min
    double pitchDegrees;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in a failure
// message. It has to stay in the namespace of PitchCase.
void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.name; }

// Takes the fixture and the parameter from separate bases, because Placement already derives from
// testing::Test and TestWithParam would bring in a second one.
class AirbornePitch : public Placement, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AirbornePitch, FollowsTheVerticalRate)
{
    const PitchCase& c = GetParam();
    TrackPoint p = lf_point(250, 270, true, 5000);
    p.verticalRate = c.verticalRate;
    // A bank angle marked as valid is taken over into the pose as it is.
    p.angle = -0.1;
    p.angleValid = true;
    p.dueTick = engineTicks;
    acts.push_back(lf_act(20001, 1700000000.0, p));
    TrackPoint q = p;
    q.lon -= 0.1;
    q.dueTick += 1000;
    acts.back().track.push_back(q);
    lf_creationGate(acts.back());
    const Act& act = acts.back();
    ASSERT_EQ(act.phase, ActPhase::Airborne);
    EXPECT_NEAR(act.pose.pitch, c.pitchDegrees * degToRad, 1e-9);
    EXPECT_DOUBLE_EQ(act.pose.bank, -0.1);
    EXPECT_DOUBLE_EQ(act.pose.altitude, 5000);
    // The report gives feet per minute and the pose holds feet per second: 1200 becomes 20.
    EXPECT_DOUBLE_EQ(act.pose.verticalSpeed, c.verticalRate / 60);
    EXPECT_DOUBLE_EQ(act.headingStep, 0);
}

// Level flight sits at -3 degrees. A climb of 1200 ft/min takes off 4.4, while the same descent
// adds only 2.2. On those slopes 3000 would give -14 and -4000 about 4.3, but the results stop at
// -11.8 and 2.5.
INSTANTIATE_TEST_SUITE_P(Rates, AirbornePitch,
                         ::testing::Values(PitchCase{"Level", 0, -3}, PitchCase{"Climbing1200", 1200, -7.4},
                                           PitchCase{"Climbing3000IsLimited", 3000, -11.8},
                                           PitchCase{"Descending1200IsHalved", -1200, -0.8},
                                           PitchCase{"Descending4000IsLimited", -4000, 2.5}));

TEST_F(Placement, AnAircraftNoLiveryIsFoundForIsDroppedOnceAndItsTwinAtTheGate)
{
    hexIdLiveries.clear();
    TrackPoint p = lf_point(250, 90, true, 5000);
    p.dueTick = engineTicks;
    // Both acts share airline, type and registration, and so one key in unmatchedTypes. The second
    // is dropped because that key is present, and the count stays at 1.
    for (std::uint32_t hexId : {20001U, 20002U}) {
        acts.push_back(lf_act(hexId, 1700000000.0, p));
        acts.back().registration = "D-AIAB";
        acts.back().track.push_back(p);
        acts.back().track.back().dueTick += 1000;
    }
    lf_creationGate(acts[0]);
    EXPECT_TRUE(acts[0].erase);
    lf_creationGate(acts[1]);
    EXPECT_TRUE(acts[1].erase);
    EXPECT_EQ(unmatchedTypes, (std::map<std::string, int>{{"DLH A320 D-AIAB", 1}})) << "matched once";
}

TEST_F(Placement, TheTitleOfAHexIdIsTakenAgainUnlessTheSimulatorRefusedIt)
{
    Act act = lf_act(20001, 1700000000.0, lf_point(0));
    EXPECT_TRUE(act.lookUpLivery());
    EXPECT_EQ(act.liveryTitle, title);

    // A title in notCreatedTitles overrules the one remembered for the hex id. The lookup fails
    // and also deletes the stale entry.
    notCreatedTitles.push_back(title);
    Act refused = lf_act(20001, 1700000000.0, lf_point(0));
    EXPECT_FALSE(refused.lookUpLivery()) << "nothing else is installed";
    EXPECT_EQ(hexIdLiveries.count(20001), 0U);
}

// Refused titles are left out of the draw; when only they would fit, the act
// is dropped without making its type an unmatched one for the whole run.
TEST_F(Placement, AMissCausedByARefusedTitleIsNoUnmatchedType)
{
    // The only installed livery fits the act but is the refused one, so the search comes up empty
    // for a reason that can pass. Recording the type as unmatched would also block the second act
    // below.
    scannedLiveries = {LiveryData{"DLH", "A320", title, "", 1, false}};
    liveryIndexesBuilt = false;
    gf_processScannedLiveries();
    scannedLiveries.clear();
    hexIdLiveries.clear();
    notCreatedTitles.push_back(title);
    TrackPoint p = lf_point(250, 90, true, 5000);
    p.dueTick = engineTicks;
    acts.push_back(lf_act(20001, 1700000000.0, p));
    acts.back().track.push_back(p);
    acts.back().track.back().dueTick += 1000;
    lf_creationGate(acts.back());
    EXPECT_TRUE(acts.back().erase);
    EXPECT_TRUE(unmatchedTypes.empty());

    notCreatedTitles.clear();
    // A new hex id has no remembered title, so this success comes from the search through the
    // indexes.
    acts.push_back(lf_act(20002, 1700000000.0, p));
    acts.back().track.push_back(p);
    acts.back().track.back().dueTick += 1000;
    lf_creationGate(acts.back());
    EXPECT_EQ(acts.back().simState, SimState::Creating) << "the title is good again once nothing refuses it";
    EXPECT_EQ(acts.back().liveryTitle, title);
    gf_clearLiveryIndexes();
}

TEST_F(Placement, PlacingAnAircraftRemovesItsGhost)
{
    TrackPoint p = lf_point(250, 90, true, 5000);
    acts.push_back(lf_act(20009, 1700000000.0, p, SimState::InSim));
    // The ghost carries the new act's callsign with an underscore at the end. Placing the new act
    // sets the ghost to Removing and queues its object id, 333.
    acts.back().callsign = "DLH4AB_";
    acts.back().objectId = 333;
    p.dueTick = engineTicks;
    acts.push_back(lf_act(20001, 1700000000.0, p));
    acts.back().track.push_back(p);
    acts.back().track.back().dueTick += 1000;
    lf_creationGate(acts.back());
    EXPECT_EQ(acts[1].simState, SimState::Creating);
    EXPECT_EQ(acts[0].simState, SimState::Removing);
    EXPECT_EQ(removedGhostCallsigns, (std::vector<std::string>{"DLH4AB_"}));
    EXPECT_EQ(objectIdsToRemove, (std::deque<std::uint32_t>{333}));
}

} // namespace
} // namespace apv::test
