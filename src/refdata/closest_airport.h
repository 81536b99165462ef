#pragma once
// The airport at which a position lies.
#include "foundation/geodesy.h"
#include "refdata/airports.h"

#include <optional>
#include <string>

namespace apv {

// Within 5 nm. When the scan in code order replaced an earlier best airport,
// the two airports' closest stands decide between them.
std::optional<Airport> gf_closestAirport(const LatLon& position);

// The distance (nm) from position to the closest stand of the airport's stand
// file, its id into standId; 100 when there is none. The parking answers it
// (gf_readDestApfForClosestStand) and installs itself at start; until then no
// stand is known.
using ClosestStandLookup = double (*)(const Airport& airport, const LatLon& position, std::string& standId);
void gf_setClosestStandLookup(ClosestStandLookup lookup);

} // namespace apv
