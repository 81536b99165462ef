// Parked traffic of the live-traffic service in the static parking plan.
#include "parking/parked_traffic_plan.h"

#include "engine/aircraft_info.h"
#include "engine/removals.h"
#include "foundation/geodesy.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "foundation/week_slot.h"
#include "livetraffic/traffic_client.h"
#include "parking/parking_plan.h"
#include "parking/stand_choice.h"
#include "parking/static_creation.h"
#include "parking/static_parking.h"
#include "parking/static_renewal.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "refdata/lookups.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace apv {

namespace {

// The service's aircraft stands within 110 m of its stand position.
constexpr double ptStandRangeNm = 0.05939524838012959;

// The first spelling with a database record decides, even when that record says it is no cargo
// aircraft. An empty or unknown registration counts as not cargo.
bool lf_cargoByRegistration(const std::string& registration)
{
    if (registration.empty())
        return false;
    for (const std::string& spelling : gf_registrationVariants(registration)) {
        std::optional<DbaseRecord> found;
        if (gf_findDbaseRecord(found, spelling) && found)
            return found->cargo;
    }
    return false;
}

// A stand next to this blocked one holds a planned aircraft that this one would touch.
bool lf_touchesPlannedNeighbour(const Stand& stand, const AircraftInfo& info)
{
    for (const std::int32_t neighbourId : stand.adjacent) {
        const Stand* neighbour = gf_standWithId(static_cast<std::uint32_t>(neighbourId));
        if (neighbour == nullptr)
            continue;
        // A neighbour without a plan entry cannot be touched here, whatever else blocked the
        // stand.
        const auto entry = std::find_if(parkingPlan.begin(), parkingPlan.end(),
                                        [&](const ParkingPlanEntry& e) { return e.standId == neighbourId; });
        // Centre distance against the sum of both half spans: with half spans of 17 m and 30 m the
        // aircraft touch when less than 47 m apart.
        if (entry != parkingPlan.end() &&
            gf_distanceNm(stand.position, neighbour->position) < gf_halfWingspanNm(entry->type) + info.halfSpan)
            return true;
    }
    return false;
}

} // namespace

bool lf_ptIsLiveAct(const ParkedRecord& record, const Act& act)
{
    // One match is enough. The callsign also matches with a trailing underscore, so record KLM12
    // is live aircraft KLM12_. Only the registration needs the empty check here, because
    // lf_planPtRecord has turned away records without a callsign before it asks.
    return act.hexId == record.hexId || act.callsign == record.callsign || record.callsign + "_" == act.callsign ||
           (!record.registration.empty() && record.registration == act.registration);
}

bool lf_replanPtStatic(Stand& stand, const ParkedRecord& record, [[maybe_unused]] const AircraftInfo& info,
                       AiAircraft& parked, bool& recordLeftOut)
{
    recordLeftOut = false;
    if (!parked.fromPt || parked.standId != static_cast<std::uint32_t>(stand.id) ||
        parked.simState == SimState::Removing)
        return false;
    // The record's own aircraft, settled by the renewal, also while it is
    // still on its way into the simulator.
    if (gf_namesStatic(record.callsign, "", parked))
        return false;
    // The false return lets the caller go on to plan the record on this stand.
    if (parked.simState != SimState::InSim) {
        // Still on its way into the simulator: its result would make it InSim
        // beside the record's aircraft. It leaves through the removal path and
        // the record is planned in its place.
        gf_removeAct(parked);
        return false;
    }
    const hh now = currentHh.load();
    const int staticAge = gf_halfHoursSince(parked.parkedHh, now);
    // The later arrival wins and a tie goes to the record. With record.halfHour 4, a static parked
    // 6 half hours ago is removed and the record planned; one parked 3 half hours ago keeps the
    // stand.
    if (staticAge >= record.halfHour) {
        gf_listAndRemoveStatic(parked);
        return true;
    }
    std::string callsign = parked.callsign;
    // Plan entries carry the callsign without the static's last character, the '*'. The check is
    // needed because pop_back on an empty string is undefined.
    if (!callsign.empty())
        callsign.pop_back();
    // The entry describes the static and not the record: its own plan id, age, airline, type and
    // registration.
    parkingPlan.push_back({static_cast<std::int32_t>(parked.planId), staticAge, parked.airline, parked.type, stand.id,
                           std::move(callsign), "", parked.registration, true, true});
    // Planned again for itself: no second record takes this stand.
    stand.planAndBlockAdjacent();
    recordLeftOut = true;
    return true;
}

void lf_planPtRecord(const ParkedRecord& record, int wanted)
{
    // Adds at most one plan entry per call, for the record or for the static that keeps the stand.
    // The limit applies only when learnt options may fill the plan too; with parked traffic alone
    // every record gets its try.
    if (!rtParkTrafficOnlyPar.value && static_cast<int>(parkingPlan.size()) >= wanted)
        return;
    // An aircraft that is flying must not also stand as a static. The id and callsign sets are
    // asked first, then the engine's own live list, which can also match by registration.
    if (liveTrafficIds.count(record.hexId) > 0 || record.callsign.empty() ||
        liveTrafficCallsigns.count(record.callsign) > 0 || liveTrafficCallsigns.count(record.callsign + "_") > 0)
        return;
    if (std::any_of(acts.begin(), acts.end(), [&](const Act& act) { return lf_ptIsLiveAct(record, act); }))
        return;

    // A copy, because the airline may be filled in while the record stays as it is. PVT is used
    // only when the record has no airline and the callsign yields none.
    AircraftBase head = record;
    if (head.airline.empty() && !head.airlineFromCallsign())
        head.airline = "PVT";
    AircraftInfo info = gf_makeAircraftInfo(head);
    info.cargo = lf_cargoByRegistration(record.registration);
    info.category = gf_aircraftCategory(info.type);
    info.halfSpan = gf_halfWingspanNm(info.type);

    Stand* stand = gf_standAtPosition({record.lat, record.lon}, info, ptStandRangeNm, false);
    if (stand == nullptr) {
        gf_logIndented(fmt::format("[{:10}: {:8x} {:8} {:12} ===> could not find a stand for PT's {}]",
                                   record.standName, record.hexId, record.callsign, record.registration,
                                   gf_latLonText({record.lat, record.lon})));
        return;
    }
    // Records come in order, so the first to plan a stand keeps it and a later one for the same
    // stand is left out.
    if (stand->reserved || stand->planned)
        return;
    // A blocked stand is not refused outright: the real type may be small enough to fit beside the
    // planned neighbour.
    if (stand->blocked && lf_touchesPlannedNeighbour(*stand, info))
        return;
    for (AiAircraft& parked : statics) {
        bool leftOut = false;
        // True with leftOut false means that the old static was removed, so the loop ends and the
        // record is planned below.
        if (lf_replanPtStatic(*stand, record, info, parked, leftOut)) {
            if (leftOut)
                return;
            break;
        }
    }
    parkingPlan.push_back({static_cast<std::int32_t>(record.hexId), record.halfHour, info.airline, info.type,
                           stand->id, info.callsign, "", info.registration, true, true});
    // Marked at once, so that the next records and the search of the learnt options see the stand
    // as taken.
    stand->planAndBlockAdjacent();
}

void lf_planParkedTraffic()
{
    const int wanted = gf_wantedStatics();
    if (wanted <= 0 && !rtParkTrafficOnlyPar.value)
        return;
    for (const ParkedRecord& record : trafficClient.parkedRecords)
        lf_planPtRecord(record, wanted);
}

} // namespace apv
