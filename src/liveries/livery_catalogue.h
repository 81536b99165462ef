#pragma once
// The installed AI liveries and the indexes the matching looks them up in.
#include "liveries/livery_data.h"

#include <map>
#include <string>
#include <vector>

namespace apv {

extern std::vector<LiveryData> liveries;
// Indexes into liveries.
extern std::map<std::string, std::vector<std::size_t>> airlineLiveries;
extern std::map<std::string, std::vector<std::size_t>> anyAirlinePassengerLiveries;
extern std::map<std::string, std::vector<std::size_t>> anyAirlineCargoLiveries;

} // namespace apv
