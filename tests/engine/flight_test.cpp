// Take-off and flight of an act on a tick the test sets: the lift-off
// decision, the rotation and the staged climb-out a step a tick, the pitch and
// bank of airborne segments, the minimum climb low over the ground, the lights
// by 10000 ft, which configuration runs at which height, and the go-around
// that only an approach can make.
#include "engine/lever_block.h"
#include "engine/object_binding.h"
#include "foundation/settings.h"
#include "flight_records.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"

#include <functional>
#include <ostream>

using namespace apv;
using namespace apv::test;

namespace {

// ---- the lever block

// No connection: a lever write fails and counts as a request error, except
// for a Light aircraft, which has no lever block and is sent none.
TEST_F(FlightTest, ALightAircraftIsSentNoLeverBlock)
{
    const SimConnectHandle handle = simConnectHandle;
    const bool disabled = simConnectDisabled;
    const int errors = simRequestErrors;
    simConnectHandle = nullptr;
    simConnectDisabled = false;
    Act light = lf_rolling(Light, 40);
    gf_writeLevers(light, 0, 100, 100);
    EXPECT_EQ(simRequestErrors, errors);
    Act large = lf_rolling(Large, 40);
    gf_writeLevers(large, 0, 100, 100);
    EXPECT_EQ(simRequestErrors, errors + 1);
    simRequestErrors = errors;
    simConnectDisabled = disabled;
    simConnectHandle = handle;
}

// ---- the lights of an aircraft that becomes active

// Parked: the nav lights as NAV_LIGHTS_WHILE_PARKED says, the beacon off. In
// the air: the cabin lit from 2000 ft above the ground.
TEST_F(FlightTest, TheActivationLightsOfAParkedAndAnAirborneAircraft)
{
    const bool disabled = simConnectDisabled;
    const bool navWhileParked = navLightsWhileParkedPar.value;
    simConnectDisabled = false;
    for (const bool nav : {true, false}) {
        SCOPED_TRACE(nav);
        navLightsWhileParkedPar.value = nav;
        Act parked = lf_groundAct(lf_pointAt(0, 0, now, 0));
        parked.phase = ActPhase::Parked;
        lf_takeEvents();
        lf_activateAct(parked);
        const Events events = lf_takeEvents();
        EXPECT_TRUE(lf_sent(events, EventId::NavLightsSet, nav ? 1 : 0));
        EXPECT_TRUE(lf_sent(events, EventId::BeaconLightsSet, 0));
        EXPECT_FALSE(lf_sent(events, EventId::BeaconLightsSet, 1));
    }
    for (const auto& [height, cabin] : {std::pair{2000.0, 1U}, std::pair{1999.0, 0U}}) {
        SCOPED_TRACE(height);
        Act flying = lf_flying(Large, fieldFt + height, height);
        lf_takeEvents();
        lf_activateAct(flying);
        const Events events = lf_takeEvents();
        EXPECT_TRUE(lf_sent(events, EventId::CabinLightsSet, cabin));
        EXPECT_FALSE(lf_sent(events, EventId::CabinLightsSet, 1 - cabin));
    }
    navLightsWhileParkedPar.value = navWhileParked;
    simConnectDisabled = disabled;
}

// ---- a departure seen from the air: on to its first airborne point

TEST_F(FlightTest, TheFirstAirbornePointBecomesTheNextTarget)
{
    Act a = lf_flying(Large, fieldFt + 300, 300);
    a.track.push_back(lf_pointAt(300, 0, now + 1000, 140));
    a.track.push_back(lf_air(600, now + 2000, 150, fieldFt + 800, 1500));
    EXPECT_FALSE(a.skipToAirbornePoint(4)) << "no fourth point";
    EXPECT_FALSE(a.skipToAirbornePoint(2)) << "the second point is on the ground";
    ASSERT_EQ(a.track.size(), 3U);
    ASSERT_TRUE(a.skipToAirbornePoint(3));
    ASSERT_EQ(a.track.size(), 2U);
    EXPECT_TRUE(a.track[1].airborne);
    EXPECT_NEAR(a.segmentBearing, 0, 1e-9);
    EXPECT_GT(a.latStep, 0);
    EXPECT_GT(a.altitudeStep, 0);
}

// ---- the lift-off

struct LiftOffCase {
    const char* name;
    int category;
    double knots; // of the point just reached
    std::vector<TrackPoint> next;
    bool liftsOff;
};
void PrintTo(const LiftOffCase& c, std::ostream* os) { *os << c.name; }

class LiftOff : public FlightTest, public ::testing::WithParamInterface<LiftOffCase> {};

TEST_P(LiftOff, OnlyWhenThePointsAheadFlyFastEnough)
{
    const LiftOffCase& c = GetParam();
    Act a = lf_rolling(c.category, c.knots);
    for (const TrackPoint& p : c.next)
        a.track.push_back(p);
    a.updateOnGround();
    EXPECT_EQ(a.phase == ActPhase::TakeOff, c.liftsOff);
}

INSTANTIATE_TEST_SUITE_P(
    Points, LiftOff,
    ::testing::Values(
        LiftOffCase{"SlowShallowClimbStaysOnTheRunway", Large, 120,
                    {lf_air(200, 1500, 120, 400, 200), lf_air(400, 2000, 125, 450, 200)}, false},
        LiftOffCase{"SteepClimbLiftsOffWhateverTheSpeed", Large, 100,
                    {lf_air(200, 1500, 100, 400, 300), lf_air(400, 2000, 105, 450, 300)}, true},
        LiftOffCase{"FastShallowClimbLiftsOff", Large, 145,
                    {lf_air(200, 1500, 150, 400, 200), lf_air(400, 2000, 155, 450, 200)}, true},
        LiftOffCase{"AGroundPointAheadKeepsItRolling", Large, 145,
                    {lf_pointAt(200, 0, 1500, 150), lf_air(400, 2000, 155, 450, 2000)}, false},
        LiftOffCase{"BelowTheGateStaysOnTheRunway", Large, 40,
                    {lf_air(200, 1500, 150, 400, 2000), lf_air(400, 2000, 155, 450, 2000)}, false},
        LiftOffCase{"ARotorcraftLiftsOffBelowTheGate", Rotorcraft, 0,
                    {lf_air(20, 1200, 30, 500, 500), lf_air(60, 1400, 38, 520, 500)}, true}));

TEST_F(FlightTest, TheRotationTurnsTheNoseOneStepATick)
{
    Act a = lf_rolling(Large, 145);
    a.track.push_back(lf_air(200, 1500, 150, 400, 2000));
    a.tookOff();
    ASSERT_EQ(a.phase, ActPhase::TakeOff);
    const double step = (a.rotationPitch - a.staticPitch) / a.rotationSteps;
    EXPECT_DOUBLE_EQ(a.pitchStep, step);
    a.stepVerticalAndAttitude();
    EXPECT_NEAR(a.pose.pitch, a.staticPitch + step, 1e-12) << "one step, not the whole rotation";
    EXPECT_FALSE(a.onGround);
}

// Lifted off at 145 kt 900 ft above the ground, to climb half a foot a tick.
Act lf_liftingOff()
{
    Act a = lf_rolling(Large, 145);
    a.track.push_back(lf_air(200, 1500, 150, 400, 2000));
    a.heightAboveGround = 900;
    a.tookOff();
    a.altitudeStep = 0.5;
    return a;
}

TEST_F(FlightTest, TheClimbOutGainsHeightInStagesAndEndsAtClimbPitch)
{
    Act a = lf_liftingOff();
    lf_takeEvents();
    std::vector<double> gains;
    int airborneAt = 0;
    for (int tick = 1; tick <= 700 && airborneAt == 0; ++tick) {
        const double before = a.pose.altitude;
        a.stepVerticalAndAttitude();
        gains.push_back(a.pose.altitude - before);
        if (a.phase == ActPhase::Airborne)
            airborneAt = tick;
    }
    // 200 ticks of rotation (the last with the countdown at 0), then a tenth,
    // a fifth and a half of the step for 99, 100 and 100 ticks.
    for (int tick = 1; tick <= 200; ++tick)
        EXPECT_EQ(gains[tick - 1], 0) << tick;
    EXPECT_NEAR(gains[200], 0.05, 1e-12);
    EXPECT_NEAR(gains[298], 0.05, 1e-12);
    EXPECT_NEAR(gains[299], 0.1, 1e-12);
    EXPECT_NEAR(gains[398], 0.1, 1e-12);
    EXPECT_NEAR(gains[399], 0.25, 1e-12);
    EXPECT_NEAR(gains[498], 0.25, 1e-12);
    EXPECT_NEAR(gains[499], 0.5, 1e-12) << "the full step with the gear up";
    const Events events = lf_takeEvents();
    EXPECT_TRUE(lf_sent(events, EventId::GearSet, 0));
    EXPECT_GT(airborneAt, 500);
    EXPECT_LE(a.pose.pitch, a.climbPitch);
    EXPECT_TRUE(lf_sent(events, EventId::ThrottleSet, throttleValues[3]));
    EXPECT_EQ(a.takeOffCountdown, 1);
}

// After the rotation the nose comes from the rotation pitch to the climb
// pitch in the category's steps, an equal step a tick.
TEST_F(FlightTest, TheClimbOutBringsTheNoseToTheClimbPitchInEqualSteps)
{
    Act a = lf_liftingOff();
    while (a.takeOffCountdown > 1)
        a.stepVerticalAndAttitude();
    ASSERT_NEAR(a.pose.pitch, a.rotationPitch, std::fabs(a.pitchStep) + 1e-9);
    const double step = (a.climbPitch - a.rotationPitch) / a.climbPitchSteps;
    int steps = 0;
    while (a.pose.pitch > a.climbPitch && steps <= a.climbPitchSteps + 3) {
        const double before = a.pose.pitch;
        a.stepVerticalAndAttitude();
        EXPECT_NEAR(a.pose.pitch - before, step, 1e-12) << steps;
        ++steps;
    }
    // The rotation ends a step of its own short of its pitch.
    EXPECT_GE(steps, a.climbPitchSteps);
    EXPECT_LE(steps, a.climbPitchSteps + 2);
}

TEST_F(FlightTest, NoClimbOutEndsBelow800FeetAboveTheGround)
{
    Act a = lf_rolling(Large, 145);
    a.track.push_back(lf_air(200, 1500, 150, 400, 2000));
    a.heightAboveGround = 700;
    a.tookOff();
    for (int tick = 0; tick < 1000; ++tick)
        a.stepVerticalAndAttitude();
    EXPECT_EQ(a.phase, ActPhase::TakeOff);
}

// ---- airborne segments

struct PitchCase {
    const char* name;
    double verticalRate;
    double targetDeg;
};
void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.name; }

