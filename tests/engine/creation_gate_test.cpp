// The creation gate: which new act waits, which is dropped, which is placed;
// and the identity the reference data completes.
#include "engine/creation_gate.h"
#include "engine/performance.h"
#include "engine_records.h"
#include "foundation/geodesy.h"
#include "foundation/settings.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "refdata/dbase.h"
#include "shell/user_position_copy.h"
#include "simlink/user_aircraft.h"
#include "support/kept_engine.h"
#include "support/kept_reference_data.h"
#include "support/kept_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace apv::test {
namespace {

// Puts one new act at a time through lf_creationGate and checks whether it is handed to the
// simulator, left waiting, loses its front report or is marked for erasing. The Gate fixture sets
// up a user aircraft on the ground and an act that passes, and each row of the rule table changes
// what its rule looks at. The later tests cover the identity taken from callsign and registration,
// and the limit on live aircraft, where a newcomer can push out the farthest one. Everything runs
// on the engine's global collections, settings and tick count, which the fixture's members keep.
const std::string title = "AIG Airbus A320 Lufthansa";
constexpr LatLon user{50.0, 8.0};

// Bearing 0 is due north. The factor is the number of feet in a nautical mile, so 2 nm goes in as
// about 12152 feet.
LatLon lf_north(double nm) { return gf_destinationPoint(user, 0, nm * 6076.11549); }

class Gate : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
    KeptReferenceData keptReferenceData_; // the types, wingspans and records the tests add
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
protected:
    void SetUp() override
    {
        // C172 is valid but goes into neither the large nor the heavy set, which makes it the
        // light type of these tests.
        for (const char* t : {"A320", "B744", "C172"})
            validTypes.insert(t);
        largeTypes.insert("A320");
        heavyTypes.insert("B744");
        // Half spans are in nautical miles: 0.0096 is about 17.8 m and 0.0173 about 32 m.
        halfWingspans["A320"] = 0.0096;
        halfWingspans["B744"] = 0.0173;
        engineTicks = 1000;
        UserPosition u;
        u.latitude = user.lat;
        u.longitude = user.lon;
        gf_setUserPositionCopy(u);
        // The ground flag is separate from the position copy, so a test that puts the user in the
        // air has to change both.
        userOnGround = true;
        // Liveries are looked up by hex id. A test that uses another id adds its own entry, as
        // those with 20002 and 20012 do.
        hexIdLiveries[20001] = title;
        // References to acts stay valid while tests add a few.
        acts.reserve(16);
    }

    // A new act 2 nm north of the user aircraft with two reports, its first due now.
    static Act& lf_newAct(bool airborne = false)
    {
        // By default the act taxies at 10 kt; airborne it flies at 250 kt and 3000 ft. lf_point
        // has a fixed position, so the place north of the user is written over it.
        TrackPoint p = lf_point(airborne ? 250 : 10, 90, airborne, airborne ? 3000 : 0);
        const LatLon at = lf_north(2);
        p.lat = at.lat;
        p.lon = at.lon;
        p.dueTick = engineTicks;
        acts.push_back(lf_act(20001, 1700000000.0, p));
        TrackPoint q = p;
        // The second report is 3000 ticks, or 30 seconds, after the first. It is needed because an
        // act with a single point is erased, as the OnePoint case shows.
        q.dueTick += 3000;
        acts.back().track.push_back(q);
        return acts.back();
    }
};

// All but Placed leave the act NotCreated. Waits keeps the track whole, FrontDropped costs one
// report so that the act can be judged again on the next, and Erased marks the act itself for
// removal.
enum class Outcome { Placed, Waits, FrontDropped, Erased };

// arrange runs after lf_newAct has built the act, while airborne is passed to lf_newAct itself. It
// comes last and has a default so that ground cases can leave it out.
struct GateCase {
    const char* name;
    std::function<void(Act&)> arrange;
    Outcome outcome;
    bool airborne = false;
};

// GoogleTest finds this by argument lookup and prints the case's name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

