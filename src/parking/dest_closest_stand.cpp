#include "refdata/closest_airport.h"

namespace apv {

namespace {

// No stand file is at hand: as far as the closest-airport search is concerned,
// every stand lies beyond reach.
constexpr double noStandNm = 100.0;

} // namespace

// Reading the destination's stand file (local, or the stock file from the
// download server) comes with the stand files.
double gf_readDestApfForClosestStand(const Airport& /*airport*/, const LatLon& /*position*/, std::string& standId)
{
    standId.clear();
    return noStandNm;
}

} // namespace apv
