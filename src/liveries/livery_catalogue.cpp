// The installed liveries as the matching finds them, and their indexes.
#include "liveries/livery_catalogue.h"

namespace apv {

std::vector<LiveryData> liveries;
std::map<std::string, std::vector<std::size_t>> airlineLiveries;
std::map<std::string, std::vector<std::size_t>> anyAirlinePassengerLiveries;
std::map<std::string, std::vector<std::size_t>> anyAirlineCargoLiveries;

} // namespace apv
