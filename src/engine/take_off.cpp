// The take-off: the set-up of a ground segment with its throttle by speed, the
// start of the take-off roll, the lift-off decision and the lift-off itself,
// and the touch-and-go that turns a landing roll into a take-off roll.
#include "engine/flight_support.h"
#include "engine/lever_block.h"
#include "engine/take_off_roll.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "parking/learning.h"
#include "parking/park_airports.h"
#include "records/light_state.h"

#include <fmt/format.h>

namespace apv {

namespace {

constexpr double liftOffGateKnots = 43;
constexpr double steepClimbFpm = 256;
constexpr double leastLiftOffClimbFeet = 0.1;

// The take-off roll's throttle step by the speeds of the point just reached and the next one.
std::int32_t lf_rollThrottle(double d, double e)
{
    if (d >= 25 || e >= 30)
        return 4;
    if (d >= 20 || e >= 25)
        return 2;
    if (d >= 15 || e >= 20)
        return 1;
    return 0;
}

// The part of a take-off roll's start that a touch-and-go shares.
void lf_rollFlags(Act& act)
{
    act.approachMode = false;
    act.landedHere = false;
    act.goAround = false;
    gf_queueLights(act.objectId, takeOffLights);
    gf_raiseCatchUpLimits(act);
}

} // namespace

bool Act::nextPointsAirborne() const
{
    return std::all_of(track.begin() + 1, track.end(), [](const TrackPoint& p) { return p.airborne; });
}

bool Act::nextPointsReachRotationSpeed() const
{
    const double v = gf_byCategory(rotationSpeedByCategory, category);
    return std::all_of(track.begin() + 1, track.end(), [v](const TrackPoint& p) { return p.groundSpeed >= v; });
}

void Act::updateOnGround()
{
    const TrackPoint& f = track[0];
    const TrackPoint& n = track[1];
    if (phase == ActPhase::Airborne || phase == ActPhase::Parked) {
        gf_changePhase(*this, ActPhase::Taxi);
    } else if (!takeOffRollStarted) {
        if (landingRoll)
            checkLineUp();
        else
            gf_setGroundIdleThrottle(*this);
    } else {
        setThrottle(category == Rotorcraft ? 4 : lf_rollThrottle(f.groundSpeed, n.groundSpeed));
    }
    if (!landingRoll && !takeOffRollStarted)
        gf_decayCatchUpLimits(*this);
    if (flareStage == 0 && phase != ActPhase::TakeOff) {
        pose.pitch = staticPitch;
        pose.bank = 0;
        pitchStep = 0;
        bankStep = 0;
    }
    if (gf_curveSet(curve))
        curveStep = 1 / gf_ticksToNext(*this);
    speed = phase == ActPhase::PushBack ? -n.groundSpeed : n.groundSpeed;

    // A rotorcraft lifts off at any speed: its rotation speed is 0.
    if (!takeOffRollStarted || phase == ActPhase::TakeOff ||
        (f.groundSpeed < liftOffGateKnots && category != Rotorcraft))
        return;
    const auto shallow = std::find_if(track.begin() + 1, track.end(),
                                      [](const TrackPoint& p) { return p.verticalRate <= steepClimbFpm; });
    if (shallow != track.end()) {
        if (!nextPointsReachRotationSpeed() || !nextPointsAirborne())
            return;
        altitudeStep = maxAltitudeRate;
    } else if (nextPointsAirborne()) {
        altitudeStep = std::max(n.altitude - pose.altitude, leastLiftOffClimbFeet) / gf_ticksToNext(*this);
    } else {
        altitudeStep = maxAltitudeRate;
    }
    tookOff();
}

void Act::startTakeOffRoll()
{
    if (towed)
        gf_logWarning("towed aircraft takes-off?");
    takeOffRollStarted = true;
    // On the ground a rotorcraft keeps full power where others idle.
    gf_setGroundIdleThrottle(*this);
    gf_queueSpoilers(*this, spoilersRetracted);
    setFlaps(1);
    lf_rollFlags(*this);
    if (!airline.empty())
        gf_learnSoftStand(*this, true);
}

void gf_startTouchAndGo(Act& act)
{
    // The phase before the landing roll stays what it was.
    act.phase = ActPhase::Taxi;
    act.takeOffRollStarted = true;
    gf_setClimbThrottle(act, 3);
    gf_queueSpoilers(act, spoilersRetracted);
    gf_writeLevers(act, 0, 0, 0);
    act.setFlaps(1);
    lf_rollFlags(act);
}

void Act::tookOff()
{
    takeOffCountdown = rotationSteps;
    pitchStep = (rotationPitch - pose.pitch) / rotationSteps;
    pose.bank = 0;
    bankStep = 0;
    if (!takeOffRollStarted)
        startTakeOffRoll();
    gf_changePhase(*this, ActPhase::TakeOff);
    if (logPar.value) {
        const std::string to =
            gf_isParkAirportCode(origin) && !destination.empty() ? " to " + destination : std::string();
        gf_logIndented(fmt::format("{:8} took-off{} {}", callsign, to, gf_clockText()));
    }
    gf_clearCurve(*this);
    headingStep = 0;
    // Whatever the touchdown left unfinished ends here: the climb-out sets pitch and height.
    touchdownRecovery = false;
    flareStage = 0;
    if (landingRoll) {
        landingRoll = false;
        approachMode = false;
        landedHere = false;
        setThrottle(4);
        gf_queueSpoilers(*this, spoilersRetracted);
        gf_writeLevers(*this, 0, 0, 0);
        setFlaps(1);
    }
}

} // namespace apv
