// The IATA to ICAO look-up of the traffic lines, over the airports list.
#include "livetraffic/airport_codes.h"

#include "refdata/airports.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace apv {

namespace {

// The airports list is filled once on the start-up thread; the index follows
// it on first use after that (and again should the list ever be replaced).
struct CodeIndex {
    std::mutex mutex;
    const Airport* builtFrom = nullptr;
    std::size_t builtFor = 0;
    std::unordered_map<std::string, std::string> icaoByIata;
    std::unordered_set<std::string> icao;
};

CodeIndex& lf_index()
{
    static CodeIndex index;
    return index;
}

void lf_buildIfStale(CodeIndex& index)
{
    if (index.builtFrom == airports.data() && index.builtFor == airports.size())
        return;
    index.icaoByIata.clear();
    index.icao.clear();
    for (const Airport& airport : airports) {
        index.icao.insert(airport.code);
        // The list is sorted by ICAO code: of two airports with one IATA code the first stays.
        if (!airport.iata.empty())
            index.icaoByIata.emplace(airport.iata, airport.code);
    }
    index.builtFrom = airports.data();
    index.builtFor = airports.size();
}

} // namespace

std::string gf_icaoForServiceCode(std::string_view code)
{
    if (code.empty())
        return {};
    CodeIndex& index = lf_index();
    std::lock_guard lock(index.mutex);
    lf_buildIfStale(index);
    const std::string key(code);
    if (const auto it = index.icaoByIata.find(key); it != index.icaoByIata.end())
        return it->second;
    return index.icao.count(key) != 0 ? key : std::string();
}

bool gf_isKnownAirportCode(std::string_view code)
{
    if (code.empty())
        return false;
    CodeIndex& index = lf_index();
    std::lock_guard lock(index.mutex);
    lf_buildIfStale(index);
    return index.icao.count(std::string(code)) != 0;
}

} // namespace apv