// Gate is already a test fixture, so the parameter comes in through WithParamInterface; the plain
// TEST_F tests below go on using Gate without one.
class GateRule : public Gate, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateRule, DecidesTheAct)
{
    const GateCase& c = GetParam();
    Act& act = lf_newAct(c.airborne);
    c.arrange(act);
    // Counted after arrange, because some cases shorten the track themselves; the checks below are
    // about what the gate took away.
    const std::size_t points = act.track.size();
    lf_creationGate(act);
    switch (c.outcome) {
    case Outcome::Placed:
        EXPECT_EQ(act.simState, SimState::Creating);
        EXPECT_FALSE(act.erase);
        break;
    case Outcome::Waits:
        EXPECT_EQ(act.simState, SimState::NotCreated);
        EXPECT_FALSE(act.erase);
        EXPECT_EQ(act.track.size(), points);
        break;
    case Outcome::FrontDropped:
        EXPECT_EQ(act.simState, SimState::NotCreated);
        EXPECT_FALSE(act.erase);
        EXPECT_EQ(act.track.size(), points - 1);
        break;
    case Outcome::Erased:
        EXPECT_EQ(act.simState, SimState::NotCreated);
        EXPECT_TRUE(act.erase);
        break;
    }
}

// The distance is in ticks, 100 to the second. Just the front report moves; the second keeps the
// due tick lf_newAct gave it.
void lf_due(Act& act, int ahead) { act.track.front().dueTick = engineTicks + ahead; }

// Starts from the current copy so that the user's latitude and longitude stay. The altitude of
// 1000 is what the act altitudes in the crossing cases are measured against.
void lf_userAirborne(double aboveGround = 500)
{
    userOnGround = false;
    UserPosition u = gf_userPositionCopy();
    u.altitude = 1000;
    u.altitudeAboveGround = aboveGround;
    gf_setUserPositionCopy(u);
}

