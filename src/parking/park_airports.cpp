#include "parking/park_airports.h"

#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/path_text.h"
#include "foundation/strings.h"
#include "foundation/text_files.h"
#include "shell/status_line.h"
#include "shell/user_position_copy.h"
#include "shell/window_values.h"
#include "engine/removals.h"
#include "parking/park_airports_write.h"
#include "foundation/settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace apv {

std::list<ParkAirport> parkAirports;
Airport parkAirport;
std::atomic<bool> apfLoaded{false};
std::string reservedStand;
std::atomic<int> rtTrafficWeek{0};

namespace {

constexpr const char* parkAirportsFileText = "my_park_airports.txt";
constexpr std::size_t manyParkAirports = 3000;

bool lf_isParkAirport(const std::string& icao)
{
    return std::any_of(parkAirports.begin(), parkAirports.end(),
                       [&](const ParkAirport& p) { return p.icao == icao; });
}

void lf_parseParkAirportLine(const std::string& line, bool& ok)
{
    std::vector<std::string> fields = gf_splitComma(line);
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
    if (lf_isParkAirport(fields[0])) {
        gf_logWarning(fmt::format("{}:{} double, skipped", parkAirportsFileText, fields[0]));
        return;
    }
    parkAirports.push_back({fields[0], fields.size() > 1 ? fields[1] : std::string(), airport->lat, airport->lon, 0});
}

void lf_addThirdPartyParkAirports()
{
    std::error_code ec;
    if (!std::filesystem::is_directory(myThirdpartyFolder, ec))
        return;
    int added = 0;
    for (const auto& entry : std::filesystem::directory_iterator(myThirdpartyFolder, ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
            continue;
        const std::string code = entry.path().stem().string();
        if (lf_isParkAirport(code))
            continue;
        const std::optional<Airport> airport = gf_findAirport(code);
        if (!airport)
            continue;
        parkAirports.push_back({code, {}, airport->lat, airport->lon, 0});
        ++added;
    }
    if (added > 0)
        gf_log(fmt::format("{} park airport{} added from my_thirdparty folder(-s) ", added, added > 1 ? "s" : ""));
}

} // namespace

bool gf_readParkAirports()
{
    std::lock_guard lock(parkAirportsMutex);
    parkAirports.clear();
    bool ok = true;
    InputFile in;
    if (!in.open(myParkAirportsFile)) {
        gf_log(gf_pathText(myParkAirportsFile) + " not found");
    } else {
        std::vector<std::string> lines;
        in.readAllLines(lines);
        for (const std::string& line : lines)
            lf_parseParkAirportLine(line, ok);
    }
    if (!parkAirports.empty()) {
        const std::size_t n = parkAirports.size();
        gf_log(fmt::format("{} park airport{} read from \"{}\"", n, n > 1 ? "s" : "", parkAirportsFileText));
        if (n > manyParkAirports)
            gf_showMessage(fmt::format("Warning: There are a lot of airports ({}) in {}, that will cost APVA much "
                                       "cpu time, and may give stutters",
                                       n, parkAirportsFileText),
                           true);
    }
    lf_addThirdPartyParkAirports();
    return ok;
}

// Keeps the list sorted by distance; loading a stand file comes with the parking.
void gf_updateParkAirport(bool /*start*/)
{
    const UserPosition user = gf_userPositionCopy();
    const LatLon here{user.latitude, user.longitude};
    std::lock_guard lock(parkAirportsMutex);
    for (ParkAirport& p : parkAirports)
        p.distanceNm = gf_distanceNm(here, p.position());
    parkAirports.sort([](const ParkAirport& a, const ParkAirport& b) { return a.distanceNm < b.distanceNm; });
}

bool gf_checkParkAirports(bool /*fromMainLoop*/, std::string& message)
{
    const bool ok = gf_readParkAirports();
    gf_updateParkAirport(false);
    std::size_t n = 0;
    {
        std::lock_guard lock(parkAirportsMutex);
        n = parkAirports.size();
    }
    message = ok ? fmt::format("{} park airport{} read", n, n == 1 ? "" : "s")
                 : std::string("Check the park airports, see the Log.txt");
    return true;
}

void gf_editParkAirportList(const std::string& icao, const LatLon& position)
{
    std::lock_guard lock(parkAirportsMutex);
    const auto found =
        std::find_if(parkAirports.begin(), parkAirports.end(), [&](const ParkAirport& p) { return p.icao == icao; });
    if (found != parkAirports.end())
        parkAirports.splice(parkAirports.begin(), parkAirports, found);
    else
        parkAirports.push_front({icao, {}, position.lat, position.lon, 0});
    gf_writeParkAirports();
}

void gf_leaveParkAirport()
{
    gf_removeAllStatics();
    {
        // The simulator link reads these on its own thread.
        std::lock_guard lock(parkAirportsMutex);
        parkAirport = Airport{};
        reservedStand.clear();
    }
    apfLoaded = false;
    if (maxLivePar.value != maxLiveAtStart)
        maxLivePar.value = maxLiveAtStart.load();
}

} // namespace apv
