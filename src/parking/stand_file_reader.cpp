// Reading the park airport's stand file into its stands.
#include "parking/stand_file_reader.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "livetraffic/traffic_client.h"
#include "parking/app_links.h"
#include "parking/learned_stand_file.h"
#include "parking/park_airports.h"
#include "parking/park_airports_write.h"
#include "parking/quality_factor.h"
#include "parking/stand_file_location.h"
#include "parking/stand_file_values.h"
#include "parking/user_stand.h"
#include "shell/main_window.h"
#include "shell/setting_values.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <unordered_set>

namespace apv {

namespace {

constexpr int defaultParkingPercentage = 30;
// Stands overlap when their radii add up to more than this times their distance.
constexpr double adjacencyFactor = 1.1;
// Nautical miles per degree of latitude.
constexpr double nmPerDegree = 60.0;

const char* const towPrefix = "TOW ";

void lf_logParameter(std::string_view key, const std::string& value)
{
    gf_logIndented(fmt::format("{:24}: {}", key, value));
}

void lf_noLearnedFile()
{
    parkingPercentagePar.value = defaultParkingPercentage;
    parkingPercentagePar.enable(false);
    gf_showIntValue(parkingPercentagePar);
    gf_logIndented(fmt::format("{:24}: {}%", parkingPercentagePar.key, defaultParkingPercentage));
}

// Merges the learned file when there is one; the file the stands were read
// from in the end (the learned one when it was hand-made).
std::string lf_mergeLearnedFile(const std::string& path, const ApfInfo& info, std::vector<Stand>& read,
                                QualityFactors& qualityFactors)
{
    const std::optional<std::filesystem::path> learned = lf_learnedApfPath(path, info.publisher);
    if (!learned) {
        gf_logWarning(fmt::format("publisher \"{}\" of {} is no folder name: no learned file", info.publisher, path));
        lf_noLearnedFile();
        return path;
    }
    if (!std::filesystem::exists(*learned)) {
        lf_noLearnedFile();
        return path;
    }
    lf_readLearned(*learned, info, read, handmadeApf);
    qualityFactors = lf_QualityFactor(read);
    if (!handmadeApf)
        return path;
    gf_log("A handmade airport file overruled the archived file!");
    return gf_pathText(*learned);
}

void lf_publishStands(std::vector<Stand>&& read)
{
    {
        // The simulator link and the traffic reader search them meanwhile.
        std::lock_guard lock(userStandMutex);
        if (stands.empty())
            stands = std::move(read);
        else
            std::move(read.begin(), read.end(), std::back_inserter(stands));
    }
    gf_clearUserStandCache();
}

std::string lf_readApf(const std::string& path, ApfInfo& apfInfo, QualityFactors& qualityFactors)
{
    if (parkAirport.code.empty())
        return "gf_readApf, no park airport set";
    parkApfPath = path;
    std::filesystem::path file = gf_utf8Path(path);
    if (path.rfind("airports", 0) != 0) {
        file = airportsFolder / "park_airport.xml";
        if (std::string failed = lf_downloadApf(path, file); !failed.empty())
            return failed;
    }
    handmadeApf = false;

    pugi::xml_document document;
    const pugi::xml_parse_result loaded = document.load_file(file.c_str());
    if (!loaded)
        return fmt::format("{} could not be loaded: {}", gf_pathText(file), loaded.description());
    if (!gf_checkMetaBlock(document))
        return fmt::format("{} but refused to load, copyright problem", gf_pathText(file));

    rtTrafficWeek = lf_readApfInt(document, "RT_traffic_week").value_or(0);
    apfInfo.publisher = lf_readApfString(document, "publisher").value_or("");
    const std::optional<int> altitude = lf_readApfInt(document, "altitude");
    if (!altitude)
        throw UserErrorException(65, "Parameter altitude not found");
    apfInfo.altitude = *altitude;
    {
        std::lock_guard lock(parkAirportsMutex);
        parkAirport.alt = *altitude;
    }
    apfInfo.airportName = lf_readApfString(document, "airport_name").value_or("");

    std::vector<Stand> read;
    lf_readParkPositions(document, read);
    qualityFactors =
        gf_qualityFactors(lf_readApfInt(document, "Qf_real").value_or(-1), lf_readApfInt(document, "Qf_soft").value_or(-1));
    const std::string readFrom = lf_mergeLearnedFile(path, apfInfo, read, qualityFactors);

    mainWindow.standCount = static_cast<std::int32_t>(read.size());
    gf_invalidateRegion(parkingBand);
    std::int32_t id = 0;
    for (Stand& s : read)
        s.id = ++id;
    lf_computeAdjacentStands(read);
    const std::size_t count = read.size();
    lf_publishStands(std::move(read));

    gf_log(fmt::format("Airport file read from \"{}\" for {}", readFrom, apfInfo.airportName));
    mainWindow.parkAirportInfo = apfInfo.publisher;
    mainWindow.handmadeMark = handmadeApf;
    gf_invalidateRegion(parkingBand);
    lf_logParameter("publisher", apfInfo.publisher);
    gf_logIndented(fmt::format("{:24}: {} ft", "altitude", apfInfo.altitude));
    lf_logParameter("num_parkpos", std::to_string(count));
    lf_logParameter("quality factor", lf_qualityFactorText(qualityFactors));
    lf_logParameter("RT traffic week", std::to_string(rtTrafficWeek.load()));

    mainWindow.qualityFactorText = lf_qualityFactorText(qualityFactors);
    apfLoaded = true;
    flushStaticButton.enable(true);
    gf_callClearParametersChanged();
    trafficClient.setAirportElevation(static_cast<double>(*altitude));
    gf_invalidateRegion(parkingBand);
    return count > 0 ? std::string() : std::string("no stands found");
}

} // namespace

std::pair<std::string, std::string> lf_readAirlineType(const pugi::xml_node& opt)
{
    return {opt.attribute("airl").value(), opt.attribute("type").value()};
}

StandOption gf_readOptionElement(const pugi::xml_node& opt, std::int32_t id, bool learned)
{
    StandOption o;
    o.callsign = gf_splitAtColon(opt.attribute("cs").value(), o.coupledCallsign);
    o.registration = opt.attribute("reg").value();
    if (std::optional<DbaseRecord> record = gf_registrationRecord(o.registration)) {
        o.airline = std::move(record->airline);
        o.type = std::move(record->type);
    } else {
        std::tie(o.airline, o.type) = lf_readAirlineType(opt);
    }
    o.soft = gf_readBoolAttribute(opt, "soft");
    o.day = gf_getIntAttribute(opt, "day");
    o.halfHours = lf_hours2bitset(opt.attribute("hh").value());
    o.id = id;
    o.learned = learned;
    return o;
}

void lf_readParkPositions(const pugi::xml_node& document, std::vector<Stand>& into)
{
    const pugi::xml_node parkpositions = document.child("parkpositions");
    if (!parkpositions)
        return;
    std::unordered_set<std::string> names;
    for (const pugi::xml_node parkpos : parkpositions.children("parkpos")) {
        std::string name = parkpos.attribute("id").value();
        if (!names.insert(name).second)
            throw UserErrorException(94, "Parking position " + name + " appears more than once?");
        const LatLon position{gf_readDecimalAttribute(parkpos, "latitude"), gf_readDecimalAttribute(parkpos, "longitude")};
        const double radius = gf_readDecimalAttribute(parkpos, "radius");
        StandOptions options;
        options.reserve(128);
        std::int32_t next = 1;
        for (const pugi::xml_node opt : parkpos.children("opt")) {
            StandOption option = gf_readOptionElement(opt, next, false);
            if (option.callsign.rfind(towPrefix, 0) == 0)
                continue;
            options.push_back(std::move(option));
            ++next;
        }
        options.shrink_to_fit();
        into.emplace_back(std::move(name), std::move(options), position,
                          gf_readDecimalAttribute(parkpos, "heading") * degToRad, radius,
                          gf_readBoolAttribute(parkpos, "cargo"), gf_readBoolAttribute(parkpos, "ramp"),
                          gf_readBoolAttribute(parkpos, "heli"));
    }
}

void lf_computeAdjacentStands(std::vector<Stand>& of)
{
    // Every ordered pair is tested as such, except the pairs whose north-south
    // distance alone is too long even for the largest radius: no great circle
    // is shorter than the difference of latitudes.
    double largest = 0;
    std::vector<std::size_t> byLatitude;
    byLatitude.reserve(of.size());
    for (std::size_t i = 0; i < of.size(); ++i) {
        of[i].adjacent.clear();
        largest = std::max(largest, std::isnan(of[i].radius) ? 0.0 : of[i].radius);
        if (!std::isnan(of[i].position.lat))
            byLatitude.push_back(i);
    }
    std::sort(byLatitude.begin(), byLatitude.end(),
              [&](std::size_t a, std::size_t b) { return of[a].position.lat < of[b].position.lat; });
    std::vector<std::size_t> near;
    for (std::size_t k = 0; k < byLatitude.size(); ++k) {
        Stand& a = of[byLatitude[k]];
        // A margin far above the rounding of the distance keeps every pair that could overlap.
        const double reachDegrees = (a.radius + largest) / adjacencyFactor / nmPerDegree * (1 + 1e-6);
        if (!(reachDegrees >= 0))
            continue;
        near.clear();
        const auto consider = [&](std::size_t j) {
            const Stand& b = of[byLatitude[j]];
            if (b.id != a.id && a.radius + b.radius > adjacencyFactor * gf_distanceNm(a.position, b.position))
                near.push_back(byLatitude[j]);
        };
        for (std::size_t j = k; j-- > 0 && a.position.lat - of[byLatitude[j]].position.lat <= reachDegrees;)
            consider(j);
        for (std::size_t j = k + 1; j < byLatitude.size() && of[byLatitude[j]].position.lat - a.position.lat <= reachDegrees;
             ++j)
            consider(j);
        std::sort(near.begin(), near.end());
        a.adjacent.reserve(near.size());
        for (std::size_t index : near)
            a.adjacent.push_back(of[index].id);
        a.adjacent.shrink_to_fit();
    }
}

std::string gf_readApf(const std::string& path, ApfInfo& apfInfo, QualityFactors& qualityFactors)
{
    try {
        return lf_readApf(path, apfInfo, qualityFactors);
    } catch (const UserErrorException&) {
        throw;
    } catch (const std::exception& e) {
        return fmt::format("exception in readApf: {}", e.what());
    }
}

} // namespace apv