// Limits are tested from both sides where it matters: 100 ticks passes and 101 waits in the air,
// 300 passes and 301 waits for an act moving on the ground.
INSTANTIATE_TEST_SUITE_P(
    Rules, GateRule,
    ::testing::Values(
        GateCase{"EmptyTrack", [](Act& a) { a.track.clear(); }, Outcome::Erased},
        GateCase{"AirborneDueInMoreThanOneSecond", [](Act& a) { lf_due(a, 101); }, Outcome::Waits, true},
        GateCase{"AirborneDueInOneSecond", [](Act& a) { lf_due(a, 100); }, Outcome::Placed, true},
        GateCase{"MovingOnTheGroundDueInThreeSeconds", [](Act& a) { lf_due(a, 300); }, Outcome::Placed},
        GateCase{"MovingOnTheGroundDueLater", [](Act& a) { lf_due(a, 301); }, Outcome::Waits},
        GateCase{"StandingStillDueInMoreThanOneSecond",
                 [](Act& a) {
                     // A moving act due in 101 ticks would be placed, so this shows that one
                     // standing still gets the one-second limit and not the three-second one.
                     a.track.front().groundSpeed = 0;
                     lf_due(a, 101);
                 },
                 Outcome::Waits},
        GateCase{"OnePoint", [](Act& a) { a.track.pop_back(); }, Outcome::Erased},
        GateCase{"GhostAlreadyRemoved",
                 [](Act& a) {
                     // The act's callsign must be in the list of removed ghosts, spelt the same
                     // with its trailing underscore, for this rule to match.
                     a.callsign = "DLH4AB_";
                     removedGhostCallsigns.push_back("DLH4AB_");
                 },
                 Outcome::Erased},
        GateCase{"TakingOff", [](Act& a) { a.track.back().airborne = true; }, Outcome::FrontDropped},
        GateCase{"UserOnTheGroundWithin150m",
                 [](Act& a) {
                     const LatLon near = lf_north(0.054); // 100 m
                     a.track.front().lat = near.lat;
                     a.track.front().lon = near.lon;
                 },
                 Outcome::FrontDropped},
        GateCase{"UserOnTheGroundWithin150mWithoutTheRule",
                 [](Act& a) {
                     // Same spot as in the case before; with the setting off the distance to the
                     // user no longer holds the act back.
                     collisionUserGndPar.value = false;
                     const LatLon near = lf_north(0.054);
                     a.track.front().lat = near.lat;
                     a.track.front().lon = near.lon;
                 },
                 Outcome::Placed},
        GateCase{"HeldWhileTheUserTaxies",
                 [](Act& a) {
                     a.heldForUser = true;
                     UserPosition u = gf_userPositionCopy();
                     u.groundVelocity = 9;
                     gf_setUserPositionCopy(u);
                 },
                 Outcome::FrontDropped},
        GateCase{"HeldButTheUserStandsStillAndTheActFarAndStill",
                 [](Act& a) {
                     // The held act may go ahead here because three things hold together: the user
                     // is not taxiing, the act has no speed, and it is 2 nm away. The neighbouring
                     // cases each break one of them.
                     a.heldForUser = true;
                     a.track.front().groundSpeed = 0;
                 },
                 Outcome::Placed},
        GateCase{"HeldWhileTheActMoves", [](Act& a) { a.heldForUser = true; }, Outcome::FrontDropped},
        GateCase{"HeldStandingStillWithin500mOfTheUser",
                 [](Act& a) {
                     // 500 m is about 0.27 nm, so 0.26 here and 0.28 in the next case lie on
                     // either side of the limit.
                     a.heldForUser = true;
                     a.track.front().groundSpeed = 0;
                     const LatLon near = lf_north(0.26); // 482 m
                     a.track.front().lat = near.lat;
                     a.track.front().lon = near.lon;
                 },
                 Outcome::FrontDropped},
        GateCase{"HeldStandingStillBeyond500mOfTheUser",
                 [](Act& a) {
                     a.heldForUser = true;
                     a.track.front().groundSpeed = 0;
                     const LatLon near = lf_north(0.28); // 519 m
                     a.track.front().lat = near.lat;
                     a.track.front().lon = near.lon;
                 },
                 Outcome::Placed},
        GateCase{"UserAirborneAndTheActsPoseOnItsLine",
                 [](Act& a) {
                     lf_userAirborne();
                     const LatLon ahead = lf_north(1);
                     // It is the pose that is moved to 1 nm ahead of the user; the front report
                     // stays 2 nm north.
                     a.pose.latitude = ahead.lat;
                     a.pose.longitude = ahead.lon;
                 },
                 Outcome::FrontDropped},
        GateCase{"UserAirborneHigh",
                 [](Act& a) {
                     // The same geometry as before with 1000 instead of 500 above ground, so the
                     // height above ground alone changes the outcome.
                     lf_userAirborne(1000);
                     const LatLon ahead = lf_north(1);
                     a.pose.latitude = ahead.lat;
                     a.pose.longitude = ahead.lon;
                 },
                 Outcome::Placed},
        GateCase{"UserAirborneAndAHeldGroundAct",
                 [](Act& a) {
                     lf_userAirborne();
                     a.heldForUser = true;
                 },
                 Outcome::FrontDropped},
        GateCase{"AirbornePathCrossesTheUserAircraft",
                 [](Act& a) {
                     lf_userAirborne();
                     // Bearings of a segment are in radians. The act's front report is at 3000 ft
                     // and the user at 1000, which leaves 2000 ft between them, inside the limit
                     // the next two cases probe.
                     a.segmentBearing = pi; // heading south, at the user
                 },
                 Outcome::FrontDropped, true},
        GateCase{"AirbornePathCrossesTheUserAircraft2999FeetAbove",
                 [](Act& a) {
                     lf_userAirborne();
                     a.segmentBearing = pi;
                     // 3999 less the user's 1000 is 2999 ft, still counted as a conflict.
                     a.track.front().altitude = 3999;
                 },
                 Outcome::FrontDropped, true},
        GateCase{"AirbornePathCrosses3000FeetAboveTheUserAircraft",
                 [](Act& a) {
                     lf_userAirborne();
                     a.segmentBearing = pi;
                     // 4000 less 1000 is exactly 3000 ft, and that is enough: the limit itself no
                     // longer conflicts.
                     a.track.front().altitude = 4000;
                 },
                 Outcome::Placed, true},
        GateCase{"AirbornePathPassesBeside",
                 [](Act& a) {
                     lf_userAirborne();
                     // Due east, so from 2 nm north the path does not come near the user.
                     a.segmentBearing = pi / 2;
                 },
                 Outcome::Placed, true},
        GateCase{"MoreThanTenRequestsWaiting",
                 [](Act&) { liveCreationRequests.resize(11); }, Outcome::FrontDropped},
        GateCase{"BlockedCallsign", [](Act&) { blockCallsignPar.assign("DLH4AB"); }, Outcome::Erased},
        GateCase{"UnusableCallsign", [](Act& a) { a.callsign = "@@@@@@@@"; }, Outcome::Erased},
        GateCase{"NoLiveryFoundBefore", [](Act&) { unmatchedTypes["DLH A320 "] = 1; }, Outcome::Erased},
        GateCase{"GhostOfALiveAircraft",
                 [](Act& a) {
                     a.callsign = "DLH4AB_";
                     // lf_act names this one DLH4AB, the ghost's callsign without the underscore.
                     // Adding it while the test holds a reference to the ghost works because SetUp
                     // reserved room in acts.
                     Act original = lf_act(20002, 1700000000.0, lf_point(0), SimState::InSim);
                     acts.push_back(original);
                 },
                 Outcome::Erased}));

