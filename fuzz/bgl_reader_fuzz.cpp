// Feeds bytes to the BGL reader as a scan task reads a file: the walk of the
// sections and records in both editions, and each airport record read into
// its stands. Nothing is linked or written. Besides the sanitizers it holds
// the stands to what the scan promises: unique names, no temporary name
// left, finite values.
#include "airportscan/airport_record.h"
#include "airportscan/bgl_file.h"
#include "airportscan/scan_log.h"
#include "records/stands.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <set>
#include <span>

namespace {

void lf_checkStands(const apv::AirportFile& airport)
{
    std::set<std::string> names;
    for (const apv::Stand& s : airport.stands) {
        const bool finite = std::isfinite(s.heading) && std::isfinite(s.radius) && std::isfinite(s.position.lat) &&
                            std::isfinite(s.position.lon);
        if (!finite || !names.insert(s.name).second || s.name.starts_with("qelvo") || s.duplicateName)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> bytes(data, size);
    const std::filesystem::path file = "fuzz.bgl";
    for (const bool edition2024 : {false, true})
        apv::lf_walkAirportRecords(bytes, file, edition2024,
                                   [&](const apv::BglRecord& record, const std::string& icao) {
                                       apv::AirportFile airport;
                                       airport.icao = icao;
                                       airport.airportName = "Fuzz";
                                       apv::lf_readAirportRecord(record, airport, file);
                                       lf_checkStands(airport);
                                   });
    std::lock_guard lock(apv::scanMessagesMutex);
    apv::scanMessages.clear();
    return 0;
}
