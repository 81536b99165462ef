// Linking and generating stand files of scanned airports.
#include "airportscan/airport_link.h"

#include "foundation/path_text.h"

namespace apv {

// Publishers, archived stand files and generated ones come with the stand
// file generation: until then every airport is of an unknown publisher,
// never linked, and nothing is written.
bool lf_linkArchivedAirport(AirportFile& airport, int& archivedStands, const std::filesystem::path& bglFile)
{
    archivedStands = 0;
    airport.bglPath = gf_pathText(bglFile);
    airport.publisher = "unknown";
    return false;
}

void lf_generateAirportFile(AirportFile&) {}

} // namespace apv
