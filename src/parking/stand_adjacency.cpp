// The adjacency of the stands: the test of every ordered pair of stands, with
// the pairs passed over that provably lie too far apart, so that a big
// airport does not cost n x (n - 1) great-circle distances.
#include "parking/stand_adjacency.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace apv {

namespace {

// Stands overlap when their radii add up to more than this times their distance.
constexpr double adjacencyFactor = 1.1;
constexpr double nmPerDegree = 60.0;
// Below this distance (in degrees) a flat map with the smaller of the two
// latitudes' scales never gives more than the great circle; above it, it
// stands back.
constexpr double flatMapLimitDegrees = 1.0;
// The share of the flat distance that the great circle surely exceeds.
constexpr double flatMapShare = 0.99;
// A grid is laid only over an airport within this many degrees each way, and
// with at most this many cells a stand (beside a fixed allowance).
constexpr double gridSpanDegrees = 0.5;
constexpr std::size_t gridCellsPerStand = 4;
constexpr std::size_t gridCellAllowance = 4096;

struct Place {
    LatLon position;
    double radius;
    double cosLatitude;
    std::int32_t id;
    std::size_t index;
};

// False when the two places surely lie further apart than reachNm (a positive
// distance): a flat map proves it for pairs near enough for it.
bool lf_mayBeWithin(const Place& a, const Place& b, double reachNm)
{
    const double north = a.position.lat - b.position.lat;
    double east = std::abs(a.position.lon - b.position.lon);
    if (east > 180)
        east = 360 - east;
    east *= std::max(std::min(a.cosLatitude, b.cosLatitude), 0.0);
    const double flat = north * north + east * east;
    if (flat >= flatMapLimitDegrees * flatMapLimitDegrees)
        return true;
    const double reachDegrees = reachNm / nmPerDegree / flatMapShare;
    return flat <= reachDegrees * reachDegrees;
}

bool lf_adjacent(const Place& a, const Place& b)
{
    if (b.id == a.id)
        return false;
    const double sum = a.radius + b.radius;
    if (!(sum > 0) || !lf_mayBeWithin(a, b, sum / adjacencyFactor))
        return false;
    return sum > adjacencyFactor * gf_distanceNm(a.position, b.position);
}

// The stands with a position (one without can overlap nothing); largest
// receives the largest radius.
std::vector<Place> lf_placesOf(std::vector<Stand>& of, double& largest)
{
    largest = 0;
    std::vector<Place> places;
    places.reserve(of.size());
    for (std::size_t i = 0; i < of.size(); ++i) {
        Stand& s = of[i];
        s.adjacent.clear();
        largest = std::max(largest, std::isnan(s.radius) ? 0.0 : s.radius);
        if (std::isfinite(s.position.lat) && std::isfinite(s.position.lon))
            places.push_back({s.position, s.radius, std::cos(s.position.lat * degToRad), s.id, i});
    }
    return places;
}

void lf_store(std::vector<Stand>& of, const Place& a, std::vector<std::size_t>& near)
{
    std::sort(near.begin(), near.end());
    std::vector<std::int32_t>& adjacent = of[a.index].adjacent;
    adjacent.reserve(near.size());
    for (std::size_t index : near)
        adjacent.push_back(of[index].id);
    adjacent.shrink_to_fit();
}

// Any airport: the pairs within the north-south reach of the largest radius
// (no great circle is shorter than the difference of latitudes).
void lf_sweepByLatitude(std::vector<Stand>& of, std::vector<Place> places, double largest)
{
    std::sort(places.begin(), places.end(),
              [](const Place& a, const Place& b) { return a.position.lat < b.position.lat; });
    std::vector<std::size_t> near;
    for (std::size_t k = 0; k < places.size(); ++k) {
        const Place& a = places[k];
        // A margin far above the rounding of the distance keeps every pair that could overlap.
        const double reach = (a.radius + largest) / adjacencyFactor / nmPerDegree * (1 + 1e-6);
        if (!(reach >= 0))
            continue;
        near.clear();
        for (std::size_t j = k; j-- > 0 && a.position.lat - places[j].position.lat <= reach;)
            if (lf_adjacent(a, places[j]))
                near.push_back(places[j].index);
        for (std::size_t j = k + 1; j < places.size() && places[j].position.lat - a.position.lat <= reach; ++j)
            if (lf_adjacent(a, places[j]))
                near.push_back(places[j].index);
        lf_store(of, a, near);
    }
}

// An airport of no more than half a degree each way, away from the poles and
// the date line: a grid of cells as wide as the largest reach of a pair on the
// flat map, so that a stand meets only the stands of the nine cells around it.
// Every pair further apart than that the flat map rules out anyway. False
// when the airport is no such airport.
bool lf_gridByReach(std::vector<Stand>& of, const std::vector<Place>& places, double largest)
{
    if (places.empty() || !(largest > 0) || !std::isfinite(largest))
        return false;
    LatLon low = places.front().position;
    LatLon high = low;
    double smallestCos = 1;
    for (const Place& p : places) {
        low = {std::min(low.lat, p.position.lat), std::min(low.lon, p.position.lon)};
        high = {std::max(high.lat, p.position.lat), std::max(high.lon, p.position.lon)};
        smallestCos = std::min(smallestCos, p.cosLatitude);
    }
    if (!(high.lat - low.lat <= gridSpanDegrees && high.lon - low.lon <= gridSpanDegrees && smallestCos >= 0.05))
        return false;
    const double cellLat = 2 * largest / adjacencyFactor / nmPerDegree / flatMapShare * (1 + 1e-6);
    const double cellLon = cellLat / smallestCos;
    const double rows = std::floor((high.lat - low.lat) / cellLat) + 1;
    const double columns = std::floor((high.lon - low.lon) / cellLon) + 1;
    if (rows * columns > static_cast<double>(gridCellsPerStand * places.size() + gridCellAllowance))
        return false;
    const auto ny = static_cast<std::size_t>(rows);
    const auto nx = static_cast<std::size_t>(columns);
    const auto cellOf = [&](const Place& p, std::size_t& y, std::size_t& x) {
        y = std::min(ny - 1, static_cast<std::size_t>((p.position.lat - low.lat) / cellLat));
        x = std::min(nx - 1, static_cast<std::size_t>((p.position.lon - low.lon) / cellLon));
    };
    // The places of each cell, side by side: cell c holds members[first[c] .. first[c + 1]).
    std::vector<std::size_t> first(ny * nx + 1, 0);
    for (const Place& p : places) {
        std::size_t y = 0, x = 0;
        cellOf(p, y, x);
        ++first[y * nx + x + 1];
    }
    for (std::size_t c = 1; c < first.size(); ++c)
        first[c] += first[c - 1];
    std::vector<std::size_t> members(places.size());
    std::vector<std::size_t> filled(first.begin(), first.end() - 1);
    for (std::size_t k = 0; k < places.size(); ++k) {
        std::size_t y = 0, x = 0;
        cellOf(places[k], y, x);
        members[filled[y * nx + x]++] = k;
    }
    std::vector<std::size_t> near;
    for (const Place& a : places) {
        std::size_t y = 0, x = 0;
        cellOf(a, y, x);
        near.clear();
        for (std::size_t cy = y > 0 ? y - 1 : 0; cy <= std::min(y + 1, ny - 1); ++cy)
            for (std::size_t cx = x > 0 ? x - 1 : 0; cx <= std::min(x + 1, nx - 1); ++cx)
                for (std::size_t m = first[cy * nx + cx]; m < first[cy * nx + cx + 1]; ++m)
                    if (lf_adjacent(a, places[members[m]]))
                        near.push_back(places[members[m]].index);
        lf_store(of, a, near);
    }
    return true;
}

} // namespace

void lf_computeAdjacentStands(std::vector<Stand>& of)
{
    double largest = 0;
    std::vector<Place> places = lf_placesOf(of, largest);
    if (!lf_gridByReach(of, places, largest))
        lf_sweepByLatitude(of, std::move(places), largest);
}

} // namespace apv
