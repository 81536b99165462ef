// A live aircraft and its stand: the stand search at the end of a taxi, the
// way into the stand, the arrival there, and the reports at the stand that
// tell when it leaves.
#include "engine/stand_arrival.h"

#include "engine/flight_support.h"
#include "engine/motion_geometry.h"
#include "engine/parked_limits.h"
#include "engine/removals.h"
#include "engine/stand_conflicts.h"
#include "engine/stand_occupancy.h"
#include "engine/track_timing.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "foundation/week_slot.h"
#include "parking/learning.h"
#include "parking/stand_choice.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "records/stands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>


namespace apv {

namespace {

constexpr double standCircleNm = 0.0458963282937365; // 85 m
constexpr double standFarNm = 0.10799136069114472;   // 200 m
constexpr double movedAwayNm = 0.0016198704103671706; // 3 m
constexpr double arrivedNm = 0.0010799136069114472;   // 2 m
// Outward steps needed before half of the half span is enough to count as leaving.
constexpr int leaveReports = 3;
constexpr double wideSearchNm = 0.029697624190064796;  // 55 m
constexpr double narrowSearchNm = 0.010799136069114472; // 20 m
// Keeps the last leg from being flashed through when the stand is very near.
constexpr std::int64_t shortestWayInTicks = 100;
constexpr std::int32_t settleTicks = 50;

// The stand the act was given is one of the loaded stand file: an act still
// on its way to a stand of the previous park airport carries an id that a
// stand of the new one may have as well.
Stand* lf_ownStand(const Act& act)
{
    // Exact equality works because the act's position was copied from the stand without any
    // arithmetic.
    Stand* stand = gf_standWithId(act.standId);
    if (stand == nullptr || stand->position.lat != act.standPosition.lat ||
        stand->position.lon != act.standPosition.lon)
        return nullptr;
    return stand;
}

void lf_forgetStand(Act& act)
{
    act.standId = 0;
    act.standPosition = {};
    act.standHeading = 0;
    act.atCargoStand = false;
}

} // namespace

// Judges one report against the stand's position. False means the aircraft still counts as
// standing there or has just been removed; true means it has left, is leaving, or is far off
// without being in the simulator.
bool lf_checkStandApproach(Act& act, TrackPoint& report)
{
    act.approachedStand = true;
    const double d = gf_distanceNm(act.standPosition, gf_latLonOf(report));
    // Twice the circle, 170 m instead of 85, for an aircraft whose previous phase was the taxi to
    // the stand.
    const double circle = act.previousPhase == ActPhase::TaxiToStand ? 2 * standCircleNm : standCircleNm;
    if (d < circle) {
        act.parkedSince = gf_steadyClockTicks();
        // Zero marks that no report has been measured since parking; this one becomes the base for
        // the later distances.
        if (act.standDistanceLast == 0) {
            act.standDistanceFirst = d;
            act.standDistanceLast = d;
            act.standLeaveCount = 0;
            act.leavingStand = false;
            return false;
        }
        // Steps of less than 3 m outward are taken as jitter and do not move standDistanceLast, so
        // a slow drift still adds up against it. Coming at least 3 m nearer restarts the count.
        if (d < act.standDistanceLast + movedAwayNm) {
            if (d <= act.standDistanceLast - movedAwayNm)
                act.standLeaveCount = 0;
            act.leavingStand = false;
            return false;
        }
        ++act.standLeaveCount;
        act.standDistanceLast = d;
        const double m = d - act.standDistanceFirst;
        // With a half span of 18 m and reports at 5, 9, 13 and 17 m, the last is the third outward
        // step and 12 m beyond the first, over the 9 m needed, so the aircraft leaves. A single
        // jump of more than 18 m is enough by itself.
        if (!(m > act.halfSpan || (act.standLeaveCount >= leaveReports && m >= act.halfSpan / 2))) {
            act.leavingStand = false;
            return false;
        }
    } else if (act.phase == ActPhase::TaxiToStand) {
        gf_changePhase(act, ActPhase::Taxi);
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
        gf_changePhase(act, ActPhase::Parked);
    }
    return true;
}

// Searches around the last track point, within 55 m when wide and 20 m otherwise. On success,
// aircraft in conflict give way and the track is rebuilt as a straight way into the stand.
bool Act::assignStand(bool wide)
{
    const LatLon end = gf_latLonOf(track.back());
    if (end.lat == lastStandSearchEnd.lat && end.lon == lastStandSearchEnd.lon)
        return false;
    // Stored before the search, so a failed one is not repeated until the track ends elsewhere.
    lastStandSearchEnd = end;
    Stand* found = gf_standAtPosition(end, *this, wide ? wideSearchNm : narrowSearchNm, wide);
    if (found == nullptr || gf_standKeptFree(*found))
        return false;
    const Stand& stand = *found;
    const auto id = static_cast<std::uint32_t>(stand.id);
    for (Act& q : acts)
        if (lf_removeParkedAt(id, q))
            break;
    for (std::int32_t a : stand.adjacent)
        for (Act& q : acts)
            lf_removeByAdjacentParking(a, *this, stand, q);
    lf_makePlaceForAct(*this, stand);

    standPosition = stand.position;
    standHeading = stand.heading;
    standId = id;
    atCargoStand = stand.cargo;
    // Only the first point stays; appendStandPoint measures the way in from it and times it by its
    // due tick.
    track.resize(1);
    // A curve set up for this leg led to a point that is gone: the way in is straight.
    gf_clearCurve(*this);
    gf_changePhase(*this, ActPhase::TaxiToStand);
    appendStandPoint(stand.position, stand.heading);
    return true;
}

// Needs a track with at least one point. It adds the arrival at the stand and a second point
// there, 50 ticks later with zero speed, so the track ends standing still. With a first point due
// at tick 1000 and a way of 60 ticks, the minimum of 100 applies: arrival at 1100, standstill at
// 1150.
void Act::appendStandPoint(const LatLon& position, double heading)
{
    TrackPoint& b = track.back();
    const double v = pushBackSpeed;
    const std::int64_t t = std::max<std::int64_t>(gf_ticksToCover(gf_distanceNm(gf_latLonOf(b), position), v),
                                                  shortestWayInTicks);
    b.groundSpeed = v;
    TrackPoint p;
    p.lat = position.lat;
    p.lon = position.lon;
    p.angle = pose.bank;
    p.angleValid = true;
    p.altitude = pose.altitude;
    // Summed in 64 bits and then clamped, so a late tick does not overflow.
    p.dueTick = gf_clampTick(static_cast<std::int64_t>(track.front().dueTick) + t);
    p.groundSpeed = v;
    p.track = heading * radToDeg;
    p.airspeed = v;
    p.stationary = gf_samePosition(b, position);
    p.adsbHeading = track.front().adsbHeading;
    TrackPoint still = p;
    still.groundSpeed = 0;
    still.airspeed = 0;
    still.stationary = true;
    still.dueTick = gf_clampTick(static_cast<std::int64_t>(p.dueTick) + settleTicks);
    track.push_back(p);
    track.push_back(still);
    segmentBearing = heading;
    // The track has real points ahead again, so the extrapolation ends here.
    if (extrapolationCount > 0) {
        extrapolationCount = 0;
        gf_raiseCatchUpLimits(*this);
    }
}

// Parks the act only when its stand is still in the loaded stand file and the pose is within 2 m
// of it. Otherwise it goes back to taxiing, and a stand no longer found is forgotten as well.
void Act::checkArrivalAtStand()
{
    Stand* stand = lf_ownStand(*this);
    if (stand == nullptr || gf_distanceNm(poseLatLon(), standPosition) > arrivedNm) {
        if (stand == nullptr)
            lf_forgetStand(*this);
        gf_changePhase(*this, ActPhase::Taxi);
        return;
    }
    gf_changePhase(*this, ActPhase::Parked);
    gf_occupyStand(*this, *stand);
    // Read once, so the learning below uses the same slot as the act.
    parkedHh = currentHh.load();
    if (towed && logPar.value)
        gf_logIndented(fmt::format("towed aircraft {} parks", longDisplayText()));
    track.front().stationary = true;
    parkedSince = gf_steadyClockTicks();
    // Makes lf_checkStandApproach take the next report as its new base.
    standDistanceLast = 0;
    standLeaveCount = 0;
    markCargoStand();
    setParkedConfiguration();
    if (logPar.value)
        gf_log(fmt::format("{:8}: {:8} arrived at stand {}", stand->name, callsign, gf_clockText()));
    identityCheckQueue.push_back(hexId);
    // Learned only for a known airline whose cargo flag agrees with the stand's; the parking
    // limits are checked only when the option was added.
    if (!airline.empty() && cargo == atCargoStand && gf_addRealOption(standId, *this, false, parkedHh, false)) {
        gf_noteRecentLearning(hexId, parkedHh.halfHour);
        lf_checkMaxPark(0);
    }
}

} // namespace apv
