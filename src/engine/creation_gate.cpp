// The creation gate: the user aircraft, the live maximum, blocked callsigns,
// ghosts and the reference data decide whether a new act waits, is dropped,
// or is placed.
#include "engine/creation_gate.h"

#include "engine/aircraft_info.h"
#include "engine/bearing.h"
#include "engine/ghost_callsign.h"
#include "engine/removals.h"
#include "engine/traffic_apply.h"
#include "foundation/settings.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "refdata/lookups.h"
#include "shell/user_position_copy.h"
#include "simlink/user_aircraft.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace apv {

namespace {

constexpr int airborneLeadTicks = 100; // created up to 1 s before its first point is due
constexpr int groundLeadTicks = 300;   // 3 s for a point on the ground that moves
constexpr double userMovingKnots = 8;
constexpr double heldNearUserNm = 0.2699784017278618; // 500 m
constexpr double userGroundClearNm = 0.08099352051835854; // 150 m
constexpr double userAirPoseNm = 1.5;
constexpr double userLowFeet = 1000;
constexpr double userLineFeet = 500;
constexpr double pathNearNm = 6;
constexpr double pathNearAltitudeFeet = 3000;
constexpr double pathNearLineFeet = 4000;
constexpr std::size_t maxWaitingRequests = 10;
constexpr double fartherMarginNm = 0.1;
constexpr int noMaxLive = -1;


LatLon lf_at(const TrackPoint& p) { return {p.lat, p.lon}; }

LatLon lf_userAt(const UserPosition& user) { return {user.latitude, user.longitude}; }

// The front point is used up and the act tries again on the next tick.
void lf_dropFrontAndWait(Act& act) { act.track.pop_front(); }

bool lf_takesOffOrLands(const Act& act)
{
    const bool air = std::any_of(act.track.begin(), act.track.end(), [](const TrackPoint& p) { return p.airborne; });
    const bool ground = std::any_of(act.track.begin(), act.track.end(), [](const TrackPoint& p) { return !p.airborne; });
    return air && ground;
}

// True when the act waits because of the user aircraft.
bool lf_waitsForUser(Act& act, const TrackPoint& p, const UserPosition& user)
{
    const LatLon u = lf_userAt(user);
    const double d = gf_distanceNm(u, lf_at(p));
    if (userOnGround) {
        if (act.heldForUser && (user.groundVelocity > userMovingKnots ||
                                (!p.airborne && (p.groundSpeed > userMovingKnots || d < heldNearUserNm))))
            return true;
        return collisionUserGndPar.value && !p.airborne && d < userGroundClearNm;
    }
    if (!collisionUserAirPar.value)
        return false;
    if (!p.airborne) {
        if (act.heldForUser)
            return true;
        const double poseNm = gf_distanceNm(u, act.poseLatLon());
        const double angle = gf_bearingTo(u, act.poseLatLon()) - user.heading;
        if (poseNm <= userAirPoseNm && user.altitudeAboveGround < userLowFeet &&
            gf_lateralFeet(poseNm, angle) <= userLineFeet) {
            act.heldForUser = true;
            return true;
        }
        return false;
    }
    if (act.pathNearUserAircraft()) {
        act.heldForUser = true;
        return true;
    }
    return false;
}

// Acts in the simulator or on their way there; one that is to go at once does not count.
int lf_liveCount()
{
    return static_cast<int>(std::count_if(acts.begin(), acts.end(), [](const Act& a) {
        return !a.erase && (a.simState == SimState::InSim || (a.simState == SimState::Creating && !a.removeWhenCreated));
    }));
}

// The InSim act farthest out beyond the threshold; a later one must lie more
// than 0.1 nm farther to take its place.
const Act* lf_farthestAct(double thresholdNm)
{
    const LatLon u = lf_userAt(gf_userPositionCopy());
    double best = thresholdNm;
    const Act* candidate = nullptr;
    for (const Act& act : acts) {
        if (act.simState != SimState::InSim)
            continue;
        const double d = gf_distanceNm(u, act.poseLatLon());
        if (d > best + fartherMarginNm) {
            candidate = &act;
            best = d;
        }
    }
    return candidate;
}

// A new type brings its own category, half span and per-category values.
void lf_takeTypeValues(Act& act)
{
    const AircraftInfo fresh = gf_makeAircraftInfo(act);
    act.halfSpan = fresh.halfSpan;
    act.flareSteps = fresh.flareSteps;
    act.touchdownSteps = fresh.touchdownSteps;
    act.rotationSteps = fresh.rotationSteps;
    act.climbPitchSteps = fresh.climbPitchSteps;
    act.rotationPitch = fresh.rotationPitch;
    act.climbPitch = fresh.climbPitch;
    gf_setCategoryRates(act, gf_aircraftCategory(act.type));
}

// The reference data's record of the registration completes the identity;
// false when it gives the act a type of a category that is switched off.
bool lf_completeIdentity(Act& act)
{
    if (act.registration.empty())
        return true;
    std::optional<DbaseRecord> record;
    for (const std::string& spelling : gf_registrationVariants(act.registration))
        if (gf_findDbaseRecord(record, spelling))
            break;
    if (!record)
        return true;
    act.airline = record->opr.empty() ? record->airline : record->opr;
    act.cargo = record->cargo;
    const bool newType = !record->type.empty() && record->type != act.type;
    if (newType) {
        act.type = record->type;
        lf_takeTypeValues(act);
    }
    if (!act.hasUsableCallsign())
        act.callsign = act.registration;
    return !newType || gf_categoryEnabled(act.category);
}

} // namespace

