// Stand conflicts: whether a live aircraft may take a stand against the
// aircraft parked on it and beside it, and what it clears away when it does.
// A record may leave its vector during a removal, so every log line is made
// of values copied before it.
#include "engine/stand_conflicts.h"

#include "engine/creation_drops.h"
#include "engine/ghost_callsign.h"
#include "engine/removals.h"
#include "foundation/geodesy.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "parking/park_airports.h"
#include "parking/stand_choice.h"
#include "parking/stand_updates.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "refdata/lookups.h"
#include "shell/user_position_copy.h"
#include "simlink/user_stand.h"

#include <fmt/format.h>

#include <string>

namespace apv {

namespace {

// An act still being created does not count as parked here, so the four rules built on this test
// pass over it.
bool lf_parkedInSimOn(const Act& q, std::uint32_t standId)
{
    return q.phase == ActPhase::Parked && q.simState == SimState::InSim && q.standId == standId;
}

// The callsign without its last character; empty for an empty callsign.
std::string lf_withoutLast(const std::string& callsign)
{
    return callsign.empty() ? std::string() : callsign.substr(0, callsign.size() - 1);
}


// The two types' half wingspans reach across the distance of the stands.
bool lf_wingspansCollide(const std::string& typeA, const std::string& typeB, const Stand& a, const Stand& b)
{
    // The sum of the half spans must exceed the distance: 0.010 and 0.012 nm collide on stands
    // 0.020 nm apart, while a sum exactly equal to the distance still fits. The order of the two
    // types and of the two stands makes no difference.
    return gf_halfWingspanNm(typeA) + gf_halfWingspanNm(typeB) > gf_distanceNm(a.position, b.position);
}

void lf_logIf(const std::string& line)
{
    if (logPar.value)
        gf_log(line);
}

// A static still being created: out of the creation queue, or removed once
// the simulator has made it. True when it left the queue (and statics).
bool lf_dropCreatingStatic(AiAircraft& parked)
{
    // While the request is still queued the simulator has not been asked for the aircraft, so
    // taking it out of the queue is enough.
    if (gf_dropQueuedStaticCreation(parked.callsign))
        return true;
    // The creation can no longer be stopped, so the static goes once it exists. Both callers pass
    // over a creating static with this flag set, which keeps it from being handled twice.
    parked.removeWhenCreated = true;
    return false;
}

// The static on the act's stand goes; true for any static on the stand.
bool lf_makePlaceFor(const Act& act, const Stand& stand, AiAircraft& parked)
{
    if (parked.standId != static_cast<std::uint32_t>(stand.id))
        return false;
    // This changes the wording of the log line and nothing else: the static makes place whether or
    // not it stands for the same aircraft. Empty callsigns and registrations are left out because
    // two blanks would match.
    const bool sameLive = (!parked.callsign1.empty() && parked.callsign1 == act.callsign) ||
                          (!parked.registration.empty() && parked.registration == act.registration);
    const std::string line = fmt::format("{:8}: {:8} {} makes place for{} {} {} {}", stand.name, parked.callsign,
                                         parked.registration, sameLive ? " the same live version" : "", act.callsign,
                                         act.registration, gf_clockText());
    if (parked.simState == SimState::InSim) {
        lf_logIf(line);
        gf_removeAct(parked);
    } else if (parked.simState == SimState::Creating && !parked.removeWhenCreated) {
        if (lf_dropCreatingStatic(parked))
            lf_logIf("queued " + line);
    }
    // True means that the stand's static was found, even if nothing was left to do for it, as when
    // it is already marked for removal. The caller must then leave its loop, because a removal may
    // have taken the element out of the vector being walked.
    return true;
}

// A static on the adjacent stand goes when the wingspans collide. One still
// being created there would appear inside the parking act as well: it is
// treated as one on the stand itself.
bool lf_removedByAdjacentParking(const Act& act, const Stand& stand, const Stand& adjacent, AiAircraft& parked)
{
    if (parked.standId != static_cast<std::uint32_t>(adjacent.id))
        return false;
    const bool inSim = parked.simState == SimState::InSim;
    const bool creating = parked.simState == SimState::Creating && !parked.removeWhenCreated;
    // Unlike on the stand itself, a static that is neither in the simulator nor newly being
    // created gives false here, so the walk goes on to the next one.
    if (!(inSim || creating) || !lf_wingspansCollide(act.type, parked.type, adjacent, stand))
        return false;
    const std::string line = fmt::format("{:8}: {:8} removed by adjacent parking {} at {}", adjacent.name,
                                         parked.callsign, act.callsign, stand.id);
    if (inSim) {
        lf_logIf(line);
        gf_removeAct(parked);
    } else if (lf_dropCreatingStatic(parked)) {
        lf_logIf("queued " + line);
    }
    return true;
}

} // namespace

bool gf_standKeptFree(const Stand& stand)
{
    if (gf_isReservedStand(stand))
        return true;
    const UserPosition user = gf_userPositionCopy();
    const std::string userStand = gf_userStandName({user.latitude, user.longitude});
    // The test for an empty name keeps a stand without a name from matching when the user is on no
    // stand.
    return !userStand.empty() && stand.name == userStand;
}

// The rules run from the most certain to the most general, and the first that fits decides: same
// callsign, callsigns differing by a last character, ghost against real, then whether q has
// approached its stand. A return of true covers both outcomes, so the caller has to read mayPark.
// It is cleared here but not set, and must come in as true. After gf_removeAct the reference q
// must not be used again.
bool lf_resolveStandConflict(std::uint32_t standId, const std::string& newCallsign, bool& mayPark, Act& q)
{
    if (!lf_parkedInSimOn(q, standId))
        return false;
    const std::string name = gf_standText(standId);
    const std::string existing = q.callsign;
    const std::string& n = newCallsign;
    if (n == existing) {
        lf_logIf(fmt::format("{:8}: {:8} ac with same callsign {} wants it, remove existing ... ", name, existing, n));
        gf_removeAct(q);
        return true;
    }
    // With ABC12 parked, a new ABC123 is refused. The tests for empty matter for callsigns of one
    // character: shortened they become empty and would match a parked act without a callsign.
    if (!existing.empty() && !n.empty() && existing == lf_withoutLast(n)) {
        mayPark = false;
        lf_logIf(fmt::format("{:8}: {:8} ghost {} wants it, but don't do it ... ", name, existing, n));
        return true;
    }
    // The reverse case: ABC123 is parked and ABC12 replaces it. A parked ghost callsign also gives
    // way to one that is not a ghost.
    if ((!existing.empty() && !n.empty() && n == lf_withoutLast(existing)) ||
        (gf_isGhostCallsign(existing) && !gf_isGhostCallsign(n))) {
        lf_logIf(fmt::format("{:8}: {:8} ghost, replace by {}", name, existing, n));
        gf_removeAct(q);
        return true;
    }
    if (gf_isGhostCallsign(n) && !gf_isGhostCallsign(existing)) {
        mayPark = false;
        lf_logIf(fmt::format("{:8}: {:8} ghost {} wants it, refused ", name, existing, n));
        return true;
    }
    // Neither callsign decides at this point. A parked act that has approached its stand keeps it,
    // and one without that flag makes way for the new act.
    if (q.approachedStand) {
        mayPark = false;
        lf_logIf(fmt::format("{:8}: {:8} other live {} wants it? {} ", name, existing, n, gf_clockText()));
        return true;
    }
    lf_logIf(fmt::format("{:8}: {:8} removed because of new {}", name, existing, n));
    gf_removeAct(q);
    return true;
}

// Nothing is removed here: a collision refuses the new act and ends the walk. False lets the walk
// go on to further parked acts, since each neighbour has to fit.
bool lf_checkAdjacentColliding(std::int32_t adjacentId, const Act& newAct, const Stand& stand, bool& mayPark, Act& q)
{
    const auto id = static_cast<std::uint32_t>(adjacentId);
    // A parked act with the new act's own callsign does not block it.
    if (!lf_parkedInSimOn(q, id) || q.callsign == newAct.callsign)
        return false;
    const Stand* adjacent = gf_standWithId(id);
    if (adjacent == nullptr)
        return false;
    if (lf_wingspansCollide(newAct.type, q.type, *adjacent, stand)) {
        mayPark = false;
        lf_logIf(fmt::format("{:8}: {:8} at adjacent and colliding, {} blocks live {} parking", adjacent->name,
                             q.callsign, stand.name, newAct.callsign, gf_clockText()));
        return true;
    }
    lf_logIf(fmt::format("{:8}: {:8} stays, while live {} at adjacent, and possibly colliding {}, is parking, but "
                         "wingspans fit {}",
                         adjacent->name, q.callsign, newAct.callsign, stand.name, gf_clockText()));
    return false;
}

// The stand itself is cleared first, whatever the wingspans, then each adjacent stand where they
// collide. Each walk stops at its first hit, because a removal can shift the statics under the
// loop. For the same reason every adjacent stand starts a new walk.
void lf_makePlaceForAct(const Act& act, const Stand& stand)
{
    for (AiAircraft& parked : statics)
        if (lf_makePlaceFor(act, stand, parked))
            break;
    for (std::int32_t a : stand.adjacent) {
        const Stand* adjacent = gf_standWithId(static_cast<std::uint32_t>(a));
        if (adjacent == nullptr)
            continue;
        for (AiAircraft& parked : statics)
            if (lf_removedByAdjacentParking(act, stand, *adjacent, parked))
                break;
    }
}

bool lf_removeParkedAt(std::uint32_t standId, Act& q)
{
    if (!lf_parkedInSimOn(q, standId))
        return false;
    const std::string line = fmt::format("{:8}: {:8} removed {}", gf_standText(standId), q.callsign, gf_clockText());
    lf_logIf(line);
    gf_removeAct(q);
    return true;
}

// The counterpart of lf_checkAdjacentColliding for an act that is arriving: here the parked
// neighbour gives way, not the newcomer.
bool lf_removeByAdjacentParking(std::int32_t adjacentId, const Act& arriving, const Stand& stand, Act& q)
{
    const auto id = static_cast<std::uint32_t>(adjacentId);
    if (!lf_parkedInSimOn(q, id))
        return false;
    const Stand* adjacent = gf_standWithId(id);
    if (adjacent == nullptr)
        return false;
    if (lf_wingspansCollide(arriving.type, q.type, *adjacent, stand)) {
        lf_logIf(fmt::format("{:8}: {:8} removed by adjacent parking {} {}", adjacent->name, q.callsign,
                             arriving.callsign, gf_timeOfDayText()));
        gf_removeAct(q);
        return true;
    }
    lf_logIf(fmt::format("{:8}: {:8} stays, while live {} at adjacent, and possibly colliding {}, is parking, but "
                         "wingspans fit",
                         adjacent->name, q.callsign, arriving.callsign, stand.name));
    return false;
}

void Act::markCargoStand()
{
    if (!cargo || atCargoStand)
        return;
    Stand* stand = gf_standWithId(standId);
    // A stand already marked is left alone, so a second cargo aircraft parking there neither
    // counts another stand update nor repeats the warning.
    if (stand == nullptr || stand->cargo)
        return;
    stand->cargo = true;
    stand->cargoChanged = true;
    gf_countStandUpdate();
    if (logPar.value)
        gf_logWarning(fmt::format("{} stand: {}, cargo attribute set to true, {} parked here", parkAirport.code,
                                  stand->name, longDisplayText()));
}

} // namespace apv
