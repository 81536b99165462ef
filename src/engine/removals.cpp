// The removal of an act or a static, and the rules on statics and ghosts that
// remove aircraft.
#include "engine/removals.h"

#include "engine/callsign_search.h"
#include "engine/creation_drops.h"
#include "engine/ghost_callsign.h"
#include "engine/stand_occupancy.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "parking/park_airports.h"
#include "parking/stand_choice.h"
#include "records/engine_data.h"
#include "records/stands.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

namespace {

// The stands are freed in a pass of their own, because remove_if moves kept records over the
// marked ones and their stand data would be lost by then.
template <class Aircraft>
void lf_eraseMarked(std::vector<Aircraft>& list)
{
    for (const Aircraft& a : list)
        if (a.erase)
            gf_freeStandOf(a);
    list.erase(std::remove_if(list.begin(), list.end(), [](const Aircraft& a) { return a.erase; }), list.end());
}

} // namespace

// The state decides how the aircraft goes: a record without an object is marked for
// gf_compactAircraft, one with an object waits for the simulator's report. A record already
// Removing is left alone, so its object id is queued only once.
void gf_removeAct(AiAircraft& aircraft)
{
    if (aircraft.simState == SimState::Removing)
        return;
    // Freed before the branches, so the stand is open to others at once, even when the simulator
    // has yet to report the removal.
    gf_freeStandOf(aircraft);
    switch (aircraft.simState) {
    case SimState::NotCreated:
        aircraft.erase = true;
        return;
    case SimState::Creating:
        // The object is already bound, so it needs the same removal request as any aircraft in the
        // simulator.
        if (aircraft.objectId != 0)
            break;
        // Still queued: it leaves with its request, and no object ever comes.
        if (gf_dropQueuedCreationOf(aircraft)) {
            // Removing keeps a second call out until gf_compactAircraft erases the record.
            aircraft.simState = SimState::Removing;
            aircraft.erase = true;
            return;
        }
        // On its way: the simulator's report binds the object and removes it at once.
        aircraft.removeWhenCreated = true;
        return;
    // With the state changed, lf_onObjectRemoved drops the record instead of setting it back to
    // NotCreated for another creation.
    case SimState::Recreating:
        // Its object's removal is queued already; the report drops the record.
        aircraft.simState = SimState::Removing;
        gf_forgetSearchedObject(aircraft.objectId);
        return;
    default:
        break;
    }
    aircraft.simState = SimState::Removing;
    gf_forgetSearchedObject(aircraft.objectId);
    if (aircraft.objectId != 0)
        objectIdsToRemove.push_back(aircraft.objectId);
    else
        gf_logWarning(fmt::format("removing act {} with objectId=0 ?", aircraft.longDisplayText()));
}

void gf_removeAllStatics()
{
    // A drop moves the last static into the dropped one's place: the walk
    // starts again, and what it has handled it passes over the next time.
    for (std::size_t i = 0; i < statics.size();) {
        AiAircraft& s = statics[i];
        if (s.simState == SimState::InSim) {
            // The record stays in the vector as Removing, which neither branch matches when the
            // walk starts again.
            gf_removeAct(s);
        } else if (s.simState == SimState::Creating && !s.removeWhenCreated) {
            // After a successful drop s may refer to another record or to none, so the loop goes
            // on without touching it.
            if (gf_dropQueuedStaticCreation(s.callsign)) {
                i = 0;
                continue;
            }
            // Its request has already gone out. The call either sets removeWhenCreated or makes
            // the record Removing, and both keep a restarted walk from handling it again.
            gf_removeAct(s);
        }
        ++i;
    }
}

// At most one aircraft is removed: statics are searched first, and acts only when no static in the
// simulator holds the stand. An unknown stand name ends the call without effect.
void gf_clearReservedStand()
{
    const Stand* stand = gf_findStandByName(reservedStand);
    if (stand == nullptr)
        return;
    const auto id = static_cast<std::uint32_t>(stand->id);
    for (AiAircraft& s : statics)
        if (s.simState == SimState::InSim && s.standId == id) {
            gf_removeAct(s);
            return;
        }
    // The phase is tested because an act still taxiing to the stand carries its id already, from
    // assignStand on.
    for (Act& act : acts)
        if (act.simState == SimState::InSim && act.phase == ActPhase::Parked && act.standId == id) {
            gf_removeAct(act);
            return;
        }
}

