// Placing the plan's entries as static aircraft, and the number wanted.
#include "parking/static_creation.h"

#include "foundation/strings.h"

#include "engine/aircraft_info.h"
#include "engine/removals.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "foundation/week_slot.h"
#include "liveries/livery_matching.h"
#include "parking/parking_plan.h"
#include "parking/stand_choice.h"
#include "parking/static_running_number.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "refdata/lookups.h"
#include "shell/main_window.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace apv {

namespace {

// Works out how many static aircraft are wanted and places them one at a time. Each call of
// gf_placeNextStatic takes one entry from the back of parkingPlan, checks its stand against the
// live aircraft, builds an AiAircraft in statics, has a livery matched to it and queues a creation
// request. An entry that fails on the way is dropped. gf_wantedStatics derives the number from the
// percentages and the stand count and shows it in the window; gf_namesStatic compares callsigns
// with a static's starred one.
constexpr double radToDegrees = 57.29577951308232;

// The live aircraft at the stand or next to it that leaves no room for a static.
const Act* lf_liveAtOrNextTo(const Stand& stand)
{
    const auto id = static_cast<std::uint32_t>(stand.id);
    for (const Act& act : acts) {
        // Only aircraft on their way to a stand or parked there block it; those in other phases
        // are passed over.
        if (act.phase != ActPhase::TaxiToStand && act.phase != ActPhase::Parked)
            continue;
        // The first match in acts is returned, so it may be a neighbour even when another aircraft
        // uses the stand itself.
        if (act.standId == id ||
            std::find(stand.adjacent.begin(), stand.adjacent.end(), static_cast<std::int32_t>(act.standId)) !=
                stand.adjacent.end())
            return &act;
    }
    return nullptr;
}

std::string lf_staticCallsign(const ParkingPlanEntry& entry, std::uint32_t n)
{
    // Without a callsign the running number makes one: airline DLH and number 17 give "DLH17*".
    if (entry.callsign.empty())
        return fmt::format("{}{}{}", entry.airline, n, '*');
    std::string callsign = entry.staysNext ? entry.callsign : entry.coupledCallsign;
    // Trailing underscores go first, then one star is added unless there is one: "AB12__" and
    // "AB12*" both end as "AB12*".
    while (!callsign.empty() && callsign.back() == '_')
        callsign.pop_back();
    if (callsign.empty() || callsign.back() != '*')
        callsign += '*';
    return callsign;
}

} // namespace

// Fills the state of a static not yet in the simulator. The plan id, parking time and fromPt are
// placeholders that gf_placeNextStatic replaces once a livery is found.
AiAircraft gf_initStaticAircraft(AircraftInfo&& info, std::uint32_t standId, const LatLon& standPosition,
                                 double standHeading, bool cargoStand)
{
    AiAircraft parked(std::move(info));
    parked.objectId = 0;
    parked.standPosition = standPosition;
    parked.standHeading = standHeading;
    parked.atCargoStand = cargoStand;
    parked.parkedHh = {};
    parked.planId = 0;
    parked.standId = standId;
    parked.simState = SimState::NotCreated;
    parked.throttleIndex = 5;
    parked.flapsIndex = 4;
    parked.fromPt = false;
    parked.removeWhenCreated = false;
    parked.erase = false;
    return parked;
}

