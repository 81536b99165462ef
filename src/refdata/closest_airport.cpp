#include "refdata/closest_airport.h"

#include "foundation/log.h"
#include "refdata/airport_index.h"

#include <fmt/format.h>

#include <atomic>

namespace apv {

namespace {

constexpr double reachNm = 5.0;

std::atomic<ClosestStandLookup> closestStandLookup{nullptr};

double lf_closestStandNm(const Airport& airport, const LatLon& position, std::string& standId)
{
    const ClosestStandLookup lookup = closestStandLookup.load();
    return lookup ? lookup(airport, position, standId) : 100.0;
}

// The scan in list order: a closer airport replaces the best, which becomes the neighbour.
struct Pick {
    const Airport* best = nullptr;
    const Airport* neighbour = nullptr;
    double bestDistance = 100.0;

    void consider(const Airport& airport, double d)
    {
        if (d <= reachNm && d < bestDistance) {
            if (best != nullptr)
                neighbour = best;
            best = &airport;
            bestDistance = d;
        }
    }
};

} // namespace

void gf_setClosestStandLookup(ClosestStandLookup lookup) { closestStandLookup = lookup; }

std::optional<Airport> gf_closestAirport(const LatLon& position)
{
    // Only airports within reach can become the best; taken in list order,
    // they replace each other as a scan of the whole list would.
    Pick pick;
    for (const auto& [at, d] : gf_airportsWithin(position, reachNm))
        pick.consider(airports[at], d);
    const Airport* best = pick.best;
    const Airport* neighbour = pick.neighbour;
    if (best == nullptr)
        return std::nullopt;
    if (neighbour == nullptr)
        return *best;
    gf_log(fmt::format("Airport {} is closest, neighbour is {}", best->code, neighbour->code));
    std::string bestStand;
    const double bestStandNm = lf_closestStandNm(*best, position, bestStand);
    std::string neighbourStand;
    const double neighbourStandNm = lf_closestStandNm(*neighbour, position, neighbourStand);
    if (bestStandNm <= neighbourStandNm)
        return *best;
    gf_log(fmt::format("Airport {} is closest, but stand {} at neighbouring airport {} is closest at {:.0F} meters ...",
                       best->code, neighbourStand, neighbour->code, neighbourStandNm * 1852.0));
    return *neighbour;
}

} // namespace apv
