// The placement of an act the creation gate accepted: its phase from its first
// point (airborne, taxiing, or parked at a stand of the park airport), its
// livery, its initial pose, and its turn for a creation request.
#include "engine/bearing.h"
#include "engine/ghost_callsign.h"
#include "engine/parked_limits.h"
#include "engine/removals.h"
#include "engine/stand_conflicts.h"
#include "engine/stand_occupancy.h"
#include "engine/track_timing.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/week_slot.h"
#include "liveries/livery_matching.h"
#include "parking/learning.h"
#include "parking/park_airports.h"
#include "parking/stand_choice.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "records/stands.h"
#include "simlink/livery_reports.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace apv {

namespace {

constexpr double parkAirportNearNm = 5;
constexpr double slowSecondPointKnots = 5;
constexpr double trackEndNearNm = 0.018898488120950324; // 35 m
constexpr double standSearchNm = 0.029697624190064796;  // 55 m
constexpr double groundPitch = 0.010471975511965976;    // 0.6 degrees
constexpr double airPitchDeg = -3;
constexpr double pitchDegPer600Fpm = 2.2;
constexpr double highestClimbFpm = 2400;
constexpr double lowestDescentFpm = -3000;

enum class Placing { Goes, Waits, Dropped };

LatLon lf_at(const TrackPoint& p) { return {p.lat, p.lon}; }

// The aircraft is already past every point whose successor is due: it starts
// at the latest of them, on the same side of the ground as the first (the gate
// keeps take-offs and landings out), with a point still ahead. True when
// points went.
bool lf_dropPassedPoints(Act& act)
{
    const int now = engineTicks;
    bool dropped = false;
    while (act.track.size() > 2 && act.track[1].dueTick <= now && act.track[1].airborne == act.track[0].airborne) {
        act.track.pop_front();
        dropped = true;
    }
    return dropped;
}

// A first point where the aircraft does not move yet stands still: the
// aircraft is created standing there.
void lf_markStationary(Act& act)
{
    if (act.track.size() < 2)
        return;
    if (act.track[1].stationary) {
        act.track[0].stationary = true;
        act.track[0].groundSpeed = 0;
        act.track[1].groundSpeed = 0;
        if (act.track.size() > 2 && act.track[2].stationary)
            act.track[2].groundSpeed = 0;
    } else {
        act.track[0].stationary = false;
    }
}

bool lf_nearParkAirport(const TrackPoint& p)
{
    return !stands.empty() && !parkAirport.code.empty() &&
           gf_distanceNm(lf_at(p), parkAirport.position()) <= parkAirportNearNm;
}

// Where to look for the stand the aircraft stands on: its first point when it
// stands still there, the end of a short slow track, or nowhere.
std::optional<LatLon> lf_standSearchPosition(const Act& act)
{
    const TrackPoint& p = act.track.front();
    if (p.stationary)
        return lf_at(p);
    if (act.track.size() > 1 && act.track[1].groundSpeed <= slowSecondPointKnots &&
        gf_distanceNm(lf_at(act.track.back()), lf_at(p)) <= trackEndNearNm)
        return lf_at(act.track.back());
    return std::nullopt;
}

// A live aircraft parked on a stand keeps it occupied, so the stand search
// passes it by; a new aircraft reported there meets the parked one's rules
// (the same callsign, a ghost, one no longer reported) all the same. One still
// being created keeps its stand.
Stand* lf_occupiedStandNearer(const LatLon& at, const Act& act, Stand* found)
{
    Stand* nearest = nullptr;
    double nearestNm = found != nullptr ? gf_distanceNm(at, found->position) : standSearchNm;
    for (Stand& stand : stands) {
        if (!stand.occupied || stand.heli != (act.category == Rotorcraft))
            continue;
        const Act* occupant = gf_actByHexId(stand.occupant);
        const double d = gf_distanceNm(at, stand.position);
        if (occupant != nullptr && occupant->simState == SimState::InSim && d <= standSearchNm && d < nearestNm) {
            nearest = &stand;
            nearestNm = d;
        }
    }
    return nearest;
}

bool lf_mayTakeStand(const Act& act, const Stand& stand)
{
    bool mayPark = true;
    for (Act& q : acts)
        if (lf_resolveStandConflict(static_cast<std::uint32_t>(stand.id), act.callsign, mayPark, q))
            break;
    for (std::int32_t adjacent : stand.adjacent)
        for (Act& q : acts)
            if (lf_checkAdjacentColliding(adjacent, act, stand, mayPark, q))
                break;
    return mayPark;
}

void lf_parkAt(Act& act, Stand& stand)
{
    lf_makePlaceForAct(act, stand);
    TrackPoint& first = act.track.front();
    first.stationary = true;
    first.groundSpeed = 0;
    act.standPosition = stand.position;
    act.standHeading = stand.heading;
    act.standId = static_cast<std::uint32_t>(stand.id);
    act.atCargoStand = stand.cargo;
    gf_changePhase(act, ActPhase::Parked);
    gf_occupyStand(act, stand);
    act.parkedSince = gf_steadyClockTicks();
    act.standDistanceLast = 0;
    act.standLeaveCount = 0;
    act.markCargoStand();
    act.track.resize(1);
    act.track.front().lat = act.standPosition.lat;
    act.track.front().lon = act.standPosition.lon;
    act.track.front().track = act.standHeading * radToDeg;
    const hh now = currentHh.load();
    if (gf_addRealOption(act.standId, act, false, now, false))
        gf_noteRecentLearning(act.hexId, now.halfHour);
    lf_checkMaxPark(1);
}

// The livery of an act: the hex id's earlier title while the catalogue still
// holds it and the simulator has not refused it, else the matching.
LiveryMatch lf_lookUpLivery(Act& act)
{
    if (!act.liveryTitle.empty())
        return LiveryMatch::found;
    if (const auto known = hexIdLiveries.find(act.hexId); known != hexIdLiveries.end()) {
        const std::string_view title = known->second;
        if (gf_isRefusedTitle(title)) {
            hexIdLiveries.erase(known);
        } else {
            act.liveryTitle = title;
            if (logPar.value && !act.headingBeforeRecreate)
                gf_logIndented(fmt::format("{} =c= {}", act.longDisplayText(), title));
            return LiveryMatch::found;
        }
    }
    const LiveryMatch match = gf_matchLiveLivery(act);
    if (match == LiveryMatch::found)
        hexIdLiveries[act.hexId] = act.liveryTitle;
    return match;
}

// The phase of an act placed for the first time.
Placing lf_placeNew(Act& act)
{
    if (const LiveryMatch match = lf_lookUpLivery(act); match != LiveryMatch::found) {
        // A miss caused by refused titles is no unmatched type: good liveries
        // may exist, and the entry would block the type for the whole run.
        if (match == LiveryMatch::notInstalled)
            ++unmatchedTypes[act.shortDisplayText()];
        act.erase = true;
        return Placing::Dropped;
    }
    const TrackPoint& p = act.track.front();
    ActPhase phase = ActPhase::Taxi;
    if (p.airborne) {
        phase = ActPhase::Airborne;
    } else if (lf_nearParkAirport(p)) {
        const std::optional<LatLon> at = lf_standSearchPosition(act);
        Stand* stand = at ? gf_standAtPosition(*at, act, standSearchNm, p.stationary) : nullptr;
        if (Stand* occupied = at ? lf_occupiedStandNearer(*at, act, stand) : nullptr)
            stand = occupied;
        if (stand == nullptr) {
            if (act.track.size() > 1 && act.track[1].stationary) {
                act.track.pop_front();
                return Placing::Waits;
            }
        } else if (gf_standKeptFree(*stand) || !lf_mayTakeStand(act, *stand)) {
            act.erase = true;
            return Placing::Dropped;
        } else {
            lf_parkAt(act, *stand);
            return Placing::Goes;
        }
    }
    if (phase != act.phase)
        gf_changePhase(act, phase);
    return Placing::Goes;
}

double lf_initialPitch(const TrackPoint& p)
{
    if (!p.airborne)
        return groundPitch;
    double v = p.verticalRate;
    if (v > 0)
        v = std::min(v, highestClimbFpm);
    else
        v = std::max(v, lowestDescentFpm) / 2;
    return (airPitchDeg - v / 600 * pitchDegPer600Fpm) * degToRad;
}

double lf_initialHeading(const Act& act)
{
    const TrackPoint& p = act.track.front();
    double heading = 0;
    if (act.headingBeforeRecreate)
        heading = *act.headingBeforeRecreate;
    else if (act.phase == ActPhase::Parked)
        heading = act.standHeading;
    else if (act.track.size() < 2 || act.track[1].stationary)
        heading = p.track * degToRad;
    else
        heading = gf_bearingTo(p, lf_at(act.track[1]));
    heading = std::fmod(heading, twoPi);
    return heading < 0 ? heading + twoPi : heading;
}

void lf_setInitialPose(Act& act)
{
    const TrackPoint& p = act.track.front();
    act.pose.latitude = p.lat;
    act.pose.longitude = p.lon;
    // On the ground the point says 0: the object starts on the park airport's
    // ground (the only ground a live aircraft is accepted on) until the
    // simulator reports the ground under it.
    act.pose.altitude = p.airborne || parkAirport.code.empty() ? p.altitude : parkAirport.alt + act.staticCgHeight;
    act.pose.pitch = lf_initialPitch(p);
    act.pose.bank = p.angleValid ? p.angle : 0;
    act.pose.verticalSpeed = p.verticalRate / 60;
    act.pose.airspeed = p.airspeed;
    act.pose.heading = lf_initialHeading(act);
    act.headingStep = p.airborne ? 0 : act.pose.heading;
}

} // namespace

bool Act::lookUpLivery()
{
    return lf_lookUpLivery(*this) == LiveryMatch::found;
}

void Act::placeInSim()
{
    if (phase == ActPhase::New)
        lf_dropPassedPoints(*this);
    lf_markStationary(*this);
    if (phase == ActPhase::New && lf_placeNew(*this) != Placing::Goes)
        return;
    if (erase)
        return;
    identityCheckQueue.push_back(hexId);
    lf_setInitialPose(*this);
    simState = SimState::Creating;
    heldForUser = false;
    actsAwaitingCreation.push_back(hexId);
    if (!gf_isGhostCallsign(callsign))
        lf_removeGhostOf(callsign);
}

void Act::startAtPresentReport()
{
    if (phase == ActPhase::Parked || recreated)
        return;
    lf_dropPassedPoints(*this);
    lf_markStationary(*this);
    lf_setInitialPose(*this);
}

} // namespace apv
