#pragma once
// Airports whose stand file could not be had or read in this run. Asked for
// again only after "Re-read" or when one of their local stand or redirect
// files changed, so that a broken or missing file is not downloaded, read
// and logged anew at every step. Main-loop thread.
#include <string>

namespace apv {

void gf_noteFailedAirport(const std::string& icao);
// The airport failed and its local files are as they were then.
bool gf_airportFailedBefore(const std::string& icao);
void gf_forgetFailedAirports();

} // namespace apv
