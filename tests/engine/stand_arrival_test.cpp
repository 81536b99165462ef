// Live aircraft and stands: who may take a stand against the aircraft parked
// on it and beside it, what a stand taken is cleared of, the stand search at
// the end of a taxi with its way in, and the arrival.
#include "engine/stand_arrival.h"
#include "engine/stand_conflicts.h"
#include "engine/stand_occupancy.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/week_slot.h"
#include "motion_records.h"
#include "parking/park_airports.h"
#include "parking/stand_updates.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "refdata/dbase.h"
#include "shell/user_position_copy.h"
#include "simlink/queues.h"
#include "simlink/user_aircraft.h"
#include "simlink/user_stand.h"
#include "support/kept_engine.h"
#include "support/kept_reference_data.h"
#include "support/read_file.h"
#include "support/stand_at.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

namespace apv::test {
namespace {

// Metres east of the origin.
LatLon lf_east(double metres) { return gf_destinationPoint(motionOrigin, pi / 2, metres / 0.3048); }

// Fixture on which every test here builds. SetUp rebuilds the shared engine collections with three
// stands in a row, one aircraft type and a fixed tick and week slot. The helpers then append acts
// and statics to those collections, and the tests call the stand rules directly and read the
// outcome from the records and the log.
class StandRules : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
    KeptReferenceData keptReferenceData_; // the type and wingspan SetUp adds
protected:
    void SetUp() override
    {
        gf_openLog();
        logPar.value = true;
        simConnectDisabled = false;
        validTypes.insert("A320");
        largeTypes.insert("A320");
        // Half spans are kept in nautical miles, hence metres divided by 1852. Two of these make
        // 34 m, the distance that the stand spacing below is chosen around.
        halfWingspans["A320"] = 17.0 / 1852;
        // The helpers return references into these collections and tests hold several at once.
        // Without room set aside, a later push_back could reallocate and leave the earlier
        // references dangling, so a test must stay within 16 entries of each kind.
        acts.reserve(16);
        statics.reserve(16);
        engineTicks = 1000;
        // Day 2, half-hour slot 20, which is 10:00. The arrival test expects this same value as
        // the act's parking slot.
        currentHh = hh{2, 20};
        parkAirport = Airport{"EDDF", "FRA", motionOrigin.lat, motionOrigin.lon, 364};
        apfLoaded = true;
        // V1 and V2 40 m apart (two A320 half spans are 34 m), V3 30 m from V1.
        stands.push_back(lf_stand("V1", 1, lf_east(0)));
        // Ids run from 1 in the order of the pushes, so stand id n sits at index n - 1. lf_parked
        // relies on this when it looks up a position.
        stands.push_back(lf_stand("V2", 2, lf_east(40)));
        stands.push_back(lf_stand("V3", 3, lf_east(-30)));
        // Neighbours are listed by stand id, not by index. V1 borders both others, while V2 and
        // V3, 70 m apart, border only V1.
        stands[0].adjacent = {2, 3};
        stands[1].adjacent = {1};
        stands[2].adjacent = {1};
        // The user aircraft far away on the ground.
        UserPosition u;
        // A tenth of a degree of latitude is about 11 km, so the user aircraft plays no part until
        // a test moves it onto a stand.
        u.latitude = motionOrigin.lat + 0.1;
        u.longitude = motionOrigin.lon;
        gf_setUserPositionCopy(u);
        userOnGround = true;
    }
    // Runs before the members are destroyed, so the log is closed while the temporary directory
    // still exists.
    void TearDown() override { gf_closeLog(); }

