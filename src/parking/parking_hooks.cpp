#include "parking/parking_hooks.h"

#include "engine/parked_time.h"
#include "livetraffic/parking_view.h"
#include "parking/park_airports.h"
#include "parking/park_airports_write.h"
#include "parking/stand_file_queries.h"
#include "parking/static_parking.h"
#include "records/engine_data.h"
#include "refdata/closest_airport.h"
#include "shell/panel_sources.h"
#include "simlink/user_stand.h"

#include <algorithm>
#include <mutex>

namespace apv {

namespace {

// The UI and the reader threads read these while the main loop and the
// simulator link change them under parkAirportsMutex: hand out copies.
Airport lf_parkAirportCopy()
{
    std::lock_guard lock(parkAirportsMutex);
    return parkAirport;
}

std::string lf_reservedStandCopy()
{
    std::lock_guard lock(parkAirportsMutex);
    return reservedStand;
}

// The counts run on the main-loop thread, which owns the engine's lists.
int lf_liveInSimNotParked()
{
    return static_cast<int>(std::count_if(acts.begin(), acts.end(), [](const Act& a) {
        return a.simState == SimState::InSim && a.phase != ActPhase::Parked;
    }));
}

} // namespace

void gf_installParkingHooks()
{
    gf_setClosestStandLookup(gf_readDestApfForClosestStand);
    gf_setReservedStandRecorder(gf_recordReservedStand);
    TrafficParkingHooks& traffic = gf_trafficParkingHooks();
    traffic.parkAirport = [] {
        const Airport a = lf_parkAirportCopy();
        if (a.code.empty())
            return ParkAirportPlace{};
        return ParkAirportPlace{a.code, a.position(), a.alt};
    };
    traffic.apfLoaded = [] { return apfLoaded.load(); };
    traffic.reservedStand = lf_reservedStandCopy;
    traffic.userStandName = [](const LatLon& p) { return gf_userStandName(p); };
    traffic.takeOverIds = [](std::set<std::string> callsigns, std::set<std::uint32_t> ids) {
        liveTrafficCallsigns = std::move(callsigns);
        liveTrafficIds = std::move(ids);
    };

    PanelSources& panel = gf_panelSources();
    panel.parkAirport = [] {
        const Airport a = lf_parkAirportCopy();
        return ParkAirportView{a.code, a.code.empty() ? std::string() : a.displayText()};
    };
    panel.reservedStand = lf_reservedStandCopy;
    panel.rtTrafficWeek = [] { return rtTrafficWeek.load(); };
    panel.apfLoaded = [] { return apfLoaded.load(); };
    panel.staticParkingBusy = [] { return staticParkingBusy.load(); };
    panel.parkedLiveCount = [] { return gf_averageLiveParkedTime(true); };
    panel.liveInSimNotParked = lf_liveInSimNotParked;
    // The count of the second also refreshes the statics' average parked time.
    panel.staticInSimCount = [] { return gf_averageStaticParkedTime(true); };
}

} // namespace apv