TEST_F(Gate, AnActWithoutAirlineFlysForAPrivateOwner)
{
    Act& act = lf_newAct();
    act.callsign = "N123AB";
    lf_creationGate(act);
    // lf_act sets no airline. N123AB gives no airline code to take over, so PVT is filled in,
    // while DLH4CD further down yields DLH.
    EXPECT_EQ(act.airline, "PVT");
    Act& other = lf_newAct();
    // Both acts come from lf_newAct with hex id 20001, so the second gets its own id and a livery
    // to go with it.
    other.hexId = 20002;
    hexIdLiveries[20002] = title;
    other.callsign = "DLH4CD";
    lf_creationGate(other);
    EXPECT_EQ(other.airline, "DLH");
}

TEST_F(Gate, TheRegistrationsRecordBringsItsTypeWithEverythingThatComesWithIt)
{
    // The act starts as an A320. The record's B744 has to replace that before category, span and
    // rates are worked out, or the checks below would find the values of a large aircraft.
    dbaseRecords["D-ABYA"] = DbaseRecord{"DLH", "B744", "CLH", true};
    Act& act = lf_newAct();
    act.registration = "DABYA"; // spelt as the data base does not
    // The same callsign gets an act erased in the UnusableCallsign case; here the registration
    // takes its place.
    act.callsign = "@@@@@@@@";
    lf_creationGate(act);
    EXPECT_EQ(act.simState, SimState::Creating);
    EXPECT_EQ(act.airline, "CLH") << "the operator flies it";
    EXPECT_EQ(act.type, "B744");
    EXPECT_TRUE(act.cargo);
    EXPECT_EQ(act.callsign, "DABYA") << "no usable callsign: the registration";
    EXPECT_EQ(act.category, Heavy);
    EXPECT_DOUBLE_EQ(act.halfSpan, 0.0173);
    EXPECT_DOUBLE_EQ(act.turnRate, turnRateByCategory[Heavy]);
    EXPECT_DOUBLE_EQ(act.maxAltitudeRate, maxAltitudeRateByCategory[Heavy]);
    EXPECT_DOUBLE_EQ(act.pushBackSpeed, pushBackSpeedByCategory[Heavy]);
    EXPECT_EQ(act.flareSteps, flareStepsByCategory[Heavy]);
}

TEST_F(Gate, ATypeOfASwitchedOffCategoryIsDropped)
{
    lightAircraftPar.value = false;
    // The act itself says A320. It is dropped only if the type from the record is taken first and
    // the category then judged by it.
    dbaseRecords["D-EFGH"] = DbaseRecord{"", "C172", "", false};
    Act& act = lf_newAct();
    act.registration = "D-EFGH";
    lf_creationGate(act);
    EXPECT_TRUE(act.erase);
}