    static Stand lf_stand(const std::string& name, std::int32_t id, LatLon at)
    {
        Stand s = standAt(name, id, at);
        // The radius is in nautical miles too: 20 m.
        s.radius = 20.0 / 1852;
        return s;
    }
    // A live aircraft parked on the stand and in the simulator.
    static Act& lf_parked(std::uint32_t hexId, const std::string& callsign, std::uint32_t standId)
    {
        TrackPoint p;
        // Needs a stand id from 1 to the number of stands; 0 would wrap round and index out of
        // range.
        p.lat = stands[standId - 1].position.lat;
        p.lon = stands[standId - 1].position.lon;
        p.stationary = true;
        acts.push_back(lf_groundAct(p));
        Act& a = acts.back();
        a.hexId = hexId;
        // Hex ids in these tests start at 20001, so this gives small non-zero object ids: 20002
        // becomes 2. Statics in the simulator get 800 and more, which keeps the two kinds apart.
        a.objectId = hexId - 20000;
        a.callsign = callsign;
        a.phase = ActPhase::Parked;
        a.standId = standId;
        // The position is stored beside the id because an id alone does not identify a stand once
        // the park airport changes. The stand's own occupied flag is left alone, so what marks the
        // act as parked is its phase and stand id.
        a.standPosition = stands[standId - 1].position;
        return a;
    }
    // Builds a static in the given state with names derived from its hex id: 11 becomes KLM11*
    // with registration PH-K11. In the simulator it has an object id (811 here); while being
    // created it has 0 and a matching entry in the creation queue, as if the request had not been
    // sent yet.
    static AiAircraft& lf_static(std::uint32_t hexId, SimState state, std::uint32_t standId)
    {
        AiAircraft s;
        s.hexId = hexId;
        s.type = "A320";
        s.callsign = fmt::format("KLM{}*", hexId);
        s.registration = fmt::format("PH-K{}", hexId);
        s.simState = state;
        s.objectId = state == SimState::InSim ? 800 + hexId : 0;
        s.standId = standId;
        statics.push_back(s);
        if (state == SimState::Creating) {
            CreationRequest r;
            r.hexId = hexId;
            r.callsign = s.callsign;
            staticCreationRequests.push_back(r);
        }
        return statics.back();
    }
    // Looks the static up afresh, because dropping one moves another into its place and a
    // reference kept from before may then show a different aircraft.
    static const AiAircraft* lf_staticById(std::uint32_t hexId) { return gf_staticByHexId(hexId); }

    // Reads the whole log since SetUp, so a line found may stem from any earlier step of the same
    // test.
    std::string log() const { return readFile(dir / "Log.txt"); }

