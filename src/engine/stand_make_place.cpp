/*
 * Finds the stand a taxiing live aircraft is about to reach and has the static on it cleared away.
 * One lookup, from the stand already assigned or else from the last queued track point, serves
 * both the clearing and the list of stands that live aircraft are heading for. The acts, stands
 * and statics are read here, and the removal itself is left to lf_makePlaceForAct.
 */
#include "engine/stand_make_place.h"

#include "engine/stand_conflicts.h"
#include "foundation/geodesy.h"
#include "parking/stand_choice.h"
#include "records/engine_data.h"
#include "records/stands.h"

#include <algorithm>

namespace apv {

namespace {

constexpr double slowKnots = 5;
constexpr double leastStandRadiusNm = 0.010799136069114472; // 20 m

bool lf_taxiing(const Act& act)
{
    return act.simState == SimState::InSim && act.onGround && !act.track.empty() &&
           (act.phase == ActPhase::Taxi || act.phase == ActPhase::TaxiToStand) && !act.takeOffRollStarted &&
           !act.landingRoll;
}

} // namespace

const Stand* gf_standAhead(const Act& act)
{
    if (!lf_taxiing(act))
        return nullptr;
    if (act.phase == ActPhase::TaxiToStand && act.standId != 0)
        return gf_standWithId(act.standId);
    const TrackPoint& last = act.track.back();
    // A last point marked stationary counts whatever its speed; a moving one must be at 5 knots or
    // less, so passing a stand at speed does not claim it.
    if (!last.stationary && last.groundSpeed > slowKnots)
        return nullptr;
    const LatLon at{last.lat, last.lon};
    // The first stand in list order that fits is taken, not the nearest.
    for (const Stand& stand : stands)
        if (gf_distanceNm(at, stand.position) <= std::max(stand.radius, leastStandRadiusNm))
            return &stand;
    return nullptr;
}

void gf_makePlaceAhead(const Act& act)
{
    const Stand* stand = gf_standAhead(act);
    if (stand == nullptr)
        return;
    const bool staticThere = std::any_of(statics.begin(), statics.end(), [&](const AiAircraft& s) {
        return s.standId == static_cast<std::uint32_t>(stand->id) &&
               (s.simState == SimState::InSim || (s.simState == SimState::Creating && !s.removeWhenCreated));
    });
    if (staticThere)
        lf_makePlaceForAct(act, *stand);
}

// Two acts heading for one stand put its id in the list twice.
std::vector<std::int32_t> gf_standsOfLiveArrivals()
{
    std::vector<std::int32_t> ids;
    for (const Act& act : acts)
        if (const Stand* stand = gf_standAhead(act))
            ids.push_back(stand->id);
    return ids;
}

} // namespace apv
