// Approach and landing of an act on a tick the test sets: the descent rate
// with the QNH, the four flare stages by the height above the ground, the
// touchdown with and without an approach, the recovery of the pitch that ends
// also at the rest pitch and is cleared at a lift-off, the touch-and-go that
// retracts the spoilers, and the end of the roll-out.
#include "engine/take_off_roll.h"
#include "flight_records.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "records/light_state.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <ostream>

using namespace apv;
using namespace apv::test;

namespace {

// One row of reports and the rate expected from them. fRate goes to lf_flying and nRate to the
// point added behind it, so fpm, in feet a minute and negative downwards, comes from both.
struct RateCase {
    const char* name;
    int qnh;
    double heightAboveGround;
    double fRate, nRate;
    double fpm;
};
// GoogleTest finds PrintTo by the argument's type and prints the row's name; without it a failing
// row would show as raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class ApproachRate : public FlightTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ApproachRate, AtLeast601FeetAMinuteDownCorrectedByTheQnh)
{
    const RateCase& c = GetParam();
    currentQnh = c.qnh;
    // The altitude is 1500 ft above the field in every row and only the height above the ground
    // varies, so the last row tests that height and not the altitude.
    Act a = lf_flying(Large, fieldFt + 1500, c.heightAboveGround, c.fRate);
    a.track.push_back(lf_air(1000, now + 1000, 140, fieldFt + 1400, c.nRate));
    EXPECT_DOUBLE_EQ(a.approachVerticalSpeed(), c.fpm);
}

// The rate is the mean of the two reports, held to -601 when shallower: -700 and -500 give -600,
// hence -601, while -1000 and -800 give -900. Each hPa above 1013 adds 6 ft a minute, so 1023
// turns -900 into -960. At 100 ft above the ground the reports no longer count: their mean of
// -1500 still gives -600.
INSTANTIATE_TEST_SUITE_P(Reports, ApproachRate,
                         ::testing::Values(RateCase{"ShallowReportsGiveTheLimit", 1013, 1500, -700, -500, -601},
                                           RateCase{"SteepReportsAreFollowed", 1013, 1500, -1000, -800, -900},
                                           RateCase{"AHighQnhAdds60", 1023, 1500, -1000, -800, -960},
                                           RateCase{"Within100FeetOfTheGround", 1013, 100, -1500, -1500, -600}));

TEST_F(FlightTest, TheSegmentToTheRunwayDescendsToTheFieldOrAtTheApproachRate)
{
    const auto toRunway = [](int qnh) {
        currentQnh = qnh;
        Act a = lf_flying(Large, fieldFt + 300, 300, -700);
        a.approachMode = true;
        // It must be this steep because the runway point reports no vertical rate. The mean with 0
        // is -700, beyond the -601 limit; the -700 passed above would give -350, and the limit
        // would hide the mean.
        a.track.front().verticalRate = -1400;
        TrackPoint runway = lf_pointAt(1000, 0, now + 1000, 140);
        a.track.push_back(runway);
        a.updateAirborne();
        return a;
    };
    // With the QNH below 1013 the 300 ft are spread over the 1000 ticks until the runway point is
    // due, which is 0.3 ft a tick.
    EXPECT_DOUBLE_EQ(toRunway(1005).altitudeStep, -300.0 / 1000) << "linearly down to the field's elevation";
    const Act high = toRunway(1020);
    EXPECT_DOUBLE_EQ(high.verticalRateFpm, (-1400 + 0) * 0.5 - 7 * 6);
    // Steps are in feet a tick, and 100 ticks a second make 6000 a minute. At QNH 1020 the rate is
    // -700 - 42 = -742, about -0.124 ft a tick.
    EXPECT_DOUBLE_EQ(high.altitudeStep, high.verticalRateFpm / 6000);
}

TEST_F(FlightTest, TheFlareStagesComeByTheHeightAboveTheGround)
{
    Act a = lf_flying(Large, fieldFt + 60, 60, -700);
    a.staticCgHeight = 10;
    a.approachMode = true;
    a.throttleIndex = 1;
    // The act is captured by reference, so each call goes on from the stage the last one reached,
    // and the heights have to be tried from high to low. Height and altitude are set together
    // because the flare goes by the lower of the two heights.
    const auto at = [&](double height) {
        a.heightAboveGround = height;
        a.pose.altitude = fieldFt + height;
        a.checkFlare();
        return a.flareStage;
    };
    EXPECT_EQ(at(41), 0);
    EXPECT_EQ(at(40), 1);
    // A step of -0.1 ft a tick is 600 ft a minute. The later stages soften it to 450 with -0.075
    // and to 150 with -0.025.
    EXPECT_DOUBLE_EQ(a.altitudeStep, -0.1);
    EXPECT_DOUBLE_EQ(a.track.front().verticalRate, -601);
    // Nose up is negative. The way left from the present pitch to 4 degrees nose up is divided
    // evenly over flareSteps.
    EXPECT_DOUBLE_EQ(a.pitchStep, (-4 * degToRad - a.pose.pitch) / a.flareSteps);
    EXPECT_EQ(at(31), 1);
    EXPECT_EQ(at(30), 2);
    EXPECT_DOUBLE_EQ(a.altitudeStep, -0.075);
    // Takes out what the first two stages sent, so that the throttle event found next can only
    // come from the 20 ft stage.
    lf_takeEvents();
    EXPECT_EQ(at(20), 3);
    EXPECT_TRUE(lf_sent(lf_takeEvents(), EventId::ThrottleSet, 0)) << "the throttle is cut at 20 ft";
    EXPECT_EQ(at(14), 3);
    EXPECT_EQ(at(13), 4);
    EXPECT_DOUBLE_EQ(a.altitudeStep, -0.025);
}

TEST_F(FlightTest, TheFlareBeginsAboveTheAirportWhenThatIsLower)
{
    // The simulator's ground lies 20 ft below the field: 45 ft above it is 25 ft above the field.
    Act a = lf_flying(Large, fieldFt + 25, 45, -700);
    a.staticCgHeight = 10;
    a.approachMode = true;
    // The 45 ft above the ground alone would not start the flare, as it is still off at 41. The 25
    // ft above the field is already under the 30 ft of stage 2, yet a single call from stage 0
    // goes no further than stage 1.
    a.checkFlare();
    EXPECT_EQ(a.flareStage, 1);
    EXPECT_DOUBLE_EQ(a.heightAboveAirport, 25);
}

TEST_F(FlightTest, InTheFlareTheNoseGoesNoHigherThan4Degrees)
{
    Act a = lf_flying(Large, fieldFt + 20, 20, -700);
    a.flareStage = 2;
    a.pose.pitch = -3.99 * degToRad;
    a.pitchStep = -0.1 * degToRad;
    // A full step would give -4.09 degrees, so the pitch has to be held at the limit.
    a.stepVerticalAndAttitude();
    EXPECT_DOUBLE_EQ(a.pose.pitch, -4 * degToRad);
}

// Neither approachMode nor flareStage is set, so landed() stops the descent and sends no events.
// The next two tests set one of them each.
TEST_F(FlightTest, ATouchdownWithoutAnApproachOnlySetsItOnTheGround)
{
    Act a = lf_flying(Large, fieldFt + 9, 9);
    a.altitudeStep = -0.5;
    a.landed();
    EXPECT_TRUE(a.onGround);
    EXPECT_DOUBLE_EQ(a.altitudeStep, 0);
    EXPECT_FALSE(a.landingRoll);
    EXPECT_FALSE(a.touchdownRecovery);
    EXPECT_TRUE(lf_takeEvents().empty());
}

TEST_F(FlightTest, ATouchdownInTheFlareStartsTheRollWithSpoilersOut)
{
    Act a = lf_flying(Large, fieldFt + 9, 9);
    a.flareStage = 4;
    a.pose.pitch = -4 * degToRad;
    a.pose.bank = 2 * degToRad;
    a.pose.heading = 1.2;
    a.landed();
    EXPECT_TRUE(a.onGround);
    EXPECT_TRUE(a.landingRoll);
    EXPECT_TRUE(a.touchdownRecovery);
    EXPECT_TRUE(a.landedHere);
    // The heading at the touchdown is kept as the runway's; checkLineUp() later measures against
    // it to find the end of the roll.
    EXPECT_DOUBLE_EQ(a.runwayHeading, 1.2);
    // The steps lead from the touchdown attitude to the rest: pitch from -4 degrees to
    // staticPitch, bank from 2 degrees to level, both within touchdownSteps.
    EXPECT_DOUBLE_EQ(a.pitchStep, (a.staticPitch + 4 * degToRad) / a.touchdownSteps);
    EXPECT_DOUBLE_EQ(a.bankStep, -2 * degToRad / a.touchdownSteps);
    EXPECT_TRUE(lf_sent(lf_takeEvents(), EventId::SpoilersSet, spoilersExtended));
    // Pitch and bank come to rest over the touchdown steps, then stay there.
    for (int tick = 0; tick < a.touchdownSteps + 50; ++tick)
        a.stepVerticalAndAttitude();
    EXPECT_FALSE(a.touchdownRecovery);
    EXPECT_EQ(a.flareStage, 0);
    EXPECT_DOUBLE_EQ(a.pose.pitch, a.staticPitch);
    EXPECT_DOUBLE_EQ(a.pose.bank, 0);
}

// With the pitch already at rest its step is zero, so the end of the recovery cannot depend on the
// pitch moving to its target. The bank of half a degree must be levelled all the same, or its step
// would run on.
TEST_F(FlightTest, ATouchdownAtTheRestPitchEndsItsRecoveryAtOnce)
{
    Act a = lf_flying(Large, fieldFt + 9, 9);
    a.approachMode = true;
    a.pose.pitch = a.staticPitch;
    a.pose.bank = 0.5 * degToRad;
    a.landed();
    ASSERT_DOUBLE_EQ(a.pitchStep, 0);
    a.stepVerticalAndAttitude();
    EXPECT_FALSE(a.touchdownRecovery);
    for (int tick = 0; tick < 1000; ++tick)
        a.stepVerticalAndAttitude();
    EXPECT_DOUBLE_EQ(a.pose.bank, 0) << "no bank step left running";
}

TEST_F(FlightTest, ALiftOffDuringTheRecoveryEndsItAndTheFlare)
{
    Act a = lf_rolling(Large, 145);
    a.landingRoll = true;
    a.touchdownRecovery = true;
    a.flareStage = 4;
    a.track.push_back(lf_air(200, 1500, 150, 400, 2000));
    a.tookOff();
    EXPECT_FALSE(a.touchdownRecovery);
    EXPECT_EQ(a.flareStage, 0);
    EXPECT_FALSE(a.landingRoll);
    // The climb-out's own steps follow, and an airborne act in recovery would climb too.
    Act recovering = lf_flying(Large, fieldFt + 50, 50);
    recovering.touchdownRecovery = true;
    recovering.altitudeStep = 0.3;
    recovering.pitchStep = 0.001;
    recovering.pose.pitch = -4 * degToRad;
    // The recovery flag must not hold the altitude: one step of 0.3 ft takes the act from 50 to
    // 50.3 ft.
    recovering.stepVerticalAndAttitude();
    EXPECT_DOUBLE_EQ(recovering.pose.altitude, fieldFt + 50.3);
}

TEST_F(FlightTest, ATouchAndGoRetractsTheSpoilers)
{
    Act reported = lf_rolling(Large, 120);
    // Cleared so that the flag checked below can only have been set by gf_startTouchAndGo().
    reported.takeOffRollStarted = false;
    reported.landingRoll = true;
    reported.approachMode = true;
    gf_startTouchAndGo(reported);
    Events events = lf_takeEvents();
    EXPECT_TRUE(reported.takeOffRollStarted);
    EXPECT_FALSE(reported.approachMode);
    EXPECT_TRUE(lf_sent(events, EventId::SpoilersSet, spoilersRetracted));
    // Checked as well as the retraction, since an extension sent in the same batch could leave the
    // spoilers out.
    EXPECT_FALSE(lf_sent(events, EventId::SpoilersSet, spoilersExtended));
    EXPECT_TRUE(lf_sent(events, EventId::ThrottleSet, throttleValues[3]));
    EXPECT_TRUE(lf_sent(events, EventId::LandingLightsSet, 1));

    reported.track.push_back(lf_air(200, 1500, 150, 400, 2000));
    reported.tookOff();
    events = lf_takeEvents();
    EXPECT_FALSE(reported.landingRoll);
    EXPECT_TRUE(lf_sent(events, EventId::SpoilersSet, spoilersRetracted));
    EXPECT_FALSE(lf_sent(events, EventId::SpoilersSet, spoilersExtended));
    EXPECT_TRUE(lf_sent(events, EventId::ThrottleSet, throttleValues[4]));
}

// The log names the other airport of a flight at the park airport, and only
// when the record gives it.
struct RouteLineCase {
    const char* name;
    bool landing;
    const char* origin;
    const char* destination;
    const char* line;
};

void PrintTo(const RouteLineCase& c, std::ostream* os) { *os << c.name; }

// The directory is a member, so it exists before SetUp() opens the log and goes only after
// TearDown() has closed it. The log switch is shared by the whole program and is put back for
// later tests.
class RouteLine : public FlightTest, public ::testing::WithParamInterface<RouteLineCase> {
protected:
    void SetUp() override
    {
        FlightTest::SetUp();
        gf_openLog();
        logWas = logPar.value;
        logPar.value = true;
    }
    void TearDown() override
    {
        logPar.value = logWas;
        gf_closeLog();
    }
    TempDir dir;
    bool logWas = false;
};

TEST_P(RouteLine, NamesTheOtherAirportOnlyWhenKnown)
{
    const RouteLineCase& c = GetParam();
    Act a = c.landing ? lf_flying(Large, fieldFt + 9, 9) : lf_rolling(Large, 150);
    a.origin = c.origin;
    a.destination = c.destination;
    if (c.landing) {
        // Puts the touchdown in an approach; without one landed() only sets the act on the ground.
        a.flareStage = 4;
        a.landed();
    } else {
        a.tookOff();
    }
    // Closed before reading so that the file is complete. TearDown() closes it again, so closing
    // twice has to be harmless.
    gf_closeLog();
    const std::string log = readFile(dir / "Log.txt");
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    const std::string line = c.line;
    // "landed " is also the beginning of "landed from EGLL ", so finding the short line does not
    // show that the airport was left out. The longer wording has to be ruled out separately.
    if (line.find(" from ") == std::string::npos && line.find(" to ") == std::string::npos) {
        EXPECT_EQ(log.find(c.landing ? " landed from" : " took-off to"), std::string::npos) << log;
    }
}

// A landing names its origin only when the destination is the park airport, by its ICAO or IATA
// code. In LandedElsewhere the destination is EGLL, so the known origin EDDF is left out.
INSTANTIATE_TEST_SUITE_P(
    Routes, RouteLine,
    ::testing::Values(RouteLineCase{"LandedFrom", true, "EGLL", "EDDF", "DLH4AB   landed from EGLL "},
                      RouteLineCase{"LandedByIataCode", true, "LHR", "FRA", "DLH4AB   landed from LHR "},
                      RouteLineCase{"LandedWithoutOrigin", true, "", "EDDF", "DLH4AB   landed "},
                      RouteLineCase{"LandedElsewhere", true, "EDDF", "EGLL", "DLH4AB   landed "},
                      RouteLineCase{"TookOffTo", false, "EDDF", "EGLL", "DLH4AB   took-off to EGLL "},
                      RouteLineCase{"TookOffWithoutDestination", false, "EDDF", "", "DLH4AB   took-off "}));

struct LineUpCase {
    const char* name;
    double knots;
    double offDeg; // heading off the runway's
    bool spoilersIn;
    bool rollEnds;
};
void PrintTo(const LineUpCase& c, std::ostream* os) { *os << c.name; }

class RollOut : public FlightTest, public ::testing::WithParamInterface<LineUpCase> {};

TEST_P(RollOut, EndsWhereTheNoseLeavesTheRunwayHeading)
{
    const LineUpCase& c = GetParam();
    Act a = lf_groundAct(lf_pointAt(0, 0, now, c.knots), Large, 70 + c.offDeg);
    lf_tables(a, Large);
    a.landingRoll = true;
    a.runwayHeading = 70 * degToRad;
    // Flaps start at 3, so both flaps 1 for the slowed roll and flaps 0 for its end are real
    // changes.
    a.flapsIndex = 3;
    a.checkLineUp();
    const Events events = lf_takeEvents();
    // Comparing with the row's flag also tests the absence: at 120 knots no retraction may be
    // sent.
    EXPECT_EQ(lf_sent(events, EventId::SpoilersSet, spoilersRetracted), c.spoilersIn);
    EXPECT_EQ(a.landingRoll, !c.rollEnds);
    EXPECT_EQ(lf_sent(events, EventId::FlapsSet, flapsValues[0]), c.rollEnds);
    EXPECT_EQ(lf_sent(events, EventId::TaxiLightsSet, runwayVacatedLights.taxi), c.rollEnds);
    if (c.spoilersIn && !c.rollEnds) {
        EXPECT_TRUE(lf_sent(events, EventId::FlapsSet, flapsValues[1]));
    }
}

// Speed decides the spoilers and flaps 1, the heading the end of the roll. At 40 knots a nose at
// 84 degrees is still on the runway of heading 70, and at 85 the roll ends with flaps 0 and the
// taxi lights set.
INSTANTIATE_TEST_SUITE_P(Speeds, RollOut,
                         ::testing::Values(LineUpCase{"At120NothingChanges", 120, 0, false, false},
                                           LineUpCase{"At90SpoilersInFlaps1", 90, 0, true, false},
                                           LineUpCase{"14DegreesOffStaysOnTheRunway", 40, 14, true, false},
                                           LineUpCase{"15DegreesOffEndsTheRoll", 40, 15, true, true}));

} // namespace
