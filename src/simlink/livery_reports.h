#pragma once
// Liveries the simulator refused to create, and the report of aircraft types
// no livery was found for. The main loop records the refusals; the matching
// summary reads them there once a day and on the exit thread at exit, while
// the main loop may still run, so the refused liveries have their lock.
#include "foundation/log.h"
#include "foundation/settings.h"
#include "records/aircraft.h"

#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace apv {

// Titles the matching must not choose again. Own copies: the livery catalogue
// they came from may be rebuilt or gone before the process ends.
extern std::vector<std::string> notCreatedTitles;
// type + " " + airline of each refusal, for the matching summary at exit.
extern std::list<std::string> notCreatedLiveries;
extern std::mutex notCreatedLiveriesMutex; // guards notCreatedLiveries

inline constexpr std::size_t maxNotCreatedTitles = 20;

// Shows the refusal and records it; at the twentieth title throws
// UserErrorException 81.
void gf_recordLiveryNotCreated(std::string_view callsign, std::string_view title, std::string_view type,
                               std::string_view airline);
// The same for the engine's aircraft whose creation the simulator refused.
void gf_liveryNotCreated(const AircraftInfo& aircraft);

// The refused liveries sorted, without repeats (notCreatedLiveries itself is
// left sorted and without repeats).
std::vector<std::string> gf_notCreatedLiveries();

// With LOG on, the keys of the engine's unmatchedTypes (a map ordered by its
// text keys) under a heading; nothing when it is empty. The map is not changed.
template <class OrderedMap>
void gf_logUnmatchedTypes(const OrderedMap& types)
{
    if (types.empty() || !logPar.value)
        return;
    gf_log("\nNo match found for: ");
    for (const auto& entry : types)
        gf_log(entry.first);
    gf_log("");
}

} // namespace apv