void gf_removeStaticTwinOfLive(const Act& act)
{
    if (!act.onGround || act.simState != SimState::InSim)
        return;
    const std::string staticCallsign = act.callsign + "*";
    for (AiAircraft& s : statics) {
        if (s.simState != SimState::InSim)
            continue;
        // The empty tests matter: an act without a callsign would look for a static named just
        // "*", and one without a registration would match the first static that has none either.
        const bool sameCallsign = !act.callsign.empty() && s.callsign == staticCallsign;
        const bool sameRegistration = !act.registration.empty() && s.registration == act.registration;
        if (sameCallsign || sameRegistration) {
            gf_removeAct(s);
            return;
        }
    }
}

// Only decides and logs; the removal is left to the caller. The tests run from hex id through
// registration to callsigns, and the first that fits gives the logged reason.
bool gf_replaceBySameIdentity(const Act& act, const std::string& trimmed, bool actOnGround, const AiAircraft& s)
{
    if (s.simState != SimState::InSim)
        return false;
    const char* g = actOnGround ? "on ground" : "airborne";
    const bool logIt = logPar.value;
    // planId is compared with a hex id only for statics with fromPt set.
    if (s.fromPt && s.planId == act.hexId) {
        if (logIt)
            gf_log(fmt::format("{:8}: {:8} removed, new {} {} has same hexid", gf_standText(s.standId), s.callsign, g,
                               act.callsign));
        return true;
    }
    if (!act.registration.empty() && act.registration == s.registration) {
        if (logIt)
            gf_log(fmt::format("{:8}: {:8} {} removed, new {} {} has same regcode {}", gf_standText(s.standId),
                               s.callsign, s.registration, g, act.callsign, act.registration));
        return true;
    }
    // Either callsign of the act may equal either one of the static. An act without a second
    // callsign must not match a static that lacks one too, hence the empty test. The trimmed
    // callsign counts only when the act is a ghost.
    const auto coupled = [&](const std::string& text) { return text == s.callsign1 || text == s.callsign2; };
    const bool sameCallsign = coupled(act.callsign) || (!act.callsign2.empty() && coupled(act.callsign2)) ||
                              (gf_isGhostCallsign(act.callsign) && coupled(trimmed));
    if (sameCallsign) {
        if (logIt)
            gf_log(fmt::format("{:8}: {:8} \"{} {}\" removed, new {} {} \"{} {}\" has {} callsign {}",
                               gf_standText(s.standId), s.callsign, s.callsign1, s.callsign2, g, act.callsign,
                               act.callsign1, act.callsign2, s.callsign1 == act.callsign ? "same" : "coupled",
                               gf_clockText()));
        return true;
    }
    return false;
}

void lf_removeGhost(Act& ghost, const std::string& original)
{
    if (logPar.value) {
        if (ghost.phase == ActPhase::Parked)
            gf_log(fmt::format("{:8}: {:8} is a ghost and will be removed, continue with {}",
                               gf_standText(ghost.standId), ghost.callsign, original));
        else
            gf_logIndented(fmt::format("{:8} is a ghost and will be removed, continue with {}", ghost.callsign,
                                       original));
    }
    removedGhostCallsigns.push_back(ghost.callsign);
    gf_removeAct(ghost);
}

// For "ABC12" the search is for "ABC12_". A ghost already Removing is passed over, so it is
// neither logged nor listed a second time.
void lf_removeGhostOf(const std::string& callsign)
{
    const std::string ghost = callsign + "_";
    const auto found = std::find_if(acts.begin(), acts.end(), [&](const Act& a) {
        return a.callsign == ghost && a.simState != SimState::Removing;
    });
    if (found != acts.end())
        lf_removeGhost(*found, callsign);
}

// Erasing shifts the records behind, so references, pointers and indices into acts and statics
// taken before this call must not be used after it.
void gf_compactAircraft()
{
    lf_eraseMarked(acts);
    lf_eraseMarked(statics);
}

} // namespace apv
