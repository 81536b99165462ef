#pragma once
// Liveries the simulator refused to create, and the report of aircraft types
// no livery was found for. Touched by one thread at a time (the main loop,
// then the exit thread once it has ended), so no lock.
#include "foundation/log.h"
#include "foundation/settings.h"

#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace apv {

struct AircraftInfo;

// Titles the matching must not choose again. Own copies: the livery catalogue
// they came from may be rebuilt or gone before the process ends.
extern std::vector<std::string> notCreatedTitles;
// type + " " + airline of each refusal, for the matching summary at exit.
extern std::list<std::string> notCreatedLiveries;

inline constexpr std::size_t maxNotCreatedTitles = 20;

// Shows the refusal and records it; at the twentieth title throws
// UserErrorException 81.
void gf_liveryNotCreated(const AircraftInfo& aircraft);
void gf_recordLiveryNotCreated(std::string_view callsign, std::string_view title, std::string_view type,
                               std::string_view airline);

// The refused liveries sorted, without repeats (notCreatedLiveries itself is
// left sorted and without repeats).
std::vector<std::string> gf_notCreatedLiveries();

// With LOG on, the keys of unmatchedTypes under a heading; nothing when empty.
void gf_logUnmatchedTypes();

// The same for any map ordered by its text keys; the map is not changed.
template <class OrderedMap>
void gf_logUnmatchedTypesOf(const OrderedMap& types)
{
    if (types.empty() || !logPar.value)
        return;
    gf_log("\nNo match found for: ");
    for (const auto& entry : types)
        gf_log(entry.first);
    gf_log("");
}

} // namespace apv