    TempDir dir;
};

// The new act's callsign against the one parked on the stand.
struct ConflictCase {
    const char* name;
    const char* parked;
    const char* newcomer;
    // Copied to the parked act's approachedStand. It decides only between two different callsigns
    // without a ghost: the last two rows differ in nothing else on the input side.
    bool approached;
    // Expected answer for the newcomer. In every row it equals removed: either the parked act goes
    // and the newcomer may park, or it stays and the newcomer is refused.
    bool mayPark;
    bool removed;
    const char* line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// ConflictCase. Failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }

class StandConflict : public StandRules, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(StandConflict, DecidesByCallsignAndReports)
{
    const ConflictCase& c = GetParam();
    Act& q = lf_parked(20002, c.parked, 1);
    q.approachedStand = c.approached;
    bool mayPark = true;
    // The return value is true for a refusal as well: it says that this act was the one on the
    // stand and the conflict was decided. The decision itself comes back through mayPark.
    EXPECT_TRUE(lf_resolveStandConflict(1, c.newcomer, mayPark, q));
    EXPECT_EQ(mayPark, c.mayPark);
    EXPECT_EQ(q.simState == SimState::Removing, c.removed);
    EXPECT_NE(log().find(c.line), std::string::npos) << log();
}

// A trailing underscore marks a ghost callsign. A parked act gives way to its own callsign, and a
// parked ghost to a real one; a ghost newcomer gets nothing from a real aircraft. Only when none
// of this applies does approachedStand decide.
INSTANTIATE_TEST_SUITE_P(
    Callsigns, StandConflict,
    ::testing::Values(
        ConflictCase{"SameCallsign", "DLH1", "DLH1", true, true, true,
                     "V1      : DLH1     ac with same callsign DLH1 wants it, remove existing ... "},
        ConflictCase{"GhostOfTheParked", "DLH1", "DLH1_", false, false, false,
                     "V1      : DLH1     ghost DLH1_ wants it, but don't do it ... "},
        ConflictCase{"TheParkedIsTheGhost", "DLH1_", "DLH1", true, true, true, "V1      : DLH1_    ghost, replace by DLH1"},
        ConflictCase{"AnyGhostMakesPlace", "KLM9_", "DLH1", true, true, true, "V1      : KLM9_    ghost, replace by DLH1"},
        ConflictCase{"ANewGhostIsRefused", "KLM9", "DLH1_", false, false, false,
                     "V1      : KLM9     ghost DLH1_ wants it, refused "},
        ConflictCase{"OneReportedThereStays", "KLM9", "DLH1", true, false, false,
                     "V1      : KLM9     other live DLH1 wants it? "},
        ConflictCase{"OneNotReportedGoes", "KLM9", "DLH1", false, true, true,
                     "V1      : KLM9     removed because of new DLH1"}));

// Each of the three acts fails exactly one condition: the first is on another stand, the second is
// not parked, the third is not yet in the simulator. None may count as a conflict or touch
// mayPark.
TEST_F(StandRules, OnlyAParkedActInTheSimulatorOnTheStandCounts)
{
    Act& elsewhere = lf_parked(20002, "KLM9", 2);
    Act& taxiing = lf_parked(20003, "KLM8", 1);
    taxiing.phase = ActPhase::Taxi;
    Act& coming = lf_parked(20004, "KLM7", 1);
    coming.simState = SimState::Creating;
    bool mayPark = true;
    for (Act* q : {&elsewhere, &taxiing, &coming})
        EXPECT_FALSE(lf_resolveStandConflict(1, "DLH1", mayPark, *q));
    EXPECT_TRUE(mayPark);
    EXPECT_FALSE(lf_removeParkedAt(1, elsewhere));
}

TEST_F(StandRules, ANeighbourBlocksOnlyWhenTheWingspansReachAcross)
{
    Act& newcomer = lf_parked(20001, "DLH1", 1);
    // The newcomer is put back to the state before its creation, when the question is still
    // whether it may appear at all. That is why a collision here leads to a refusal and not to a
    // removal.
    newcomer.phase = ActPhase::New;
    newcomer.simState = SimState::NotCreated;
    Act& nearer = lf_parked(20003, "KLM3", 3); // 30 m away: 34 m of wingspans collide
    Act& farther = lf_parked(20002, "KLM2", 2); // 40 m away: they fit
    bool mayPark = true;
    // The first argument is the id of the neighbouring stand, the third the stand the newcomer
    // wants. The result is true only for a neighbour that blocks.
    EXPECT_FALSE(lf_checkAdjacentColliding(2, newcomer, stands[0], mayPark, farther));
    EXPECT_TRUE(mayPark);
    EXPECT_NE(log().find("V2      : KLM2     stays, while live DLH1 at adjacent, and possibly colliding V1, is parking, "
                         "but wingspans fit"),
              std::string::npos);
    EXPECT_TRUE(lf_checkAdjacentColliding(3, newcomer, stands[0], mayPark, nearer));
    EXPECT_FALSE(mayPark);
    EXPECT_NE(log().find("V3      : KLM3     at adjacent and colliding, V1 blocks live DLH1 parking"), std::string::npos);
    EXPECT_EQ(nearer.simState, SimState::InSim) << "a refusal removes nobody";

    // Its own callsign next door is no neighbour.
    nearer.callsign = "DLH1";
    // The refusal above left this false.
    mayPark = true;
    EXPECT_FALSE(lf_checkAdjacentColliding(3, newcomer, stands[0], mayPark, nearer));
    EXPECT_TRUE(mayPark);
}

// The same geometry as in the refusal test, but the act is already taxiing in the simulator and
// cannot be refused. So the neighbour that collides is removed: 30 m is less than the 34 m of two
// half spans, while 40 m is enough.
TEST_F(StandRules, AnArrivalRemovesParkedNeighboursWhoseWingspansCollide)
{
    Act& arriving = lf_parked(20001, "DLH1", 1);
    arriving.phase = ActPhase::Taxi;
    Act& nearer = lf_parked(20003, "KLM3", 3);
    Act& farther = lf_parked(20002, "KLM2", 2);
    EXPECT_FALSE(lf_removeByAdjacentParking(2, arriving, stands[0], farther));
    EXPECT_TRUE(lf_removeByAdjacentParking(3, arriving, stands[0], nearer));
    EXPECT_EQ(farther.simState, SimState::InSim);
    EXPECT_EQ(nearer.simState, SimState::Removing);
    EXPECT_NE(log().find("V3      : KLM3     removed by adjacent parking DLH1 "), std::string::npos) << log();
    EXPECT_NE(log().find("V2      : KLM2     stays, while live DLH1 at adjacent, and possibly colliding V1, is parking, "
                         "but wingspans fit\r\n"),
              std::string::npos);
}

TEST_F(StandRules, StaticsMakePlaceOnTheStandAndWhereTheyCollideNextToIt)
{
    Act& act = lf_parked(20001, "DLH1", 1);
    // Equals the registration lf_static gives to static 11, which selects the log wording for a
    // live version of the same aircraft.
    act.registration = "PH-K11";
    lf_static(11, SimState::InSim, 1);
    lf_static(12, SimState::InSim, 2); // fits beside it
    lf_static(13, SimState::InSim, 3); // collides
    lf_makePlaceForAct(act, stands[0]);
    EXPECT_EQ(lf_staticById(11)->simState, SimState::Removing);
    EXPECT_EQ(lf_staticById(12)->simState, SimState::InSim);
    EXPECT_EQ(lf_staticById(13)->simState, SimState::Removing);
    const std::string text = log();
    EXPECT_NE(text.find("V1      : KLM11*   PH-K11 makes place for the same live version DLH1 PH-K11 "), std::string::npos)
        << text;
    EXPECT_NE(text.find("V3      : KLM13*   removed by adjacent parking DLH1 at 1\r\n"), std::string::npos) << text;
}

TEST_F(StandRules, StaticsStillBeingCreatedLeaveTheQueueAndTheLogNamesThem)
{
    Act& act = lf_parked(20001, "DLH1", 1);
    // Matches no static, so the plain wording without the same live version is expected below.
    act.registration = "D-AIZA";
    // Dropping one moves the last static into its place: the lines must
    // still name the dropped ones.
    lf_static(21, SimState::Creating, 1);
    lf_static(23, SimState::Creating, 3);
    // Added last on purpose: it is the entry that moves into a gap when one of the two before it
    // is dropped, and it must come through untouched.
    lf_static(29, SimState::InSim, 2);
    lf_makePlaceForAct(act, stands[0]);
    // A static whose request is still queued has no object to remove in the simulator, so it
    // disappears from the collection at once instead of going through Removing.
    EXPECT_EQ(lf_staticById(21), nullptr);
    EXPECT_EQ(lf_staticById(23), nullptr) << "a static being created next door appears inside the act as well";
    ASSERT_NE(lf_staticById(29), nullptr);
    EXPECT_EQ(lf_staticById(29)->simState, SimState::InSim);
    EXPECT_TRUE(staticCreationRequests.empty());
    const std::string text = log();
    EXPECT_NE(text.find("queued V1      : KLM21*   PH-K21 makes place for DLH1 D-AIZA "), std::string::npos) << text;
    EXPECT_NE(text.find("queued V3      : KLM23*   removed by adjacent parking DLH1 at 1\r\n"), std::string::npos) << text;

    // Sent to the simulator already: it goes as soon as it is made.
    AiAircraft& sent = lf_static(24, SimState::Creating, 1);
    // With its queue entry gone while its state is still Creating, the static looks like one whose
    // request is on its way. It can no longer be withdrawn, so it is only flagged.
    staticCreationRequests.clear();
    lf_makePlaceForAct(act, stands[0]);
    EXPECT_TRUE(lf_staticById(24)->removeWhenCreated);
    (void)sent;
}

TEST_F(StandRules, ACargoAircraftMarksItsStandOnce)
{
    Act& act = lf_parked(20001, "FDX1", 2);
    act.cargo = true;
    act.markCargoStand();
    EXPECT_TRUE(stands[1].cargo);
    EXPECT_TRUE(stands[1].cargoChanged);
    EXPECT_EQ(standUpdates, 1);
    // The stand already carries the mark, so a second call must not count as another stand update.
    act.markCargoStand();
    EXPECT_EQ(standUpdates, 1);
    EXPECT_NE(log().find("===> EDDF stand: V2, cargo attribute set to true, "), std::string::npos) << log();

    Act& passengers = lf_parked(20002, "DLH2", 3);
    passengers.markCargoStand();
    EXPECT_FALSE(stands[2].cargo);
}

TEST_F(StandRules, WithTheLogOffACargoStandIsMarkedWithoutALine)
{
    // The mark must not depend on logging: the stand changes just the same and only the line is
    // left out.
    logPar.value = false;
    Act& act = lf_parked(20001, "FDX1", 2);
    act.cargo = true;
    act.markCargoStand();
    EXPECT_TRUE(stands[1].cargo);
    EXPECT_EQ(log().find("cargo attribute set to true"), std::string::npos) << log();
    logPar.value = true;
}

// A taxiing act at V1's doorstep: its track ends standing still on V1.
class StandArrival : public StandRules {
protected:
    // Adds an act that starts due south of the end point, with three track points: moving now, at
    // the end 1500 ticks later, and standing still there after 3000. At 4 kt the default 30 m
    // takes about 1458 ticks, so the times suit the distance. The hex id is fixed, so two calls in
    // one test give two acts sharing it.
    Act& lf_taxiingTo(const LatLon& end, double metresShort = 30)
    {
        const LatLon start = gf_destinationPoint(end, pi, metresShort / 0.3048);
        TrackPoint f;
        f.lat = start.lat;
        f.lon = start.lon;
        f.groundSpeed = 4;
        f.dueTick = engineTicks;
        acts.push_back(lf_groundAct(f));
        Act& a = acts.back();
        a.hexId = 20001;
        a.callsign = "DLH1";
        a.airline = "DLH";
        a.registration = "D-AIZA";
        TrackPoint e = f;
        e.lat = end.lat;
        e.lon = end.lon;
        e.dueTick = engineTicks + 1500;
        a.track.push_back(e);
        TrackPoint s = e;
        s.groundSpeed = 0;
        s.stationary = true;
        s.dueTick = engineTicks + 3000;
        a.track.push_back(s);
        return a;
    }
};

TEST_F(StandArrival, TheStandAtTheTrackEndIsTakenWithAWayIn)
{
    // A heading away from north, so that it cannot be confused with the direction of the approach,
    // which runs due north.
    stands[0].heading = 1.0;
    Act& a = lf_taxiingTo(stands[0].position);
    // Set to a non-zero value so that the reset to 0 checked below means something.
    a.extrapolationCount = 3;
    ASSERT_TRUE(a.assignStand(false));
    EXPECT_EQ(a.phase, ActPhase::TaxiToStand);
    EXPECT_EQ(a.previousPhase, ActPhase::Taxi);
    EXPECT_EQ(a.standId, 1U);
    EXPECT_EQ(a.standPosition.lat, stands[0].position.lat);
    EXPECT_DOUBLE_EQ(a.standHeading, 1.0);
    EXPECT_FALSE(stands[0].occupied) << "taken, not yet stood on";
    ASSERT_EQ(a.track.size(), 3U);
    const TrackPoint& in = a.track[1];
    const TrackPoint& still = a.track[2];
    EXPECT_DOUBLE_EQ(a.track[0].groundSpeed, a.pushBackSpeed);
    EXPECT_EQ(in.lat, stands[0].position.lat);
    EXPECT_DOUBLE_EQ(in.groundSpeed, a.pushBackSpeed);
    // The stand heading is in radians, the track of a point in degrees: 1.0 becomes about 57.3.
    EXPECT_DOUBLE_EQ(in.track, 1.0 * radToDeg);
    EXPECT_FALSE(in.stationary);
    // 30 m at 4 kt: 1458 ticks.
    EXPECT_NEAR(in.dueTick - a.track[0].dueTick, 30.0 / 1852 * 360000 / 4, 1);
    EXPECT_TRUE(still.stationary);
    EXPECT_EQ(still.groundSpeed, 0);
    EXPECT_EQ(still.dueTick, in.dueTick + 50);
    // The stand's heading, not the bearing of the way in, which would be 0 here.
    EXPECT_DOUBLE_EQ(a.segmentBearing, 1.0);
    EXPECT_EQ(a.extrapolationCount, 0);
    EXPECT_EQ(a.maxAdvance, 3000);

    // The same end point is not searched again.
    a.phase = ActPhase::Taxi;
    a.track.resize(1);
    a.track.push_back(still);
    EXPECT_FALSE(a.assignStand(false));
}

TEST_F(StandArrival, AShortWayInTakesAtLeastOneSecond)
{
    Act& a = lf_taxiingTo(stands[0].position, 0.5);
    // Leaves the start and the standing end point. Half a metre at 4 kt would take only about 24
    // ticks, so the 100 below can come only from the lower limit; 100 ticks are one second, as an
    // hour has 360000.
    a.track.erase(a.track.begin() + 1);
    ASSERT_TRUE(a.assignStand(false));
    EXPECT_EQ(a.track[1].dueTick - a.track[0].dueTick, 100);
}

TEST_F(StandArrival, ANarrowSearchReachesTwentyMetresAWideOneFiftyFive)
{
    // 40 m north of V2, between the two reaches. V1 is about 57 m from there and V3 about 81 m, so
    // even the wide search can find only V2.
    const LatLon off = gf_destinationPoint(stands[1].position, 0, 40 / 0.3048);
    Act& a = lf_taxiingTo(off);
    EXPECT_FALSE(a.assignStand(false));
    // The failed search remembered this end point. Without forgetting it, the wide search would be
    // skipped for the same spot.
    a.lastStandSearchEnd = {};
    EXPECT_TRUE(a.assignStand(true));
    EXPECT_EQ(a.standId, 2U);
}

TEST_F(StandArrival, TheReservedStandAndTheUsersStandAreNeverGiven)
{
    // The reservation goes by stand name, not by id. It is cleared before the second half so that
    // only the user's position can explain that refusal.
    reservedStand = "V1";
    Act& a = lf_taxiingTo(stands[0].position);
    EXPECT_FALSE(a.assignStand(false));
    EXPECT_EQ(a.phase, ActPhase::Taxi);
    reservedStand.clear();

    Act& b = lf_taxiingTo(stands[1].position);
    UserPosition u;
    u.latitude = stands[1].position.lat;
    u.longitude = stands[1].position.lon;
    // SetUp has already put the user aircraft on the ground, so moving its position is enough to
    // make V2 the user's stand.
    gf_setUserPositionCopy(u);
    EXPECT_FALSE(b.assignStand(false));
    EXPECT_EQ(b.phase, ActPhase::Taxi);
    EXPECT_EQ(b.track.size(), 3U);
}

TEST_F(StandArrival, TakingAStandClearsItAndItsNeighbours)
{
    Act& gone = lf_parked(20005, "KLM5", 1); // extrapolated: it no longer holds V1
    Act& beside = lf_parked(20006, "KLM6", 3);
    Act& fits = lf_parked(20007, "KLM7", 2);
    lf_static(31, SimState::InSim, 3);
    // The acts are found again by hex id after the removals, so the checks do not rely on where a
    // record lies in the collection.
    const std::uint32_t goneHex = gone.hexId, besideHex = beside.hexId, fitsHex = fits.hexId;
    Act& a = lf_taxiingTo(stands[0].position);
    // One call clears everything: the act on V1 itself, and the act and the static on V3, 30 m
    // away. The act on V2, 40 m away, stays.
    ASSERT_TRUE(a.assignStand(false));
    EXPECT_EQ(gf_actByHexId(goneHex)->simState, SimState::Removing);
    EXPECT_EQ(gf_actByHexId(besideHex)->simState, SimState::Removing);
    EXPECT_EQ(gf_actByHexId(fitsHex)->simState, SimState::InSim);
    EXPECT_EQ(lf_staticById(31)->simState, SimState::Removing);
    EXPECT_NE(log().find("V1      : KLM5     removed "), std::string::npos) << log();
}

TEST_F(StandArrival, WithinTwoMetresOfItsStandTheActParksAndLearns)
{
    Act& a = lf_taxiingTo(stands[0].position);
    ASSERT_TRUE(a.assignStand(false));
    a.track.resize(1);
    // 1.9 m north of the stand, just inside the limit; the next test uses 2.2 m to come out just
    // beyond it.
    a.pose.latitude = gf_destinationPoint(stands[0].position, 0, 1.9 / 0.3048).lat;
    a.pose.longitude = stands[0].position.lon;
    a.checkArrivalAtStand();
    EXPECT_EQ(a.phase, ActPhase::Parked);
    EXPECT_TRUE(stands[0].occupied);
    EXPECT_EQ(stands[0].occupant, 20001U);
    EXPECT_EQ(a.parkedHh, (hh{2, 20}));
    EXPECT_TRUE(a.track.front().stationary);
    EXPECT_NE(a.parkedSince, 0);
    // Parking also queues the act's hex id for an identity check.
    EXPECT_EQ(identityCheckQueue.back(), 20001U);
    ASSERT_EQ(stands[0].options.size(), 1U) << "learnt as standing here on Tuesday 10:00";
    EXPECT_EQ(standUpdates, 1);
    EXPECT_NE(log().find("V1      : DLH1     arrived at stand "), std::string::npos) << log();
}

TEST_F(StandArrival, FartherThanTwoMetresItTaxiesOn)
{
    Act& a = lf_taxiingTo(stands[0].position);
    ASSERT_TRUE(a.assignStand(false));
    // Just past the limit, the act drops back from TaxiToStand to Taxi, and the stand is neither
    // occupied nor taught anything.
    a.pose.latitude = gf_destinationPoint(stands[0].position, 0, 2.2 / 0.3048).lat;
    a.pose.longitude = stands[0].position.lon;
    a.checkArrivalAtStand();
    EXPECT_EQ(a.phase, ActPhase::Taxi);
    EXPECT_FALSE(stands[0].occupied);
    EXPECT_TRUE(stands[0].options.empty());
}

TEST_F(StandArrival, AStandOfThePreviousParkAirportIsNotTheNewOnesStandWithItsId)
{
    Act& a = lf_taxiingTo(stands[0].position);
    ASSERT_TRUE(a.assignStand(false));
    // The park airport changed under it: a new file whose stand 1 lies elsewhere.
    const LatLon oldStand = stands[0].position;
    // The entry keeps id 1 but now lies 500 m away, while the act still holds the old position.
    // Comparing the id alone would park the act on a stand it is nowhere near, mark that stand
    // occupied and teach it a wrong aircraft.
    stands[0].position = lf_east(500);
    a.pose.latitude = oldStand.lat;
    a.pose.longitude = oldStand.lon;
    a.checkArrivalAtStand();
    EXPECT_EQ(a.phase, ActPhase::Taxi);
    // The act lets go of the stale id as well; 0 means that it has no stand.
    EXPECT_EQ(a.standId, 0U);
    EXPECT_FALSE(stands[0].occupied);
    EXPECT_TRUE(stands[0].options.empty());
    EXPECT_EQ(standUpdates, 0);
}

} // namespace
} // namespace apv::test
