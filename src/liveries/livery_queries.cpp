#include "refdata/livery_queries.h"

#include "liveries/livery_catalogue.h"

#include <algorithm>

namespace apv {

std::vector<std::string> lightModels;
std::vector<std::string> buzjetsModels;
std::vector<std::string> rotorcraftModels;

bool gf_modelHasLivery(const std::string& type)
{
    return anyAirlinePassengerLiveries.count(type) > 0 || anyAirlineCargoLiveries.count(type) > 0;
}

bool gf_airlineHasModel(const std::string& airline, const std::string& type)
{
    const auto entry = airlineLiveries.find(airline);
    if (entry == airlineLiveries.end())
        return false;
    return std::any_of(entry->second.begin(), entry->second.end(),
                       [&](std::size_t i) { return liveries[i].type == type; });
}

std::vector<std::string> gf_liveryAirlineCodes()
{
    std::vector<std::string> codes;
    codes.reserve(airlineLiveries.size());
    for (const auto& entry : airlineLiveries)
        codes.push_back(entry.first.substr(0, 3));
    return codes;
}

} // namespace apv
