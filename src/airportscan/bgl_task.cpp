// The task of one BGL file.
#include "airportscan/bgl_task.h"

#include "airportscan/airport_link.h"
#include "airportscan/airport_record.h"
#include "airportscan/bgl_file.h"
#include "airportscan/scan_log.h"
#include "airportscan/unrecognised_airport.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/scan_limiter.h"
#include "foundation/settings.h"
#include "refdata/airports.h"

#include <fmt/format.h>
#include <gsl/util>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace apv {

namespace {

// The file's bytes; false when it cannot be opened. A file that cannot be
// read whole (it changed under the scan) is an error of the task.
bool lf_readBglFile(const std::filesystem::path& file, std::vector<unsigned char>& bytes)
{
    // Opened at the end so that the first tellg gives the file's size; the seek to 0 below must
    // come before the read.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        throw std::runtime_error(fmt::format("{} has no size", gf_pathText(file)));
    // The buffer gets its full size first because read writes straight into it. An empty file
    // gives an empty buffer, and a read of 0 bytes succeeds.
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw std::runtime_error(fmt::format("{} could not be read whole", gf_pathText(file)));
    return true;
}

} // namespace

void lf_toParkingPositions(const std::filesystem::path& bglFile)
{
    // Set up before the try block, so the task counts as done only after the catch block has
    // logged and rethrown.
    const auto done = gsl::finally([] { gf_taskDone(); });
    try {
        std::vector<unsigned char> bytes;
        // A file that cannot be opened ends the task quietly, without a log line or an exception;
        // only a failure after opening throws.
        if (!lf_readBglFile(bglFile, bytes))
            return;
        const bool edition2024 = !msfs2020Par.value;
        const BglWalkEnd end =
            lf_walkAirportRecords(bytes, bglFile, edition2024, [&](const BglRecord& record, const std::string& icao) {
                lf_processAirportRecord(record, icao, bglFile);
            });
        // The walk reports how it ended, so the fallback runs once for the file, after the records
        // it did find have been processed.
        if (end == BglWalkEnd::Unrecognised)
            lf_identifyUnrecognisedAirport(bglFile);
    } catch (...) {
        gf_logWarning(fmt::format("Exception in lf_toParkingPositions: {}", gf_pathText(bglFile)));
        throw;
    }
}

// Tries the archived stand file first and reads the record only when that does not settle the
// matter: no link was made, or the 2020 edition has to compare stand counts.
void lf_processAirportRecord(const BglRecord& record, const std::string& icao, const std::filesystem::path& bglFile)
{
    AirportFile airport;
    airport.icao = icao;
    int archivedStands = 0;
    const bool linked = lf_linkArchivedAirport(airport, archivedStands, bglFile);
    // The 2024 edition takes a linked airport's archived file as it is.
    if (linked && !msfs2020Par.value)
        return;
    // find rather than operator[], which would insert a missing code into a map that several tasks
    // read. An airport without an entry gets an empty name.
    const auto name = airportNames.find(icao);
    airport.airportName = name == airportNames.end() ? std::string() : name->second;
    lf_readAirportRecord(record, airport, bglFile);
    const int standCount = static_cast<int>(airport.stands.size());
    // A linked airport is generated anew only when the record has strictly more stands: 42 against
    // 40 archived does it, 40 against 40 keeps the link, and so does the publisher simaddon with
    // any count.
    const bool moreThanArchived = archivedStands < standCount && airport.publisher != "simaddon";
    if (moreThanArchived)
        gf_scanLog(
            fmt::format("{}{} has {} parkpos while archived one has {}", warningPrefix, icao, standCount, archivedStands));
    if (!linked || moreThanArchived)
        lf_generateAirportFile(airport);
}

} // namespace apv