void gf_placeNextStatic()
{
    if (stands.empty() || parkingPlan.empty())
        return;
    // Moved out before pop_back destroys the element. As it leaves the plan before the checks, a
    // failing entry is not tried again.
    const ParkingPlanEntry entry = std::move(parkingPlan.back());
    parkingPlan.pop_back();

    // The stand first: its neighbours are read from it.
    const Stand* stand = gf_standWithId(static_cast<std::uint32_t>(entry.standId));
    if (stand == nullptr) {
        gf_logWarning(fmt::format("stand with id {} not found", entry.standId));
        return;
    }
    if (const Act* live = lf_liveAtOrNextTo(*stand)) {
        if (logPar.value) {
            if (live->standId == static_cast<std::uint32_t>(stand->id))
                gf_log(fmt::format("{:8}: no static parking for {}, live aircraft {} standing here", stand->name,
                                   entry.callsign, live->callsign));
            else
                gf_log(fmt::format("{:8}: no static parking for {}, live aircraft {} is adjacent at {}, possibly "
                                   "colliding",
                                   stand->name, entry.callsign, live->callsign, gf_standText(live->standId)));
        }
        return;
    }

    // Drawn only after the stand checks, so a blocked stand uses up no number. It serves as hexId
    // and, for entries without a callsign, in the name.
    const std::uint32_t n = gf_nextStaticRunningNumber();
    AircraftBase head;
    head.airline = entry.airline;
    head.type = entry.type;
    head.callsign1 = entry.callsign;
    head.callsign2 = entry.coupledCallsign;
    head.registration = entry.registration;
    head.callsign = lf_staticCallsign(entry, n);
    AircraftInfo info = gf_makeAircraftInfo(head);
    info.category = gf_aircraftCategory(entry.type);
    info.hexId = n;

    statics.push_back(gf_initStaticAircraft(std::move(info), static_cast<std::uint32_t>(stand->id), stand->position,
                                            stand->heading, stand->cargo));
    // The match works on the element already in statics; on failure it is taken out again, so no
    // static without a matched livery stays behind.
    if (!gf_matchStaticLivery(statics.back(), *stand)) {
        statics.pop_back();
        return;
    }
    AiAircraft& parked = statics.back();
    parked.fromPt = entry.fromPt;
    // The entry's age is counted back from the current week slot to the one it parked in.
    parked.parkedHh = gf_halfHoursBefore(currentHh.load(), entry.age);
    parked.planId = static_cast<std::uint32_t>(entry.sourceId);
    parked.simState = SimState::Creating;

    CreationRequest request;
    request.initPosition = {stand->position.lat, stand->position.lon, 0, 0, 0, stand->heading * radToDegrees, 1, 0};
    request.callsign = parked.callsign;
    request.title = parked.liveryTitle;
    // The same id is in the static and its request, which ties the two together.
    request.hexId = parked.hexId;
    staticCreationRequests.push_back(request);
}

bool gf_namesStatic(const std::string& callsign, const std::string& coupledCallsign, const AiAircraft& parked)
{
    // An empty callsign is skipped rather than compared; a match of either name is enough.
    return (!callsign.empty() && gf_equalsWithStar(callsign, parked.callsign)) ||
           (!coupledCallsign.empty() && gf_equalsWithStar(coupledCallsign, parked.callsign));
}

int gf_wantedStatics()
{
    const int p = customParkingPercentagePar.value >= 0 ? customParkingPercentagePar.value : parkingPercentagePar.value;
    const int n = static_cast<int>(stands.size());
    int w = 0;
    // Small airports get one static even where rounding would give none: 2 stands at 20 percent
    // would be 0.4. From there on it is rounded: 3 stands at 50 percent give 1.5, hence 2. No
    // stands also gives 1 here, but gf_placeNextStatic then places nothing.
    if (n <= 1 || (n <= 3 && p < 50))
        w = 1;
    else
        w = static_cast<int>(std::lround(static_cast<double>(p) * n / 100.0));
    int shown = p;
    // A limit of -1 means none. Otherwise the shown percentage follows the capped number: 40
    // stands at 50 percent are 20, a limit of 10 makes it 10 and 25 percent. The test for n == 0
    // avoids a division by zero.
    if (customMaxParkPar.value != -1) {
        w = std::min(w, static_cast<int>(customMaxParkPar.value));
        shown = n == 0 ? 0 : static_cast<int>(std::lround(static_cast<double>(w) * 100.0 / n));
    }
    mainWindow.maxPark = w;
    mainWindow.maxParkPercent = shown;
    gf_invalidateRegion(parkingBand);
    return w;
}

} // namespace apv
