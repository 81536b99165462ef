// The airborne segment of a live aircraft: its timing, the altitude and pitch
// steps by what the points around it report, heading and bank, the lights by
// the 10000 ft line and the climb configuration.
#include "engine/bearing.h"
#include "engine/flight_support.h"
#include "engine/motion_geometry.h"
#include "livetraffic/qnh.h"
#include "parking/park_airports.h"
#include "records/light_state.h"

namespace apv {

namespace {

constexpr double lightsChangeFeet = 10000;
constexpr double lowClimbFeet = 1000;    // above the ground: the climb-out keeps climbing
constexpr double leastLowClimb = 0.2;    // ft per tick
// Negative pitch is nose up, so level flight keeps the nose 3 degrees high.
constexpr double basePitch = -3 * degToRad;
constexpr double pitchPer600Fpm = 2.2 * degToRad;
constexpr double steepestDescentFpm = -3000;
constexpr double steepestClimbFpm = 2400;
constexpr double adsbTurnHeightApproach = 2000;
constexpr double adsbTurnHeight = 1000;

// Above the ground at or below which the approach configuration is checked.
double lf_approachHeight(int category)
{
    return category == Buzjets || category == Large || category == Heavy ? 2050 : 625;
}

double lf_clamp(double v, double limit) { return std::clamp(v, -limit, limit); }

// The steady pitch of a vertical rate: nose up in a climb, less so in a descent.
double lf_targetPitch(double verticalRate)
{
    // A descent counts half, and both rates are capped. A climb of 1200 ft/min gives -3 - 4.4 =
    // -7.4 degrees; a descent of 1200 counts as -600 and gives -3 + 2.2 = -0.8 degrees.
    const double x = verticalRate < 0 ? std::max(verticalRate, steepestDescentFpm) * 0.5
                                      : std::min(verticalRate, steepestClimbFpm);
    return basePitch - x / 600 * pitchPer600Fpm;
}

} // namespace

// Sets when the next point is due, from the leg's length and a speed. Needs two track points. A
// stationary next point keeps its due tick, except for a rotorcraft, whose stop is timed by
// setTurnRate.
void Act::setAirborneSteps()
{
    const TrackPoint& f = track[0];
    const TrackPoint& n = track[1];
    if (n.stationary) {
        if (category == Rotorcraft)
            setTurnRate();
        return;
    }
    double v;
    if (approachMode && !n.airborne)
        v = f.groundSpeed > 0 ? f.groundSpeed : 100;
    else
        v = currentSegmentSpeed();
    setNextDueTick(std::max(gf_ticksToCover(gf_distanceNm(f, n), v), minSegmentTicks));
}

// Turns the difference between the pose and the next track point into steps per tick for altitude,
// pitch, heading and bank, then sets lights, gear, flaps and throttle by height. Needs two track
// points.
void Act::updateAirborne()
{
    const TrackPoint& f = track[0];
    TrackPoint& n = track[1];
    if (phase != ActPhase::TakeOff && phase != ActPhase::Airborne)
        gf_changePhase(*this, ActPhase::Airborne);
    verticalRateFpm = n.verticalRate;
    speed = n.airspeed;
    const double t = gf_ticksToNext(*this);

    // Once a flare has begun, the altitude and pitch steps are left alone here; heading and bank
    // are still set below.
    if (flareStage == 0) {
        // Feet per tick that bring the pose to the reported altitude on time: 300 ft over 600
        // ticks is 0.5.
        const double s = (n.altitude - pose.altitude) / t;
        if (f.airborne && n.airborne) {
            if (approachMode) {
                // Two equal altitudes low on an approach, with rates averaging at most 50 ft/min,
                // would level the aircraft off, so the approach rate is used instead. It is also
                // written into the point, from which the pitch is taken further down.
                if (f.altitude == n.altitude && heightAboveGround <= lowClimbFeet &&
                    f.verticalRate + n.verticalRate <= 100) {
                    const double v = approachVerticalSpeed();
                    n.verticalRate = v;
                    verticalRateFpm = v;
                    altitudeStep = v / ticksPerMinute;
                } else {
                    altitudeStep = s;
                }
            } else if (heightAboveGround <= lowClimbFeet && n.verticalRate >= 0) {
                // Low after a take-off the climb goes on even where a report lags below
                // the pose; a point reported descending is followed down.
                altitudeStep = std::min(maxAltitudeRate, std::max(s, leastLowClimb));
            } else {
                // Only the climb is capped; a descent follows the reports at whatever rate they
                // need.
                altitudeStep = std::min(s, maxAltitudeRate);
            }
        } else if (f.airborne) {
            // The segment to the runway.
            if (currentQnh <= steadyQnh && !parkAirport.code.empty()) {
                // Aims at the park airport's elevation, to be reached when the runway point is
                // due.
                altitudeStep = (parkAirport.alt - pose.altitude) / t;
            } else {
                const double v = currentQnh > steadyQnh ? approachVerticalSpeed() : leastDescentFpm;
                n.verticalRate = v;
                verticalRateFpm = v;
                altitudeStep = v / ticksPerMinute;
            }
            setGear(true);
        } else if (n.airborne) {
            // Leaving the ground, the pose never sinks towards a point reported below it.
            altitudeStep = n.altitude > pose.altitude ? std::min(s, maxAltitudeRate) : 0;
        } else {
            startApproachDescent();
        }
        if (phase != ActPhase::TakeOff) {
            const double limit = gf_byCategory(maxPitchRateByCategory, category);
            // The approach descent may have put another point next: read afresh.
            pitchStep = lf_clamp((lf_targetPitch(track[1].verticalRate) - pose.pitch) / gf_ticksToNext(*this), limit);
        }
    }

    const TrackPoint& target = track[1];
    double a;
    // Close to the ground the nose follows the reported true heading; higher up, or without a
    // valid one, it turns towards the leg after the next point.
    if (target.adsbHeading && target.angleValid && target.trueHeadingValid &&
        heightAboveGround < (approachMode ? adsbTurnHeightApproach : adsbTurnHeight))
        a = gf_foldAngle(target.trueHeading - pose.heading);
    else
        a = nextTurnAngle();
    const double ticks = gf_ticksToNext(*this);
    headingStep = a / ticks;
    // A reported bank is taken as it is, without the category limits that updateBank applies.
    if (target.angleValid)
        bankStep = (target.angle - pose.bank) / ticks;
    else
        updateBank(a, static_cast<std::int32_t>(ticks));

    // Judged by the altitude of the point last reached, not the pose. The two flags send each
    // light set once per crossing, and the return keeps the approach and climb configurations
    // below this line.
    if (track[0].altitude >= lightsChangeFeet) {
        if (!highAltitudeLightsSent) {
            highAltitudeLightsSent = true;
            lowAltitudeLightsSent = false;
            gf_queueLights(objectId, highAltitudeLights);
            gf_setClimbThrottle(*this, 3);
            setGear(false);
            setFlaps(0);
        }
        return;
    }
    if (!lowAltitudeLightsSent) {
        lowAltitudeLightsSent = true;
        highAltitudeLightsSent = false;
        gf_queueLights(objectId, lowAltitudeLights);
    }
    if (heightAboveGround <= lf_approachHeight(category))
        approachConfiguration();
    else
        climbConfiguration();
}

double Act::nextTurnAngle() const
{
    // Without a point beyond the next one there is no turn to prepare, so the heading is held.
    if (track.size() <= 2)
        return 0;
    return gf_foldAngle(gf_bearingTo(track[1], gf_latLonOf(track[2])) - pose.heading);
}

void Act::updateBank(double turnAngle, std::int32_t ticks)
{
    // The target bank equals the turn angle up to the category's limit, with the opposite sign;
    // the rate of roll is then limited separately.
    const double target = -lf_clamp(turnAngle, gf_byCategory(maxBankByCategory, category));
    bankStep = lf_clamp((target - pose.bank) / ticks, gf_byCategory(maxBankRateByCategory, category));
}

void Act::climbConfiguration()
{
    gf_decayCatchUpLimits(*this);
    gf_queueCabinLights(objectId, 1);
    takeOffRollStarted = false;
    approachMode = false;
    const double r = track[0].verticalRate;
    // Rates between these two limits change nothing, so small variations do not make the throttle
    // hunt.
    if (r <= -250 && throttleIndex == 3)
        gf_setClimbThrottle(*this, 2);
    else if (r > 400 && throttleIndex == 4)
        gf_setClimbThrottle(*this, 3);
    if (heightAboveGround >= 2400) {
        setGear(false);
        setFlaps(0);
    } else if (heightAboveGround >= 2000) {
        if (r <= 100 && flapsIndex == 0)
            setFlaps(1);
    } else if (r <= 100) {
        if (flapsIndex == 0)
            setFlaps(1);
        else if (flapsIndex == 1)
            setFlaps(2);
    }
}

} // namespace apv
