#pragma once
// What becomes of a scanned airport: a redirect to the stand file archived
// on the download server, or a stand file generated from its stands. Both
// run on the file tasks' threads.
#include "parking/stands.h"

#include <filesystem>

namespace apv {

// Fills the airport's BGL path and publisher fields and links it when an
// archived stand file exists; archivedStands gets that file's stand count
// (0 without one). True when linked.
bool lf_linkArchivedAirport(AirportFile& airport, int& archivedStands, const std::filesystem::path& bglFile);

// Writes the airport's generated stand file (nothing without stands).
void lf_generateAirportFile(AirportFile& airport);

} // namespace apv
