#include "refdata/closest_airport.h"

#include "foundation/log.h"

#include <fmt/format.h>

namespace apv {

std::optional<Airport> gf_closestAirport(const LatLon& position)
{
    double bestDistance = 100.0;
    const Airport* best = nullptr;
    const Airport* neighbour = nullptr;
    for (const Airport& airport : airports) {
        const double d = gf_distanceNm(position, airport.position());
        if (d <= 5.0 && d < bestDistance) {
            if (best != nullptr)
                neighbour = best;
            best = &airport;
            bestDistance = d;
        }
    }
    if (best == nullptr)
        return std::nullopt;
    if (neighbour == nullptr)
        return *best;
    gf_log(fmt::format("Airport {} is closest, neighbour is {}", best->code, neighbour->code));
    std::string bestStand;
    const double bestStandNm = gf_readDestApfForClosestStand(*best, position, bestStand);
    std::string neighbourStand;
    const double neighbourStandNm = gf_readDestApfForClosestStand(*neighbour, position, neighbourStand);
    if (bestStandNm <= neighbourStandNm)
        return *best;
    gf_log(fmt::format("Airport {} is closest, but stand {} at neighbouring airport {} is closest at {:.0F} meters ...",
                       best->code, neighbourStand, neighbour->code, neighbourStandNm * 1852.0));
    return *neighbour;
}

} // namespace apv
