// The park airports list: reading my_park_airports.txt and airports/my_thirdparty,
// putting an airport first, and recording the reserved stand.
#include "parking/park_airports.h"

#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/text_files.h"
#include "parking/garbage_lines.h"
#include "parking/park_airports_write.h"
#include "shell/status_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace apv {

// Holds the list in memory and keeps it in step with its file. A reading parses the lines into a
// local list, adds airports named by files in a folder, and then replaces the shared list in one
// move under parkAirportsMutex. Later changes work on the front entry, because
// gf_writeParkAirports saves just that one: an entry is put first and filled in before it is
// written.
std::list<ParkAirport> parkAirports;
Airport parkAirport;
std::atomic<bool> apfLoaded{false};
std::string reservedStand;
std::atomic<int> rtTrafficWeek{0};

namespace {

// Only a warning threshold: 3000 airports pass silently, 3001 bring the message, and none are cut
// off.
constexpr std::size_t manyParkAirports = 3000;

bool lf_listed(const std::list<ParkAirport>& list, const std::string& icao)
{
    return std::any_of(list.begin(), list.end(), [&](const ParkAirport& p) { return p.icao == icao; });
}

// Only an unknown airport code sets ok to false; the other refused lines are skipped and leave the
// result alone.
void lf_parseParkAirportLine(const std::string& line, bool& ok, std::list<ParkAirport>& into)
{
    if (gf_isGarbageLine(line)) {
        gf_logWarning(fmt::format("{}:{} is no text, skipped (left out when the list is written)",
                                  parkAirportsFileText, gf_escapedLine(line)));
        return;
    }
    std::vector<std::string> fields = gf_splitComma(line);
    // One empty field at the end is dropped, so "EHAM,A1," still counts as two fields and is not
    // refused below.
    if (!fields.empty() && fields.back().empty())
        fields.pop_back();
    if (fields.empty())
        return;
    if (fields.size() >= 3) {
        gf_logWarning(fmt::format("{}:{} wrong syntax, skipped", parkAirportsFileText, line));
        return;
    }
    const std::optional<Airport> airport = gf_findAirport(fields[0]);
    if (!airport) {
        gf_showMessage(fmt::format("airport {} is unknown", fields[0]), true);
        ok = false;
        return;
    }
    // The first line of an airport wins, even when a later one names another stand.
    if (lf_listed(into, fields[0])) {
        gf_logWarning(fmt::format("{}:{} double, skipped", parkAirportsFileText, fields[0]));
        return;
    }
    into.push_back({fields[0], fields.size() > 1 ? fields[1] : std::string(), airport->lat, airport->lon, 0});
}

// The start-up makes the folder; without it there is nothing to add. Any
// other failure to list it is raised.
void lf_addThirdPartyParkAirports(std::list<ParkAirport>& into)
{
    std::error_code ec;
    // The error_code form gives false for a missing folder instead of throwing.
    if (!std::filesystem::is_directory(myThirdpartyFolder, ec))
        return;
    int added = 0;
    for (const auto& entry : std::filesystem::directory_iterator(myThirdpartyFolder)) {
        if (!entry.is_regular_file())
            continue;
        const std::string code = entry.path().stem().string();
        // An entry from the text file keeps its reserved stand, and two files with the same stem
        // give one entry.
        if (lf_listed(into, code))
            continue;
        const std::optional<Airport> airport = gf_findAirport(code);
        if (!airport)
            continue;
        into.push_back({code, {}, airport->lat, airport->lon, 0});
        ++added;
    }
    if (added > 0)
        gf_log(fmt::format("{} park airport{} added from my_thirdparty folder(-s) ", added, added > 1 ? "s" : ""));
}

} // namespace

bool gf_readParkAirports()
{
    // Read beside the list: the link and the window use it meanwhile.
    std::list<ParkAirport> read;
    bool ok = true;
    InputFile in;
    // A missing file is no failure: ok stays true and the folder may still supply airports.
    if (!in.open(myParkAirportsFile)) {
        gf_log(gf_pathText(myParkAirportsFile) + " not found");
    } else {
        std::vector<std::string> lines;
        in.readAllLines(lines);
        for (const std::string& line : lines)
            lf_parseParkAirportLine(line, ok, read);
    }
    if (!read.empty()) {
        const std::size_t n = read.size();
        gf_log(fmt::format("{} park airport{} read from \"{}\"", n, n > 1 ? "s" : "", parkAirportsFileText));
        if (n > manyParkAirports)
            gf_showMessage(fmt::format("Warning: There are a lot of airports ({}) in {}, that will cost APVA much "
                                       "cpu time, and may give stutters",
                                       n, parkAirportsFileText),
                           true);
    }
    lf_addThirdPartyParkAirports(read);
    // Locked only for the exchange, so other threads do not wait for the file reading. The list is
    // replaced even when ok is false, and an exception before this point leaves the old one in
    // place.
    std::lock_guard lock(parkAirportsMutex);
    parkAirports = std::move(read);
    return ok;
}

bool lf_isParkAirport(const std::string& icao)
{
    std::lock_guard lock(parkAirportsMutex);
    return lf_listed(parkAirports, icao);
}

void gf_editParkAirportList(const std::string& icao, const LatLon& position)
{
    std::lock_guard lock(parkAirportsMutex);
    const auto found =
        std::find_if(parkAirports.begin(), parkAirports.end(), [&](const ParkAirport& p) { return p.icao == icao; });
    if (found != parkAirports.end()) {
        // A mere move is not written, as the file is sorted by its lines and does not hold the
        // list's order.
        parkAirports.splice(parkAirports.begin(), parkAirports, found);
        return;
    }
    parkAirports.push_front({icao, {}, position.lat, position.lon, 0});
    gf_writeParkAirports();
}

void gf_recordReservedStand(const std::string& stand)
{
    // An empty name does not erase the stand already recorded.
    if (stand.empty())
        return;
    std::lock_guard lock(parkAirportsMutex);
    if (parkAirports.empty())
        return;
    ParkAirport& front = parkAirports.front();
    // The front may be another airport by now, and its stand must not be overwritten. An unchanged
    // name saves rewriting the file.
    if (front.icao != parkAirport.code || front.reservedStand == stand)
        return;
    if (!gf_isStorableStandName(stand))
        return;
    front.reservedStand = stand;
    gf_writeParkAirports();
}

} // namespace apv
