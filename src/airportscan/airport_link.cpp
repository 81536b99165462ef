// Linking scanned airports to archived stand files, and generating stand files.
#include "airportscan/airport_link.h"

#include "airportscan/addon_scan.h"
#include "airportscan/file_write_lock.h"
#include "airportscan/publisher.h"
#include "airportscan/scan_log.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"
#include "parking/stand_file_location.h"
#include "refdata/dbase.h"
#include "refdata/lookups.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace apv {

namespace fs = std::filesystem;

// Decides what a scanned airport leaves on disk: a one-line redirect to an archived stand file, or
// a stand file generated from its own stands. Linking finds the publisher, which selects the
// simaddon list or the thirdparty table, and writes a redirect only after a match. Generating
// relies on the publisher that linking stored in the airport to choose the folder, so linking has
// to come first. Either success raises addonAirportsFound.
std::mutex airportLinkMutex;

namespace {

constexpr const char* simaddonPublisher = "simaddon";

// Makes a publisher's name usable in a server path: "A B" becomes "A%20B". Only blanks are
// replaced, other characters pass unchanged.
std::string lf_blanksEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == ' ')
            escaped += "%20";
        else
            escaped += c;
    }
    return escaped;
}

// The redirect's one line; false, reported, when it could not be written:
// an airport without its redirect is not linked.
bool lf_writeRedirect(const fs::path& folder, const std::string& icao, const std::string& serverPath)
{
    const fs::path redirect = folder / gf_txtPath(icao);
    if (gf_writeTextFile(serverPath, redirect, true))
        return true;
    gf_scanLog(fmt::format("{}{} could not be written, {} is not linked to {}", warningPrefix, gf_pathText(redirect),
                           icao, serverPath));
    return false;
}

// Makes one level only, so a missing parent ends in the thrown error. Another task may make the
// folder between the check and the creation; create_directory does not count an existing directory
// as an error, which is why ec is tested and not the return value.
void lf_createFolder(const fs::path& folder)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return;
    fs::create_directory(folder, ec);
    if (ec)
        throw fs::filesystem_error("create_directory", folder, ec);
}

} // namespace

std::optional<std::string> lf_archivedSimaddonPath(const std::string& icao)
{
    if (simaddons20Airports.count(icao) != 0)
        return fmt::format("archive/{}/{}.xml", simaddonPublisher, icao);
    gf_scanLog(fmt::format("{} does not exist as simaddon", icao));
    return std::nullopt;
}

// The look-up runs first and the || stops there on a miss, so a code that is not listed never
// touches the folder.
bool lf_linkSimaddon(const std::string& icao)
{
    const std::optional<std::string> path = lf_archivedSimaddonPath(icao);
    if (!path || !lf_writeRedirect(mySimaddonFolder, icao, *path))
        return false;
    gf_scanLog(fmt::format("{} airport {} linked to {}", simaddonPublisher, icao, *path));
    return true;
}

std::optional<std::string> lf_archivedThirdPartyPath(const std::string& publisher, const std::string& icao,
                                                     int& archivedStands)
{
    // The escaped name goes into the path only; the table below is searched with the publisher's
    // name as it was found, blanks included.
    const std::string path = "archive/thirdparty/" + lf_blanksEscaped(publisher) + "/" + icao + ".xml";
    const std::vector<ThirdParty>& table = msfs2020Par.value ? thirdParties20 : thirdParties24;
    const ThirdPartyMatch match{publisher, icao, archivedStands};
    for (const ThirdParty& entry : table)
        if (entry.publisher == publisher && std::any_of(entry.airports.begin(), entry.airports.end(), match))
            return path;
    gf_scanLog(fmt::format("thirdparty {} {} does not exist", publisher, icao));
    return std::nullopt;
}

bool lf_linkThirdParty(const std::string& publisher, const std::string& icao, int& archivedStands)
{
    const std::optional<std::string> path = lf_archivedThirdPartyPath(publisher, icao, archivedStands);
    if (!path || !lf_writeRedirect(myThirdpartyFolder, icao, *path))
        return false;
    gf_scanLog(fmt::format("thirdparty airport {} linked to {}", icao, *path));
    return true;
}

bool lf_linkArchivedAirport(AirportFile& airport, int& archivedStands, const fs::path& bglFile)
{
    // The publisher search reads the package's files and is the airport's own
    // business: only the look-ups and the redirect writes wait for each other.
    airport.bglPath = gf_pathText(bglFile);
    // Runs without the mutex, so a slow search in one package does not hold up the other tasks.
    // The airport's fields are filled from the result further down.
    PublisherInfo info = gf_findPublisher(airport.bglPath);
    std::lock_guard lock(airportLinkMutex);
    // Reset before the look-up, so an airport that is not in the thirdparty table reports 0 and
    // not the count of an earlier one.
    archivedStands = 0;
    airport.publisher = std::move(info.publisher);
    airport.manufacturer = std::move(info.manufacturer);
    airport.creator = std::move(info.creator);
    airport.title = std::move(info.title);
    bool linked = false;
    // An "unknown" publisher matches neither branch: nothing is looked up or logged, and the
    // airport stays unlinked.
    if (airport.publisher == simaddonPublisher)
        linked = lf_linkSimaddon(airport.icao);
    else if (airport.publisher != "unknown")
        linked = lf_linkThirdParty(airport.publisher, airport.icao, archivedStands);
    if (linked)
        addonAirportsFound = true;
    return linked;
}

// Expects airport.publisher to be set by lf_linkArchivedAirport. Any publisher but simaddon,
// "unknown" included, sends the file to my_thirdparty.
void lf_generateAirportFile(AirportFile& airport)
{
    if (airport.stands.empty())
        return;
    const std::size_t n = airport.stands.size();
    const auto h = std::count_if(airport.stands.begin(), airport.stands.end(), [](const Stand& s) { return s.heli; });
    // Three stands with one helipad among them at EDDF give "Generated EDDF.xml: 3 positions, of
    // which 1 helipad". The line is logged before the file is written, so a failed write adds a
    // warning after it.
    std::string line = fmt::format("Generated {}.xml: {} position{}", airport.icao, n, n > 1 ? "s" : "");
    if (h >= 1)
        line += fmt::format(", of which {} helipad{}", h, h == 1 ? "" : "s");
    gf_scanLog(line);
    const fs::path& folder = airport.publisher == simaddonPublisher ? mySimaddonFolder : myThirdpartyFolder;
    const fs::path file = folder / gf_xmlPath(airport.icao);
    // The airport's own list is reordered, not a copy. Stands with equal names keep the order in
    // which they stood.
    std::stable_sort(airport.stands.begin(), airport.stands.end(),
                     [](const Stand& a, const Stand& b) { return a.name < b.name; });
    lf_createFolder(folder);
    bool written = false;
    {
        // The lock covers the write alone and is released before the result is logged.
        const std::unique_lock lock = gf_lockFileWrites(file);
        written = airport.write(file, false);
    }
    if (written)
        addonAirportsFound = true;
    else
        gf_scanLog(fmt::format("{}Generating {} did not succeed", warningPrefix, gf_pathText(file)));
}

} // namespace apv
