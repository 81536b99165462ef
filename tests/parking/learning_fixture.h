#pragma once
// Stands placed in metres around one point and live aircraft of a size, for
// the tests of the stand choice and of learning.
#include "parking/park_airports.h"
#include "parking/stand_updates.h"
#include "records/aircraft.h"
#include "records/stands.h"
#include "shell/main_window.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace apv::test {

inline constexpr LatLon airportPoint{50.0333, 8.5706};

// metres north and east of a point (one nautical mile per minute of arc).
inline LatLon offsetMetres(const LatLon& from, double north, double east = 0)
{
    constexpr double degreesPerMetre = 1.0 / 1852.0 / 60.0;
    return {from.lat + north * degreesPerMetre, from.lon + east * degreesPerMetre / std::cos(from.lat * 3.14159265358979 / 180)};
}

struct StandSpec {
    std::string name;
    double north = 0; // metres from airportPoint
    double radiusMetres = 20;
    bool cargo = false;
    bool ramp = false;
    bool heli = false;
};

// The park airport's stands, numbered 1.. in order.
inline void placeStands(std::initializer_list<StandSpec> specs)
{
    stands.clear();
    std::int32_t id = 0;
    for (const StandSpec& s : specs) {
        Stand& stand = stands.emplace_back(s.name, StandOptions{}, offsetMetres(airportPoint, s.north), 0.0,
                                           s.radiusMetres, s.cargo, s.ramp, s.heli);
        stand.id = ++id;
    }
}

struct ActSpec {
    std::uint32_t hexId = 0x3c6444;
    std::string callsign = "DLH123";
    std::string registration = "D-AIZA";
    std::string airline = "DLH";
    std::string type = "A320";
    std::int32_t category = Large;
    double halfSpanMetres = 17;
    bool cargo = false;
};

inline Act actOf(const ActSpec& s, const LatLon& at = airportPoint)
{
    Act act;
    act.hexId = s.hexId;
    act.callsign = s.callsign;
    act.registration = s.registration;
    act.airline = s.airline;
    act.type = s.type;
    act.category = s.category;
    act.halfSpan = s.halfSpanMetres / 1852.0;
    act.cargo = s.cargo;
    act.pose.latitude = at.lat;
    act.pose.longitude = at.lon;
    return act;
}

// A fresh count of stand updates, shown as such.
inline void resetStandUpdates()
{
    standUpdates = 0;
    mainWindow.parkingUpdates = 0;
}

} // namespace apv::test
