// The distance from a position to the closest stand of an airport's stand
// file, for the closest-airport search.
#include "foundation/xml_file.h"
#include "parking/stand_file_queries.h"

#include "foundation/log.h"
#include "foundation/path_text.h"
#include "parking/stand_file_location.h"
#include "parking/stand_file_values.h"

#include <fmt/format.h>

#include <pugixml.hpp>

#include <exception>
#include <optional>

namespace apv {

namespace {

// No stand file, or no stand in it: as far as the search is concerned every
// stand lies beyond reach.
constexpr double noStandNm = 100.0;

double lf_closestStandNm(const Airport& airport, const LatLon& position, std::string& standId)
{
    const std::string path = gf_apfPath(airport.code);
    if (path.empty())
        return noStandNm;
    const bool onServer = path.rfind("airports", 0) != 0;
    const std::optional<DownloadedCopy> copy = onServer ? lf_downloadApfCopy(path) : std::optional<DownloadedCopy>();
    if (onServer && !copy)
        return noStandNm;
    pugi::xml_document document;
    const std::filesystem::path file = copy ? copy->path() : gf_utf8Path(path);
    if (!gf_loadXmlFile(document, file))
        return noStandNm;
    const pugi::xml_node parkpositions = document.child("parkpositions");
    double closest = noStandNm;
    for (const pugi::xml_node parkpos : parkpositions.children("parkpos")) {
        const std::optional<double> lat = gf_readDecimalAttribute(parkpos, "latitude");
        const std::optional<double> lon = gf_readDecimalAttribute(parkpos, "longitude");
        if (!lat || !lon)
            continue;
        const double nm = gf_distanceNm(position, {*lat, *lon});
        if (nm < closest) {
            closest = nm;
            standId = parkpos.attribute("id").value();
        }
    }
    return closest;
}

} // namespace

double gf_readDestApfForClosestStand(const Airport& airport, const LatLon& position, std::string& standId)
{
    try {
        return lf_closestStandNm(airport, position, standId);
    } catch (const std::exception& e) {
        gf_log(fmt::format("exception in gf_readDestApfForClosestStand: {}", e.what()));
        return noStandNm;
    }
}

} // namespace apv
