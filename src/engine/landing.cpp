// The landing of a live aircraft: the four flare stages over the last 30 ft
// above its rest height, the touchdown the simulator reports with spoilers and
// levers, and the roll-out that ends when the aircraft turns off the runway.
#include "engine/flight_support.h"
#include "engine/lever_block.h"
#include "engine/motion_geometry.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "parking/park_airports.h"
#include "records/engine_data.h"
#include "records/light_state.h"

#include <fmt/format.h>

namespace apv {

namespace {

constexpr double flareHeightFeet = 400;
constexpr double flarePitch = -4 * degToRad;
constexpr double vacatedDeg = 15;
constexpr double rollOutEndKnots = 90;

struct FlareStage {
    double aboveCg;        // ft above the rest height of the centre of gravity
    double altitudeStep;   // ft per tick
    double verticalRate;   // ft/min of the target point
};
// Stages 1 to 4, entered in turn.
constexpr FlareStage flareStages[4] = {{30, -0.1, -601}, {20, -0.075, -450}, {10, -0.05, -300}, {3, -0.025, -150}};

} // namespace

void Act::checkFlare()
{
    if (phase == ActPhase::TakeOff || heightAboveGround > flareHeightFeet || !approachMode || onGround ||
        flareStage >= 4)
        return;
    const FlareStage& next = flareStages[flareStage];
    const double cg = staticCgHeight;
    if (flareStage == 0) {
        double h = heightAboveGround;
        if (!airportElevation && !parkAirport.code.empty())
            airportElevation = parkAirport.alt;
        if (airportElevation)
            h = pose.altitude - *airportElevation;
        heightAboveAirport = h;
        if (std::min(heightAboveGround, h) > cg + next.aboveCg)
            return;
        pitchStep = (flarePitch - pose.pitch) / flareSteps;
    } else {
        if (heightAboveGround > cg + next.aboveCg)
            return;
        airportElevation.reset();
        if (flareStage == 2)
            setThrottle(0);
    }
    altitudeStep = next.altitudeStep;
    track[0].verticalRate = next.verticalRate;
    ++flareStage;
}

void Act::landed()
{
    if (simState == SimState::Removing || phase == ActPhase::TakeOff)
        return;
    if (flareStage != 0 || approachMode) {
        touchdownRecovery = true;
        landingRoll = true;
        runwayHeading = pose.heading;
        approachMode = false;
        landedHere = true;
        if (logPar.value) {
            const std::string from =
                gf_isParkAirportCode(destination) && !origin.empty() ? " from " + origin : std::string();
            gf_logIndented(fmt::format("{:8} landed{} {}", callsign, from, gf_clockText()));
        }
        gf_queueSpoilers(*this, spoilersExtended);
        const double throttle = fsltlModel ? -100 : 100;
        gf_writeLevers(*this, 100, throttle, throttle);
        pitchStep = (staticPitch - pose.pitch) / touchdownSteps;
        bankStep = -pose.bank / touchdownSteps;
        identityCheckQueue.push_back(hexId);
    }
    onGround = true;
    altitudeStep = 0;
    takeOffCountdown = 1;
}

void Act::checkLineUp()
{
    const double d = gf_foldAngle(pose.heading - runwayHeading);
    if (std::fabs(d) >= vacatedDeg * degToRad) {
        setFlaps(0);
        landingRoll = false;
        runwayHeading = 0;
        gf_setGroundIdleThrottle(*this);
        gf_queueSpoilers(*this, spoilersRetracted);
        gf_writeLevers(*this, 0, 0, 0);
        gf_queueLights(objectId, runwayVacatedLights);
    } else if (track[0].groundSpeed <= rollOutEndKnots) {
        gf_queueSpoilers(*this, spoilersRetracted);
        gf_writeLevers(*this, 0, 0, 0);
        setFlaps(1);
    }
}

} // namespace apv
