#pragma once
// What becomes of a scanned airport: a redirect to the stand file archived
// on the download server, or a stand file generated from its stands. Both
// run on the file tasks' threads.
#include "records/stands.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace apv {

// Serialises the linking of lf_linkArchivedAirport across the file tasks:
// the look-ups and the redirect writes (the publisher search runs before).
extern std::mutex airportLinkMutex;

// Fills the airport's BGL path and publisher fields and links it when an
// archived stand file exists; archivedStands gets that file's stand count
// (0 without one). True when linked: the redirect file is written.
bool lf_linkArchivedAirport(AirportFile& airport, int& archivedStands, const std::filesystem::path& bglFile);

// The server path of the archived simaddon file, when the code has one.
std::optional<std::string> lf_archivedSimaddonPath(const std::string& icao);
// The server path of the publisher's archived file, when the running
// edition's thirdparty table lists the code; archivedStands from the item.
std::optional<std::string> lf_archivedThirdPartyPath(const std::string& publisher, const std::string& icao,
                                                     int& archivedStands);
// Write the redirect into my_simaddon or my_thirdparty; false when there is no
// archived file or the redirect could not be written (reported in the scan log).
bool lf_linkSimaddon(const std::string& icao);
bool lf_linkThirdParty(const std::string& publisher, const std::string& icao, int& archivedStands);

// Writes the airport's generated stand file into my_simaddon or my_thirdparty
// (nothing without stands), its stands sorted by name. A folder that cannot
// be made is thrown as a file system error.
void lf_generateAirportFile(AirportFile& airport);

} // namespace apv
