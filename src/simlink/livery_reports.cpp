/*
 * Keeps two records of every livery refusal: the title, and the type with the airline, the second
 * under a mutex. Recording also shows a message and ends in an exception once the title list is
 * full. The reader tidies the shared list in place and returns a copy, so its caller needs no lock
 * afterwards.
 */
#include "simlink/livery_reports.h"

#include "shell/status_line.h"
#include "foundation/errors.h"
#include "foundation/log.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

std::vector<std::string> notCreatedTitles;
std::list<std::string> notCreatedLiveries;
std::mutex notCreatedLiveriesMutex;

void gf_recordLiveryNotCreated(std::string_view callsign, std::string_view title, std::string_view type,
                               std::string_view airline)
{
    gf_showMessage(fmt::format("{} \"{}\" could not be created by your Sim!", callsign, title));
    notCreatedTitles.emplace_back(title);
    {
        std::string livery = fmt::format("{} {}", type, airline);
        std::lock_guard lock(notCreatedLiveriesMutex);
        notCreatedLiveries.push_back(std::move(livery));
    }
    // The size counts refusals, not distinct titles, so one title refused twice takes two places.
    // Both records are stored before the throw.
    if (notCreatedTitles.size() >= maxNotCreatedTitles) {
        const std::string text = fmt::format("there are too many liveries that could not be created by {}!", "MSFS");
        gf_log(fmt::format("\n{}Error 81, {}\n", warningPrefix, text));
        throw UserErrorException(81, fmt::format("{}, see Log.txt", text));
    }
}

void gf_liveryNotCreated(const AircraftInfo& aircraft)
{
    gf_recordLiveryNotCreated(aircraft.callsign, aircraft.liveryTitle, aircraft.type, aircraft.airline);
}

std::vector<std::string> gf_notCreatedLiveries()
{
    std::lock_guard lock(notCreatedLiveriesMutex);
    // unique() drops only neighbouring repeats, so the sort has to come first.
    notCreatedLiveries.sort();
    notCreatedLiveries.unique();
    return {notCreatedLiveries.begin(), notCreatedLiveries.end()};
}

} // namespace apv