bool Act::pathNearUserAircraft() const
{
    if (track.empty())
        return false;
    const UserPosition user = gf_userPositionCopy();
    const LatLon u = lf_userAt(user);
    const TrackPoint& p = track.front();
    const double d = gf_distanceNm(u, lf_at(p));
    if (d > pathNearNm || std::fabs(p.altitude - user.altitude) >= pathNearAltitudeFeet)
        return false;
    const double h = segmentBearing - gf_bearingTo(u, lf_at(p));
    return gf_lateralFeet(d, h) <= pathNearLineFeet;
}

bool lf_hasLiveOriginal(const std::string& callsign)
{
    if (callsign.empty())
        return false;
    const std::string original = callsign.substr(0, callsign.size() - 1);
    return std::any_of(acts.begin(), acts.end(), [&](const Act& a) {
        return a.callsign == original && a.simState != SimState::Removing;
    });
}

bool lf_removeFarthestAct(double thresholdNm)
{
    const Act* candidate = lf_farthestAct(thresholdNm);
    if (candidate == nullptr)
        return true;
    if (Act* act = gf_actByHexId(candidate->hexId))
        gf_removeAct(*act);
    return false;
}

void gf_trimToMaxLive()
{
    const int maxLive = maxLivePar.value;
    if (maxLive == noMaxLive)
        return;
    const auto inSim = std::count_if(acts.begin(), acts.end(), [](const Act& a) { return a.simState == SimState::InSim; });
    for (auto n = inSim - maxLive; n > 0; --n)
        lf_removeFarthestAct(-1);
}

void lf_creationGate(Act& act)
{
    if (act.erase)
        return;
    if (act.track.empty()) {
        act.erase = true;
        return;
    }
    const TrackPoint& p = act.track.front();
    const bool earlyPoint = p.airborne || p.groundSpeed == 0;
    if (engineTicks < p.dueTick - (earlyPoint ? airborneLeadTicks : groundLeadTicks))
        return;
    if (act.track.size() == 1) {
        act.erase = true;
        return;
    }
    if (gf_isGhostCallsign(act.callsign) &&
        std::find(removedGhostCallsigns.begin(), removedGhostCallsigns.end(), act.callsign) !=
            removedGhostCallsigns.end()) {
        act.erase = true;
        return;
    }
    if (lf_takesOffOrLands(act)) {
        lf_dropFrontAndWait(act);
        return;
    }
    if (lf_waitsForUser(act, p, gf_userPositionCopy())) {
        lf_dropFrontAndWait(act);
        return;
    }
    // Those placed in this tick count too: a busy start would otherwise place
    // every act at once and queue them all behind each other.
    if (liveCreationRequests.size() + actsAwaitingCreation.size() > maxWaitingRequests &&
        act.phase == ActPhase::New) {
        lf_dropFrontAndWait(act);
        return;
    }
    // Room is made only once the act is placed: until then the later rules
    // may still drop it, and the farthest aircraft would go for nothing.
    std::optional<double> roomBeyondNm;
    const int maxLive = maxLivePar.value;
    if (maxLive != noMaxLive && lf_liveCount() >= maxLive) {
        const double d = gf_distanceNm(lf_userAt(gf_userPositionCopy()), lf_at(p));
        if (lf_farthestAct(d) == nullptr) {
            act.erase = true;
            return;
        }
        roomBeyondNm = d;
    }
    const std::string blocked = blockCallsignPar.value();
    if (!blocked.empty() && blocked == act.callsign) {
        act.erase = true;
        return;
    }
    if (!lf_completeIdentity(act) || !act.hasUsableCallsign()) {
        act.erase = true;
        return;
    }
    if (act.airline.empty() && !act.airlineFromCallsign())
        act.airline = "PVT";
    if (unmatchedTypes.count(act.shortDisplayText()) > 0) {
        act.erase = true;
        return;
    }
    if (gf_isGhostCallsign(act.callsign) && lf_hasLiveOriginal(act.callsign)) {
        act.erase = true;
        return;
    }
    act.placeInSim();
    if (roomBeyondNm && act.simState == SimState::Creating && lf_liveCount() > maxLive)
        lf_removeFarthestAct(*roomBeyondNm);
}

} // namespace apv
