// The airports of this run whose stand file could not be had or read.
#include "parking/failed_airports.h"

#include "foundation/paths.h"
#include "parking/stand_file_location.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <system_error>

namespace apv {

namespace {

// By ICAO code: the state of the airport's local files when it failed.
std::map<std::string, std::string> failedAirports;

// Which of the local files exist, with their times and sizes.
std::string lf_localFilesState(const std::string& icao)
{
    std::string state;
    for (const std::filesystem::path* folder : {&myThirdpartyFolder, &mySimaddonFolder})
        for (const std::filesystem::path& name : {gf_xmlPath(icao), gf_txtPath(icao)}) {
            std::error_code ec;
            const std::filesystem::path file = *folder / name;
            const auto time = std::filesystem::last_write_time(file, ec);
            if (ec) {
                state += "-|";
                continue;
            }
            const auto size = std::filesystem::file_size(file, ec);
            state += fmt::format("{}:{}|", time.time_since_epoch().count(), ec ? 0 : size);
        }
    return state;
}

} // namespace

void gf_noteFailedAirport(const std::string& icao)
{
    if (!icao.empty())
        failedAirports[icao] = lf_localFilesState(icao);
}

bool gf_airportFailedBefore(const std::string& icao)
{
    const auto found = failedAirports.find(icao);
    if (found == failedAirports.end())
        return false;
    if (found->second == lf_localFilesState(icao))
        return true;
    failedAirports.erase(found);
    return false;
}

void gf_forgetFailedAirports() { failedAirports.clear(); }

} // namespace apv
