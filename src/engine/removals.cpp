#include "engine/removals.h"

#include "shell/main_window.h"
#include "engine/engine_data.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "parking/park_airports.h"
#include "parking/stands.h"
#include "simlink/queues.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

namespace apv {

namespace {

constexpr double liveParkedMargin = 1.1;

Stand* lf_standOf(std::uint32_t standId)
{
    const auto found = std::find_if(stands.begin(), stands.end(),
                                    [&](const Stand& s) { return static_cast<std::uint32_t>(s.id) == standId; });
    return found == stands.end() ? nullptr : &*found;
}

template <class Aircraft>
void lf_eraseMarked(std::vector<Aircraft>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const Aircraft& a) { return a.erase; }), list.end());
}

} // namespace

std::string gf_standText(std::uint32_t standId)
{
    if (standId == 0)
        return "sid==0?";
    const Stand* stand = lf_standOf(standId);
    return stand == nullptr ? "unknown" : stand->name;
}

void gf_removeAct(AiAircraft& aircraft)
{
    if (aircraft.simState != SimState::NotCreated && aircraft.objectId != 0) {
        objectIdsToRemove.push_back(aircraft.objectId);
        if (mainWindow.objectIdText.get() == fmt::format("= {}", aircraft.objectId))
            mainWindow.objectIdText = std::string();
    }
    if (Stand* stand = lf_standOf(aircraft.standId))
        stand->occupied = false;
    aircraft.simState = SimState::Removing;
    aircraft.erase = true;
}

bool gf_dropQueuedLiveCreation(const std::string& callsign)
{
    const auto ofCallsign = [&](const CreationRequest& r) { return r.callsign == callsign; };
    // The engine's own queue, then what the link has not sent yet.
    const auto waiting = liveCreationRequests.size();
    liveCreationRequests.erase(std::remove_if(liveCreationRequests.begin(), liveCreationRequests.end(), ofCallsign),
                               liveCreationRequests.end());
    bool found = liveCreationRequests.size() != waiting;
    {
        std::lock_guard lock(simConnectMutex);
        const auto before = createQueue.size();
        createQueue.erase(std::remove_if(createQueue.begin(), createQueue.end(), ofCallsign), createQueue.end());
        found = found || createQueue.size() != before;
    }
    // Flagged, not moved: the exit's walk over the acts must see every one once.
    if (found)
        for (Act& act : acts)
            if (act.callsign == callsign && act.simState == SimState::Creating)
                act.erase = true;
    return found;
}

void gf_removeAllStatics()
{
    for (AiAircraft& s : statics)
        gf_removeAct(s);
}

void gf_trimToMaxLive()
{
    const int maxLive = maxLivePar.value;
    if (maxLive < 0)
        return;
    std::vector<Act*> inSim;
    for (Act& act : acts)
        if (act.simState == SimState::InSim)
            inSim.push_back(&act);
    if (static_cast<int>(inSim.size()) <= maxLive)
        return;
    const LatLon user = parkAirport.code.empty() ? LatLon{} : parkAirport.position();
    std::sort(inSim.begin(), inSim.end(), [&](const Act* a, const Act* b) {
        return gf_distanceNm(user, a->poseLatLon()) > gf_distanceNm(user, b->poseLatLon());
    });
    for (std::size_t i = 0; i < inSim.size() - static_cast<std::size_t>(maxLive); ++i)
        gf_removeAct(*inSim[i]);
}

void gf_clearReservedStand()
{
    const auto found =
        std::find_if(stands.begin(), stands.end(), [](const Stand& s) { return s.name == reservedStand; });
    if (found == stands.end())
        return;
    for (AiAircraft& s : statics)
        if (s.standId == static_cast<std::uint32_t>(found->id) && !s.erase)
            gf_removeAct(s);
    for (Act& act : acts)
        if (act.standId == static_cast<std::uint32_t>(found->id) && act.phase == ActPhase::Parked && !act.erase)
            gf_removeAct(act);
}

void gf_removeStaticTwinOfLive(const Act& act)
{
    for (AiAircraft& s : statics) {
        if (s.erase)
            continue;
        const bool sameCallsign = !act.callsign.empty() && s.callsign == act.callsign + "*";
        const bool sameRegistration = !act.registration.empty() && s.registration == act.registration;
        if (sameCallsign || sameRegistration) {
            gf_removeAct(s);
            return;
        }
    }
}

bool gf_replaceBySameIdentity(const Act& act, const std::string& trimmed, bool actOnGround, const AiAircraft& s)
{
    if (s.simState != SimState::InSim)
        return false;
    const char* g = actOnGround ? "on ground" : "airborne";
    const bool logIt = logPar.value;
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
    const auto coupled = [&](const std::string& text) { return text == s.callsign1 || text == s.callsign2; };
    const bool sameCallsign = coupled(act.callsign) || (!act.callsign2.empty() && coupled(act.callsign2)) ||
                              (!act.callsign.empty() && act.callsign.back() == '_' && coupled(trimmed));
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

// The distances to the user aircraft come with the engine's motion.
void gf_removeCollidingWithUser() {}

bool gf_removeNearUserAircraft(Act& /*act*/) { return false; }

bool Act::removeForCollisionWithLive(AiAircraft& parked) const
{
    if (parked.simState != SimState::InSim)
        return false;
    if (gf_distanceNm(poseLatLon(), parked.standPosition) > liveParkedMargin * (halfSpan + parked.halfSpan))
        return false;
    if (logPar.value)
        gf_log(fmt::format("{:8}: {:8} removed for collision avoidance with live {}",
                           gf_standText(parked.standId), parked.callsign, callsign));
    gf_removeAct(parked);
    return true;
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

void lf_removeGhostOf(const std::string& callsign)
{
    const std::string ghost = callsign + "_";
    const auto found = std::find_if(acts.begin(), acts.end(), [&](const Act& a) {
        return a.callsign == ghost && a.simState != SimState::Removing;
    });
    if (found != acts.end())
        lf_removeGhost(*found, callsign);
}

void gf_compactAircraft()
{
    lf_eraseMarked(acts);
    lf_eraseMarked(statics);
}

} // namespace apv