TEST_F(Gate, TheLiveMaximumCountsEveryActOnItsWay)
{
    // Both places are taken before the newcomer arrives, one by an act in the simulator and one by
    // an act being created.
    maxLivePar.value = 2;
    // One in the simulator 30 nm out, one just handed to the simulator.
    TrackPoint far = lf_point(250, 90, true, 3000);
    const LatLon at = lf_north(30);
    far.lat = at.lat;
    far.lon = at.lon;
    acts.push_back(lf_act(20010, 1700000000.0, far, SimState::InSim));
    // Distance to the user is taken from the pose for acts in the simulator, so it is set besides
    // the track point.
    acts.back().pose.latitude = at.lat;
    acts.back().pose.longitude = at.lon;
    acts.push_back(lf_act(20011, 1700000000.0, far, SimState::Creating));
    // A newcomer at 2 nm is placed; the farthest makes room, only then.
    Act& act = lf_newAct();
    lf_creationGate(act);
    EXPECT_EQ(act.simState, SimState::Creating);
    EXPECT_EQ(acts[0].simState, SimState::Removing);
    // A newcomer beyond every act in the simulator is dropped.
    acts.push_back(lf_act(20012, 1700000000.0, far));
    // Second report, due tick and livery keep the other rules from dropping this act, so that the
    // limit is what decides.
    acts.back().track.push_back(far);
    const LatLon beyond = lf_north(40);
    acts.back().track.front().lat = beyond.lat;
    acts.back().track.front().lon = beyond.lon;
    acts.back().track.front().dueTick = engineTicks;
    hexIdLiveries[20012] = title;
    // By now the two acts being created fill the maximum of 2 and the one from the simulator is
    // already leaving, so nothing farther out can make room.
    lf_creationGate(acts.back());
    EXPECT_TRUE(acts.back().erase);
}

TEST_F(Gate, TrimmingToTheMaximumRemovesTheFarthest)
{
    // The farthest act sits in the middle, so removing by list position would not give the
    // expected result.
    for (const auto& [hexId, nm] : {std::pair{20001U, 10.0}, std::pair{20002U, 30.0}, std::pair{20003U, 20.0}}) {
        acts.push_back(lf_act(hexId, 1700000000.0, lf_point(0), SimState::InSim));
        const LatLon at = lf_north(nm);
        acts.back().pose.latitude = at.lat;
        acts.back().pose.longitude = at.lon;
        acts.back().objectId = hexId - 19900;
    }
    gf_trimToMaxLive();
    EXPECT_EQ(acts[1].simState, SimState::InSim) << "nothing while MAX_LIVE is at its default";
    // With room for one, the acts at 30 and 20 nm go and the one at 10 nm stays.
    maxLivePar.value = 1;
    gf_trimToMaxLive();
    EXPECT_EQ(acts[0].simState, SimState::InSim);
    EXPECT_EQ(acts[1].simState, SimState::Removing);
    EXPECT_EQ(acts[2].simState, SimState::Removing);
}

// Acts beyond the threshold: the farthest by more than 0.1 nm goes; one
// less than 0.1 nm farther than the one found does not take its place.
TEST_F(Gate, TheFarthestActGoesOnlyByMoreThanATenthOfAMile)
{
    // With a threshold of 10 nm, 10.09 is within the margin and stays, while 10.2 goes. Once 10.2
    // is found, 10.28 is just 0.08 farther and does not replace it, but 10.31 is 0.11 farther and
    // does.
    const struct {
        const char* name;
        std::vector<double> nm;
        int removed; // index, -1: none
    } cases[] = {{"WithinTheMarginOfTheThreshold", {10.09}, -1},
                 {"BeyondTheMargin", {10.09, 10.2}, 1},
                 {"TheFirstFoundStaysWithinTheMarginOfTheNext", {10.2, 10.28}, 0},
                 {"FartherByMoreThanTheMargin", {10.2, 10.31}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        acts.clear();
        for (std::size_t i = 0; i < c.nm.size(); ++i) {
            acts.push_back(lf_act(20001 + static_cast<std::uint32_t>(i), 1700000000.0, lf_point(0), SimState::InSim));
            const LatLon at = lf_north(c.nm[i]);
            acts.back().pose.latitude = at.lat;
            acts.back().pose.longitude = at.lon;
        }
        // The return value is true when no act was removed.
        EXPECT_EQ(lf_removeFarthestAct(10), c.removed < 0);
        for (std::size_t i = 0; i < acts.size(); ++i)
            EXPECT_EQ(acts[i].simState == SimState::Removing, static_cast<int>(i) == c.removed) << i;
    }
    acts.clear();
}

} // namespace
} // namespace apv::test
