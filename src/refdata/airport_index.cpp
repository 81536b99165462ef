#include "refdata/airport_index.h"

#include "refdata/airports.h"

#include <algorithm>
#include <cmath>

namespace apv {

namespace {

// The windows below are exact bounds of the haversine; the margin only keeps
// rounding from shutting out an airport that gf_distanceNm puts at the limit.
constexpr double marginNm = 0.5;

struct IndexEntry {
    double lat;
    double lon;
    std::uint32_t at; // position in airports
};

struct AirportIndex {
    const Airport* data = nullptr;
    std::size_t size = 0;
    // Sorted by latitude, then by position in the list.
    std::vector<IndexEntry> byLatitude;
    // Positions that the bounds do not hold for (not a number, beyond a pole,
    // a longitude of more than a turn): always measured.
    std::vector<std::uint32_t> unplaced;
};

AirportIndex airportIndex;

bool lf_placeable(double lat, double lon)
{
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 360.0;
}

// The widest longitude difference (degrees) at which an airport of the
// latitude band can still be within windowNm: the haversine's h is at least
// cos(lat1) cos(lat2) sin²(dLon / 2), and cos(lat2) is at least that of the
// band's edge nearer the pole. 180 where the band reaches a pole.
double lf_longitudeWindow(double lat, double latitudeWindow, double windowNm)
{
    const double edge = std::min(90.0, std::fabs(lat) + latitudeWindow);
    const double cosines = std::cos(lat * degToRad) * std::cos(edge * degToRad);
    if (cosines <= 0.0)
        return 180.0;
    const double s = std::sin(windowNm / greatCircleFactor) / std::sqrt(cosines);
    return s >= 1.0 ? 180.0 : 2.0 * std::asin(s) * radToDeg;
}

} // namespace

void gf_indexAirports()
{
    AirportIndex index;
    index.data = airports.data();
    index.size = airports.size();
    index.byLatitude.reserve(airports.size());
    for (std::size_t i = 0; i < airports.size(); ++i) {
        const auto at = static_cast<std::uint32_t>(i);
        if (lf_placeable(airports[i].lat, airports[i].lon))
            index.byLatitude.push_back({airports[i].lat, airports[i].lon, at});
        else
            index.unplaced.push_back(at);
    }
    std::sort(index.byLatitude.begin(), index.byLatitude.end(), [](const IndexEntry& a, const IndexEntry& b) {
        return a.lat < b.lat || (a.lat == b.lat && a.at < b.at);
    });
    airportIndex = std::move(index);
}

std::vector<std::pair<std::uint32_t, double>> gf_airportsWithin(const LatLon& position, double nm)
{
    std::vector<std::pair<std::uint32_t, double>> found;
    auto measure = [&](std::uint32_t at) {
        const double d = gf_distanceNm(position, airports[at].position());
        if (d <= nm)
            found.emplace_back(at, d);
    };
    const bool indexed = airportIndex.data == airports.data() && airportIndex.size == airports.size();
    if (!indexed || !lf_placeable(position.lat, position.lon)) {
        for (std::size_t at = 0; at < airports.size(); ++at)
            measure(static_cast<std::uint32_t>(at));
        return found;
    }
    // One minute of arc is one nautical mile, and no two points are closer
    // than their difference in latitude.
    const double windowNm = nm + marginNm;
    const double latitudeWindow = windowNm / 60.0;
    const double longitudeWindow = lf_longitudeWindow(position.lat, latitudeWindow, windowNm);
    const std::vector<IndexEntry>& entries = airportIndex.byLatitude;
    auto entry = std::lower_bound(entries.begin(), entries.end(), position.lat - latitudeWindow,
                                  [](const IndexEntry& e, double lat) { return e.lat < lat; });
    for (; entry != entries.end() && entry->lat <= position.lat + latitudeWindow; ++entry)
        if (longitudeWindow >= 180.0 || std::fabs(std::remainder(entry->lon - position.lon, 360.0)) <= longitudeWindow)
            measure(entry->at);
    for (const std::uint32_t at : airportIndex.unplaced)
        measure(at);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace apv
