// Aircraft removed because they come too close: to the user aircraft on the
// ground or in the air, and statics in the way of a taxiing live aircraft.
#include "engine/user_collisions.h"

#include "engine/bearing.h"
#include "engine/removals.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "shell/user_position_copy.h"
#include "simlink/user_aircraft.h"

#include <fmt/format.h>

#include <cmath>

namespace apv {

LatLon lastUserStaticCheckPosition;

namespace {

// Both margins multiply the sum of two half spans, which must be in nautical miles like the
// distance. With 1.15, two half spans of 30 m each set the limit at 69 m between the positions.
constexpr double userGroundMargin = 1.15;
constexpr double staticMargin = 1.1;
constexpr double airNearNm = 4;
constexpr double airNearFeet = 1000;
constexpr double airLineFeet = 700;
constexpr double groundNearNm = 1;
constexpr double groundLineFeet = 50;
constexpr double userLowFeet = 500;

LatLon lf_userLatLon(const UserPosition& user) { return {user.latitude, user.longitude}; }

} // namespace

// The act's state picks the test: an airborne act is measured against its own heading, one on the
// ground against the user's heading.
bool gf_removeNearUserAircraft(Act& act)
{
    if (act.simState != SimState::InSim)
        return false;
    const UserPosition user = gf_userPositionCopy();
    const LatLon u = lf_userLatLon(user);
    const double d = gf_distanceNm(u, act.poseLatLon());
    const double bearing = gf_bearingTo(u, act.poseLatLon());
    if (!act.onGround) {
        // All three limits must hold at once. An act 3 nm away and 900 ft higher goes only when
        // its course also passes within 700 ft to the side.
        if (d <= airNearNm && std::fabs(act.pose.altitude - user.altitude) < airNearFeet &&
            gf_lateralFeet(d, act.pose.heading - bearing) <= airLineFeet) {
            gf_removeAct(act);
            return true;
        }
        return false;
    }
    // The height limit admits a user standing on the ground as well as one flying below 500 ft.
    if (user.altitudeAboveGround < userLowFeet && d <= groundNearNm &&
        gf_lateralFeet(d, bearing - user.heading) <= groundLineFeet) {
        gf_removeAct(act);
        return true;
    }
    return false;
}

// Live acts are tested on each call; the statics get their turn only when no live act was removed
// and the user has moved.
void gf_removeCollidingWithUser()
{
    const UserPosition user = gf_userPositionCopy();
    const LatLon u = lf_userLatLon(user);
    // An unknown user span counts as zero, so only the other aircraft's half span then sets the
    // limit.
    const double s = gf_userHalfSpan().value_or(0.0);
    for (Act& act : acts)
        if (act.onGround && act.simState == SimState::InSim &&
            gf_distanceNm(u, act.poseLatLon()) <= userGroundMargin * (s + act.halfSpan)) {
            gf_removeAct(act);
            return;
        }
    // Parked aircraft stay put, so the scan is skipped while the user's coordinates are exactly
    // those of the last scan.
    if (lastUserStaticCheckPosition.lat == u.lat && lastUserStaticCheckPosition.lon == u.lon)
        return;
    lastUserStaticCheckPosition = u;
    for (AiAircraft& parked : statics)
        if (parked.simState == SimState::InSim &&
            gf_distanceNm(u, parked.standPosition) <= staticMargin * (s + parked.halfSpan)) {
            gf_removeAct(parked);
            return;
        }
}

// Only the parked aircraft is removed; the live one, this object, is left as it is.
bool Act::removeForCollisionWithLive(AiAircraft& parked) const
{
    if (parked.simState != SimState::InSim)
        return false;
    if (gf_distanceNm(poseLatLon(), parked.standPosition) > staticMargin * (halfSpan + parked.halfSpan))
        return false;
    if (logPar.value)
        gf_log(fmt::format("{:8}: {:8} removed for collision avoidance with live {}",
                           gf_standText(parked.standId), parked.callsign, callsign));
    gf_removeAct(parked);
    return true;
}

} // namespace apv
