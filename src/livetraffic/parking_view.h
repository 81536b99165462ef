#pragma once
// What the live-traffic client reads of the parking (park airport, stand
// names) and hands to it (the collected live ids). The parking owns that data
// and sets these hooks once at start; each hook hands out a copy, safe on the
// reader thread. An unset hook reads as "nothing there": no park airport, no
// stand file, no reserved stand.
#include "foundation/geodesy.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace apv {

struct ParkAirportPlace {
    std::string code; // empty: no park airport set
    LatLon position;
    double elevation = 0; // feet
};

struct TrafficParkingHooks {
    std::function<ParkAirportPlace()> parkAirport;
    std::function<bool()> apfLoaded;
    std::function<std::string()> reservedStand;
    // The name of the stand at a position, empty when none.
    std::function<std::string(const LatLon&)> userStandName;
    // Receives the collected live callsigns and hex ids (liveTrafficCallsigns, liveTrafficIds).
    std::function<void(std::set<std::string>, std::set<std::uint32_t>)> takeOverIds;
};

TrafficParkingHooks& gf_trafficParkingHooks();

ParkAirportPlace lf_parkAirportPlace();
bool lf_parkApfLoaded();
std::string lf_parkReservedStand();
std::string lf_parkUserStandName(const LatLon& p);

} // namespace apv
