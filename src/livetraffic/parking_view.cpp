/*
 * Gives the live-traffic code its view of the parking through replaceable hooks, with an empty
 * default for each one not set.
 */
#include "livetraffic/parking_view.h"

namespace apv {

TrafficParkingHooks& gf_trafficParkingHooks()
{
    // Created at the first call, so it exists whenever a hook is set or read.
    static TrafficParkingHooks hooks;
    return hooks;
}

ParkAirportPlace lf_parkAirportPlace()
{
    const auto& h = gf_trafficParkingHooks();
    return h.parkAirport ? h.parkAirport() : ParkAirportPlace{};
}

bool lf_parkApfLoaded()
{
    const auto& h = gf_trafficParkingHooks();
    return h.apfLoaded ? h.apfLoaded() : false;
}

std::string lf_parkReservedStand()
{
    const auto& h = gf_trafficParkingHooks();
    return h.reservedStand ? h.reservedStand() : std::string();
}

std::string lf_parkUserStandName(const LatLon& p)
{
    const auto& h = gf_trafficParkingHooks();
    return h.userStandName ? h.userStandName(p) : std::string();
}

} // namespace apv