class SegmentPitch : public FlightTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(SegmentPitch, FollowsTheVerticalRateOfTheNextPoint)
{
    const PitchCase& c = GetParam();
    Act a = lf_flying(Large, 6000, 2500, c.verticalRate);
    // A long segment: the step stays below the category's limit.
    a.track.push_back(lf_air(20000, now + 100000, 140, 6000, c.verticalRate));
    a.updateAirborne();
    EXPECT_NEAR((a.pose.pitch + a.pitchStep * 100000) * radToDeg, c.targetDeg, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, SegmentPitch,
                         ::testing::Values(PitchCase{"Descent1000", -1000, -3 + 500.0 / 600 * 2.2},
                                           PitchCase{"Climb3000TakenAs2400", 3000, -3 - 2400.0 / 600 * 2.2},
                                           PitchCase{"Level", 0, -3}));

TEST_F(FlightTest, APitchChangeIsLimitedToTheCategoryRate)
{
    Act a = lf_flying(Heavy, 6000, 2500, 3000);
    a.track.push_back(lf_air(2000, now + 100, 140, 6300, 3000));
    a.updateAirborne();
    EXPECT_DOUBLE_EQ(a.pitchStep, -gf_byCategory(maxPitchRateByCategory, Heavy));
}

TEST_F(FlightTest, ATurnOf60DegreesBanksAHeavyAt20DegreesReachedAtItsRate)
{
    Act a = lf_flying(Heavy, 6000, 2500);
    a.updateBank(60 * degToRad, 100000);
    EXPECT_NEAR((a.pose.bank + a.bankStep * 100000) * radToDeg, -20, 1e-9);
    a.updateBank(60 * degToRad, 100);
    EXPECT_DOUBLE_EQ(a.bankStep, -gf_byCategory(maxBankRateByCategory, Heavy));
}

TEST_F(FlightTest, LowOverTheGroundTheClimbGoesOnButADescentIsFollowed)
{
    // Reported climbing, the next point lagging below: at least 0.2 ft a tick up.
    Act climbing = lf_flying(Large, fieldFt + 700, 700, 1500);
    climbing.track.push_back(lf_air(1000, now + 1000, 140, fieldFt + 690, 1500));
    climbing.updateAirborne();
    EXPECT_DOUBLE_EQ(climbing.altitudeStep, 0.2);
    // Reported descending, with no approach (no park airport near): down as the reports go.
    parkAirport = Airport{};
    Act descending = lf_flying(Light, fieldFt + 700, 700, -500);
    descending.track.push_back(lf_air(1000, now + 1000, 100, fieldFt + 600, -500));
    descending.updateAirborne();
    EXPECT_DOUBLE_EQ(descending.altitudeStep, -0.1);
}

TEST_F(FlightTest, TheLightsChangeOncePerCrossingOf10000Feet)
{
    Act a = lf_flying(Large, 11000, 2500);
    const auto segment = [&](double altitude) {
        a.track.front().altitude = altitude;
        a.pose.altitude = altitude;
        a.track.resize(1);
        a.track.push_back(lf_air(1000, engineTicks + 1000, 140, altitude - 500, -1000));
        a.updateAirborne();
        return lf_takeEvents();
    };
    const Events high = segment(11000);
    EXPECT_TRUE(lf_sent(high, EventId::LandingLightsSet, 0));
    EXPECT_TRUE(lf_sent(high, EventId::GearSet, 0));
    EXPECT_FALSE(lf_sentAny(segment(10500), EventId::LandingLightsSet));
    EXPECT_TRUE(lf_sent(segment(9500), EventId::LandingLightsSet, 1));
    EXPECT_FALSE(lf_sentAny(segment(9000), EventId::LandingLightsSet));
}

struct ConfigurationCase {
    const char* name;
    int category;
    double heightAboveGround;
    bool approach; // else the climb configuration
};
void PrintTo(const ConfigurationCase& c, std::ostream* os) { *os << c.name; }

class ConfigurationHeight : public FlightTest, public ::testing::WithParamInterface<ConfigurationCase> {};

TEST_P(ConfigurationHeight, ApproachBelowTheCategorysHeight)
{
    const ConfigurationCase& c = GetParam();
    Act a = lf_flying(c.category, fieldFt + c.heightAboveGround, c.heightAboveGround, -700);
    a.track.push_back(lf_air(1000, now + 1000, 140, fieldFt + c.heightAboveGround - 100, -700));
    a.updateAirborne();
    const Events events = lf_takeEvents();
    EXPECT_TRUE(lf_sent(events, EventId::CabinLightsSet, c.approach ? 0 : 1));
    EXPECT_EQ(a.approachMode, c.approach);
}

INSTANTIATE_TEST_SUITE_P(Categories, ConfigurationHeight,
                         ::testing::Values(ConfigurationCase{"LightAt700Climbs", Light, 700, false},
                                           ConfigurationCase{"LightAt600Approaches", Light, 600, true},
                                           ConfigurationCase{"LargeAt2000Approaches", Large, 2000, true},
                                           ConfigurationCase{"LargeAt2100Climbs", Large, 2100, false}));

// ---- the go-around

struct GoAroundCase {
    const char* name;
    bool approach;
    double verticalRate;
    double eastNm; // of the park airport
    bool goesAround;
};
void PrintTo(const GoAroundCase& c, std::ostream* os) { *os << c.name; }

class GoAround : public FlightTest, public ::testing::WithParamInterface<GoAroundCase> {};

TEST_P(GoAround, OnlyAnApproachGoesAround)
{
    const GoAroundCase& c = GetParam();
    Act a = lf_flying(Large, fieldFt + 900, 900, c.verticalRate);
    a.pose.longitude = gf_destinationPoint(motionOrigin, pi / 2, c.eastNm * feetPerNm).lon;
    a.approachMode = c.approach;
    a.flapsIndex = 1;
    a.approachConfiguration();
    const Events events = lf_takeEvents();
    EXPECT_EQ(a.goAround, c.goesAround);
    EXPECT_EQ(lf_sent(events, EventId::FlapsSet, 0), c.goesAround);
    EXPECT_EQ(lf_sent(events, EventId::GearSet, 0), c.goesAround);
    if (c.goesAround) {
        EXPECT_FALSE(a.approachMode);
        EXPECT_TRUE(lf_sent(events, EventId::ThrottleSet, throttleValues[4]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, GoAround,
    ::testing::Values(GoAroundCase{"ADepartureClimbingOutIsNoGoAround", false, 2000, 2, false},
                      GoAroundCase{"AnApproachThatClimbs", true, 800, 2, true},
                      GoAroundCase{"AnApproachOutside10Nm", true, 0, 11, true},
                      GoAroundCase{"AnApproachLevelWithin10Nm", true, 0, 2, false}));

} // namespace
