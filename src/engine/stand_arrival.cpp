// The reports of an act at its stand, which tell when it leaves; and the
// stand search and arrival at the end of a taxi. The search finds no stand
// yet and the arrival only parks the act: both come with the engine's arrival
// at stands.
#include "engine/stand_arrival.h"

#include "engine/motion_geometry.h"
#include "engine/parked_limits.h"
#include "engine/removals.h"
#include "engine/stand_occupancy.h"
#include "foundation/week_slot.h"
#include "parking/stand_choice.h"
#include "parking/stands.h"


namespace apv {

namespace {

constexpr double standCircleNm = 0.0458963282937365; // 85 m
constexpr double standFarNm = 0.10799136069114472;   // 200 m
constexpr double movedAwayNm = 0.0016198704103671706; // 3 m
constexpr double arrivedNm = 0.0010799136069114472;   // 2 m
constexpr int leaveReports = 3;

} // namespace

bool lf_checkStandApproach(Act& act, TrackPoint& report)
{
    act.approachedStand = true;
    const double d = gf_distanceNm(act.standPosition, gf_latLonOf(report));
    const double circle = act.previousPhase == ActPhase::TaxiToStand ? 2 * standCircleNm : standCircleNm;
    if (d < circle) {
        act.parkedSince = gf_steadyClockTicks();
        if (act.standDistanceLast == 0) {
            act.standDistanceFirst = d;
            act.standDistanceLast = d;
            act.standLeaveCount = 0;
            act.leavingStand = false;
            return false;
        }
        if (d < act.standDistanceLast + movedAwayNm) {
            if (d <= act.standDistanceLast - movedAwayNm)
                act.standLeaveCount = 0;
            act.leavingStand = false;
            return false;
        }
        ++act.standLeaveCount;
        act.standDistanceLast = d;
        const double m = d - act.standDistanceFirst;
        if (!(m > act.halfSpan || (act.standLeaveCount >= leaveReports && m >= act.halfSpan / 2))) {
            act.leavingStand = false;
            return false;
        }
    } else if (act.phase == ActPhase::TaxiToStand) {
        act.previousPhase = ActPhase::TaxiToStand;
        act.phase = ActPhase::Taxi;
        report.stationary = false;
        return true;
    } else if (d > standFarNm) {
        if (act.simState != SimState::InSim)
            return true;
        gf_removeAct(act);
        return false;
    }
    // Leaving: the next ground segment pulls out or pushes back.
    report.stationary = false;
    act.leavingStand = true;
    if (act.previousPhase != ActPhase::Parked) {
        act.endHolding();
        act.previousPhase = act.phase;
        act.phase = ActPhase::Parked;
    }
    return true;
}

bool Act::assignStand(bool) { return false; }

void Act::checkArrivalAtStand()
{
    if (gf_distanceNm(poseLatLon(), standPosition) > arrivedNm) {
        previousPhase = phase;
        phase = ActPhase::Taxi;
        return;
    }
    previousPhase = phase;
    phase = ActPhase::Parked;
    if (Stand* stand = gf_standWithId(standId))
        gf_occupyStand(*this, *stand);
    parkedHh = currentHh;
    track.front().stationary = true;
    parkedSince = gf_steadyClockTicks();
    standDistanceLast = 0;
    standLeaveCount = 0;
}

} // namespace apv
