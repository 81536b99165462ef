#pragma once
// The installed AI liveries and the indexes the matching looks them up in.
#include <map>
#include <string>
#include <vector>

namespace apv {

struct LiveryData {
    std::string airline;
    std::string type;
    std::string title;
    std::string registration; // the aircraft.cfg atc_id
    int priority = 0;
    bool cargo = false;
};

extern std::vector<LiveryData> liveries;
// Indexes into liveries.
extern std::map<std::string, std::vector<std::size_t>> airlineLiveries;
extern std::map<std::string, std::vector<std::size_t>> anyAirlinePassengerLiveries;
extern std::map<std::string, std::vector<std::size_t>> anyAirlineCargoLiveries;

// The liveries of one aircraft.cfg (its fltsim sections).
std::vector<LiveryData> gf_readAircraftCfgLiveries(const std::string& cfgPath);

} // namespace apv
