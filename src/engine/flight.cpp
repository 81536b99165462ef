// What the track and the ground movement need of take-off and flight: the
// set-up of a ground segment, the timing and steps of an airborne one, the
// start of the take-off roll and the vertical step. The lift-off, the climb
// out, bank, pitch and configuration by phase come with the engine's flight.
#include "engine/aircraft.h"
#include "engine/bearing.h"
#include "engine/engine_ticks.h"
#include "engine/light_state.h"
#include "engine/motion_geometry.h"
#include "engine/performance.h"
#include "engine/take_off_roll.h"
#include "engine/track_timing.h"
#include "foundation/log.h"
#include "parking/learning.h"
#include "simlink/ids.h"
#include "simlink/queues.h"

#include <algorithm>
#include <cmath>

namespace apv {

namespace {

double lf_ticksToNext(const Act& act)
{
    return static_cast<double>(
        std::max(static_cast<std::int64_t>(act.track[1].dueTick) - engineTicks, std::int64_t{minSegmentTicks}));
}

bool lf_curveSet(const BezierLeg& curve) { return !std::isnan(curve.controlEast) && !std::isnan(curve.controlNorth); }

} // namespace

void gf_startRollConfiguration(Act& act, std::int32_t throttle, std::uint32_t spoilers)
{
    act.takeOffRollStarted = true;
    act.setThrottle(throttle);
    if (act.category != Rotorcraft)
        gf_queueClientEvent({act.objectId, gf_id(EventId::SpoilersSet), spoilers});
    act.setFlaps(1);
    act.approachMode = false;
    act.landedHere = false;
    act.goAround = false;
    gf_queueLights(act.objectId, takeOffLights);
    gf_raiseCatchUpLimits(act);
}

void Act::updateOnGround()
{
    const TrackPoint& n = track[1];
    if (phase == ActPhase::Airborne || phase == ActPhase::Parked)
        gf_changePhase(*this, ActPhase::Taxi);
    else if (!takeOffRollStarted && !landingRoll)
        setThrottle(category == Rotorcraft ? 4 : 0);
    if (!landingRoll && !takeOffRollStarted)
        gf_decayCatchUpLimits(*this);
    if (flareStage == 0 && phase != ActPhase::TakeOff) {
        pose.pitch = staticPitch;
        pose.bank = 0;
        pitchStep = 0;
        bankStep = 0;
    }
    if (lf_curveSet(curve))
        curveStep = 1 / lf_ticksToNext(*this);
    speed = phase == ActPhase::PushBack ? -n.groundSpeed : n.groundSpeed;
}

void Act::setAirborneSteps()
{
    if (track[1].stationary)
        return;
    setNextDueTick(gf_ticksToCover(gf_distanceNm(track[0], track[1]), currentSegmentSpeed()));
}

void Act::updateAirborne()
{
    const TrackPoint& n = track[1];
    if (phase != ActPhase::TakeOff && phase != ActPhase::Airborne)
        gf_changePhase(*this, ActPhase::Airborne);
    verticalRateFpm = n.verticalRate;
    speed = n.airspeed;
    const double t = lf_ticksToNext(*this);
    altitudeStep = (n.altitude - pose.altitude) / t;
    headingStep = nextTurnAngle() / t;
}

double Act::nextTurnAngle() const
{
    if (track.size() <= 2)
        return 0;
    return gf_foldAngle(gf_bearingTo(track[1], gf_latLonOf(track[2])) - pose.heading);
}

void Act::startTakeOffRoll()
{
    if (towed)
        gf_logWarning("towed aircraft takes-off?");
    gf_startRollConfiguration(*this, 0, spoilersRetracted);
    if (!airline.empty())
        gf_learnSoftStand(*this, true);
}

void Act::stepVerticalAndAttitude()
{
    if (onGround) {
        pose.pitch = staticPitch;
        pose.bank = 0;
        return;
    }
    pose.bank += bankStep;
    pose.altitude += altitudeStep;
    pose.pitch += pitchStep;
}

} // namespace apv
