#include "liveries/livery_matching.h"

#include "foundation/log.h"
#include "liveries/livery_catalogue.h"
#include "simlink/livery_reports.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

namespace {

bool lf_refused(const std::string& title)
{
    return std::find(notCreatedTitles.begin(), notCreatedTitles.end(), title) != notCreatedTitles.end();
}

// Airline and type, else any airline with the type: the first steps of the
// later matching, enough to put an aircraft into the simulator.
void lf_match(AircraftInfo& aircraft)
{
    aircraft.liveryTitle = {};
    const auto pick = [&](const std::vector<std::size_t>& indexes) {
        for (std::size_t i : indexes)
            if (liveries[i].type == aircraft.type && !lf_refused(liveries[i].title)) {
                aircraft.liveryTitle = liveries[i].title;
                return true;
            }
        return false;
    };
    if (const auto entry = airlineLiveries.find(aircraft.airline); entry != airlineLiveries.end() && pick(entry->second))
        return;
    const auto& any = aircraft.cargo ? anyAirlineCargoLiveries : anyAirlinePassengerLiveries;
    if (const auto entry = any.find(aircraft.type); entry != any.end())
        pick(entry->second);
}

} // namespace

void gf_matchLiveLivery(AircraftInfo& aircraft) { lf_match(aircraft); }

void gf_matchStaticLivery(AircraftInfo& aircraft) { lf_match(aircraft); }

void gf_logLiveryMatchingSummary()
{
    gf_log(fmt::format("\nLivery matching: {} liveries installed", liveries.size()));
    for (const std::string& refused : gf_notCreatedLiveries())
        gf_log(fmt::format("not created: {}", refused));
}

} // namespace apv
