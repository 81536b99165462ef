// The vertical and attitude part of a live aircraft's per-tick step: the
// rotation and staged climb-out of a take-off, the flare, the recovery of
// pitch and bank after the touchdown, and the steps of flight.
#include "engine/flight_support.h"

namespace apv {

namespace {

constexpr double flattestFlarePitch = -4 * degToRad;
constexpr double gearUpCountdown = -300;
constexpr double climbOutDoneHeight = 800; // ft above the ground

// The climb-out gains height in stages: a tenth, a fifth, a half, then all of the step.
double lf_climbOutShare(std::int32_t c)
{
    if (c == 0)
        return 0;
    if (c > -100)
        return 0.1;
    if (c > -200)
        return 0.2;
    if (c > -300)
        return 0.5;
    return 1;
}

} // namespace

void Act::stepVerticalAndAttitude()
{
    if (phase == ActPhase::TakeOff) {
        const std::int32_t c = --takeOffCountdown;
        if (c > 0) {
            // Rotating on the runway: one step of the nose a tick.
            onGround = false;
            if (pose.pitch > rotationPitch)
                pose.pitch += pitchStep;
            return;
        }
        pose.bank += bankStep;
        if (pose.pitch > climbPitch)
            pose.pitch += (climbPitch - rotationPitch) / climbPitchSteps;
        if (c == gearUpCountdown)
            setGear(false);
        pose.altitude += altitudeStep * lf_climbOutShare(c);
        if (c < gearUpCountdown && pose.pitch <= climbPitch) {
            pitchStep = 0;
            if (heightAboveGround >= climbOutDoneHeight) {
                gf_setClimbThrottle(*this, 3);
                gf_changePhase(*this, ActPhase::Airborne);
                takeOffCountdown = 1;
            }
        }
        return;
    }

    checkFlare();
    if (touchdownRecovery) {
        pose.pitch += pitchStep;
        // At or past the rest pitch: a touchdown already at rest pitch ends at once.
        if (pose.pitch >= staticPitch) {
            pose.pitch = staticPitch;
            pitchStep = 0;
            pose.bank = 0;
            bankStep = 0;
            touchdownRecovery = false;
            flareStage = 0;
        }
        pose.bank += bankStep;
        if (!onGround)
            pose.altitude += altitudeStep;
    } else if (flareStage != 0) {
        pose.bank += bankStep;
        pose.altitude += altitudeStep;
        pose.pitch = std::max(pose.pitch + pitchStep, flattestFlarePitch);
    } else if (onGround) {
        pose.pitch = staticPitch;
        pose.bank = 0;
    } else {
        pose.bank += bankStep;
        pose.altitude += altitudeStep;
        pose.pitch += pitchStep;
    }
}

} // namespace apv
