#pragma once
// The airports list sorted by latitude, so that a search near a position
// measures only the airports that can lie within reach.
#include "foundation/geodesy.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace apv {

// Indexes airports as they are now. gf_readAirports calls it. A list filled
// otherwise (a test's) is scanned whole, and whoever changes the list in
// place must call this again.
void gf_indexAirports();

// The airports at most nm from position (gf_distanceNm), as positions in
// airports with their distances, in list order. Through the index when it
// belongs to the list as it is (same buffer, same size) and the position lies
// on the globe; otherwise every airport is measured.
std::vector<std::pair<std::uint32_t, double>> gf_airportsWithin(const LatLon& position, double nm);

} // namespace apv
