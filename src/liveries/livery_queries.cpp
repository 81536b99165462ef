// What the similar-type tables ask of the catalogue.
#include "refdata/livery_queries.h"

#include "liveries/livery_catalogue.h"

namespace apv {

// Answers from the catalogue's indexes which types and airlines have an installed livery; while
// the indexes are empty, the answers are false or an empty list.
std::vector<std::string> lightModels;
std::vector<std::string> buzjetsModels;
std::vector<std::string> rotorcraftModels;

bool gf_modelHasLivery(const std::string& type)
{
    return anyAirlineIndex[0].count(type) > 0 || anyAirlineIndex[1].count(type) > 0;
}

bool gf_airlineHasModel(const std::string& airline, const std::string& type)
{
    const auto types = airlineIndex.find(airline);
    return types != airlineIndex.end() && types->second.count(type) > 0;
}

std::vector<std::string> gf_liveryAirlineCodes()
{
    std::vector<std::string> codes;
    codes.reserve(airlineIndex.size());
    // Keys are cut to three characters, so two that share their first three give the same code
    // twice.
    for (const auto& entry : airlineIndex)
        codes.push_back(entry.first.substr(0, 3));
    return codes;
}

} // namespace apv
