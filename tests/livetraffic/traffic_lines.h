#pragma once
// Live-traffic lines as the service sends them, for the parse and reader tests.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace apv::test {

// The clock the default line's time stamp belongs to.
inline constexpr std::int64_t lineClock = 1700000000;

// An airborne B738 near Schiphol that passes every filter of the live parse,
// its airports by IATA code as the service names them.
inline nlohmann::json airborneLine(const std::string& hex = "4840d6", double timestamp = lineClock + 0.5,
                                   double lat = 52.3200, double lon = 4.7700)
{
    nlohmann::json line = nlohmann::json::array();
    for (int i = 0; i < 29; ++i)
        line.push_back(0);
    line[0] = hex;
    line[1] = lat;
    line[2] = lon;
    line[3] = 240.5;
    line[4] = 3000;
    line[5] = 180;
    line[6] = "1000";
    line[7] = "T";
    line[8] = "B738";
    line[9] = "PH-BXA";
    line[10] = timestamp;
    line[11] = "BCN";
    line[12] = "AMS";
    line[13] = "KLM1234";
    line[15] = -704;
    line[17] = "X_adsb_icao";
    line[18] = 3025;
    line[20] = -1;
    line[23] = 0;
    line[25] = 241.0;
    line[28] = "A3";
    return line;
}

} // namespace apv::test
