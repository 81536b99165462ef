// Reading the park airport's stand file into its stands.
#include "parking/stand_file_reader.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "foundation/xml_file.h"
#include "livetraffic/traffic_client.h"
#include "parking/app_links.h"
#include "parking/learned_settings.h"
#include "parking/learned_stand_file.h"
#include "parking/park_airports.h"
#include "parking/park_airports_write.h"
#include "parking/quality_factor.h"
#include "parking/stand_adjacency.h"
#include "parking/stand_file_location.h"
#include "parking/stand_file_values.h"
#include "shell/main_window.h"
#include "shell/setting_values.h"
#include "simlink/user_stand.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <unordered_set>

namespace apv {

namespace {

// Loads the park airport's stand file and makes it the current stands. gf_readApf guards
// lf_readApf, which fetches and parses the XML, reads parameters and stands into a local list,
// lets a learned file change that list, numbers the stands, works out their neighbours and moves
// the list into the shared stands under userStandMutex. The order matters: the publisher is needed
// to find the learned file, and ids and adjacency are settled before other threads can see the
// stands. Window fields and the log follow at the end.
const char* const towPrefix = "TOW ";

void lf_logParameter(std::string_view key, const std::string& value)
{
    gf_logIndented(fmt::format("{:24}: {}", key, value));
}

// Overwrites the global percentage, so a value set for an earlier airport does not stay in force,
// and disables its control.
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
    // The path depends on the publisher, so info.publisher must be filled before the merge.
    const std::filesystem::path learned = lf_learnedApfPath(path, info.publisher);
    if (!std::filesystem::exists(learned)) {
        lf_noLearnedFile();
        return path;
    }
    lf_readLearned(learned, info, read, handmadeApf);
    // Recomputed from the merged stands; this replaces the factors taken from Qf_real and Qf_soft,
    // whether or not the learned file is handmade.
    qualityFactors = lf_QualityFactor(read);
    if (!handmadeApf)
        return path;
    gf_log("A handmade airport file overruled the archived file!");
    return gf_pathText(learned);
}

void lf_publishStands(std::vector<Stand>&& read)
{
    {
        // The simulator link and the traffic reader search them meanwhile.
        std::lock_guard lock(userStandMutex);
        // With stands emptied by the caller the whole vector is moved in one step; otherwise the
        // new stands are appended behind the present ones.
        if (stands.empty())
            stands = std::move(read);
        else
            std::move(read.begin(), read.end(), std::back_inserter(stands));
    }
    // Cleared only after the list has changed, so that no answer cached from the old list outlives
    // it. The lock is already released here.
    gf_clearUserStandCache();
}

// Each error return and both exceptions come before lf_publishStands, so a failed read leaves
// stands as it was. Globals such as parkApfPath, handmadeApf and rtTrafficWeek may have changed by
// then.
std::string lf_readApf(const std::string& path, ApfInfo& apfInfo, QualityFactors& qualityFactors)
{
    if (parkAirport.code.empty())
        return "gf_readApf, no park airport set";
    parkApfPath = path;
    std::filesystem::path file = gf_utf8Path(path);
    // Searching backwards from position 0 tests the prefix only. "airports/x.xml" is opened in
    // place, while "archive/x.xml" is first downloaded to park_airport.xml; parkApfPath keeps the
    // path asked for in both cases.
    if (path.rfind("airports", 0) != 0) {
        file = airportsFolder / "park_airport.xml";
        if (std::string failed = lf_downloadApf(path, file); !failed.empty())
            return failed;
    }
    // Reset before the merge, because without a learned file nothing there touches the flag and
    // the value of the previous airport would stay.
    handmadeApf = false;

    pugi::xml_document document;
    const pugi::xml_parse_result loaded = gf_loadXmlFile(document, file);
    if (!loaded)
        return fmt::format("{} could not be loaded: {}", gf_pathText(file), loaded.description());
    if (!gf_checkMetaBlock(document))
        return fmt::format("{} but refused to load, copyright problem", gf_pathText(file));

    rtTrafficWeek = lf_readApfInt(document, "RT_traffic_week").value_or(0);
    apfInfo.publisher = lf_readApfString(document, "publisher").value_or("");
    // Only a missing parameter is an error: an altitude parameter without a value reads as 0 and
    // passes.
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
    // A missing factor goes in as -1, which keeps it apart from a factor of 0.
    qualityFactors =
        gf_qualityFactors(lf_readApfInt(document, "Qf_real").value_or(-1), lf_readApfInt(document, "Qf_soft").value_or(-1));
    const std::string readFrom = lf_mergeLearnedFile(path, apfInfo, read, qualityFactors);

    mainWindow.standCount = static_cast<std::int32_t>(read.size());
    gf_invalidateRegion(parkingBand);
    std::int32_t id = 0;
    // Ids run from 1 in list order and are given after the merge, on the final list. They have to
    // be set before lf_computeAdjacentStands, since stands name their neighbours by id.
    for (Stand& s : read)
        s.id = ++id;
    lf_computeAdjacentStands(read);
    // Taken before the move, after which read can no longer be counted on to hold the stands.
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
    // A file without stands still counts as loaded: apfLoaded is set and the window filled before
    // this text is returned.
    return count > 0 ? std::string() : std::string("no stands found");
}

} // namespace

StandOption gf_readOptionElement(const pugi::xml_node& opt, std::int32_t id, bool learned)
{
    static constexpr std::array<const char*, 7> names = {"cs", "reg", "airl", "type", "soft", "day", "hh"};
    // The bindings take the attributes by position, so their order must match names.
    const auto [cs, reg, airl, type, soft, day, halfHours] = gf_attributes(opt, names);
    StandOption o;
    // The text before the colon is returned and the rest goes to coupledCallsign: "AB12:AB34"
    // gives AB12 and AB34, the form lf_writeOpts writes.
    o.callsign = gf_splitAtColon(cs.value(), o.coupledCallsign);
    o.registration = reg.value();
    if (std::optional<DbaseRecord> record = gf_registrationRecord(o.registration)) {
        o.airline = std::move(record->airline);
        o.type = std::move(record->type);
    } else {
        o.airline = airl.value();
        o.type = type.value();
    }
    o.soft = soft.as_bool(false);
    o.day = day.as_int(0);
    o.halfHours = lf_hours2bitset(halfHours.value());
    o.id = id;
    o.learned = learned;
    return o;
}

void lf_readParkPositions(const pugi::xml_node& document, std::vector<Stand>& into)
{
    const pugi::xml_node parkpositions = document.child("parkpositions");
    // No error here: nothing is appended, and unless the learned file adds stands, lf_readApf ends
    // with "no stands found".
    if (!parkpositions)
        return;
    static constexpr std::array<const char*, 8> names = {"id",   "latitude", "longitude", "radius",
                                                              "heading", "cargo", "ramp",      "heli"};
    const auto all = parkpositions.children("parkpos");
    const auto count = static_cast<std::size_t>(std::distance(all.begin(), all.end()));
    into.reserve(into.size() + count);
    // The names live in the document as long as the reading does.
    std::unordered_set<std::string_view> seen;
    seen.reserve(count);
    for (const pugi::xml_node parkpos : all) {
        const auto [id, lat, lon, radius, heading, cargo, ramp, heli] = gf_attributes(parkpos, names);
        const std::string_view name = id.value();
        // The name is recorded before the numbers are checked, so a repeat throws even if the
        // first stand was refused. Stands without an id share the name "" and count as repeats
        // too. Stands already in into are not compared.
        if (!seen.insert(name).second)
            throw UserErrorException(94, "Parking position " + std::string(name) + " appears more than once?");
        // A number that is no finite one would travel on into the plan and the
        // saved files: the stand is not read, with one log line.
        const std::optional<double> latitude = gf_readStandDecimal(name, "latitude", lat);
        // Each number is read only if the one before it was accepted. A bad stand thus logs just
        // its first bad field, and testing radiusM alone covers all four.
        const std::optional<double> longitude = latitude ? gf_readStandDecimal(name, "longitude", lon) : std::nullopt;
        const std::optional<double> headingDeg = longitude ? gf_readStandDecimal(name, "heading", heading) : std::nullopt;
        const std::optional<double> radiusM = headingDeg ? gf_readStandDecimal(name, "radius", radius) : std::nullopt;
        if (!radiusM)
            continue;
        // Room for exactly the options there are: a stand of a big airport
        // has few, a well-learnt one hundreds.
        const auto opts = parkpos.children("opt");
        StandOptions options;
        options.reserve(static_cast<std::size_t>(std::distance(opts.begin(), opts.end())));
        std::int32_t next = 1;
        for (const pugi::xml_node opt : opts) {
            // The id is used up only by an option that is kept: with a "TOW " option between two
            // others, those two get ids 1 and 2. Numbering starts at 1 because lf_writeOpts skips
            // id 0.
            StandOption option = gf_readOptionElement(opt, next, false);
            if (option.callsign.rfind(towPrefix, 0) == 0)
                continue;
            options.push_back(std::move(option));
            ++next;
        }
        // Skipped "TOW " options leave reserved room unused.
        options.shrink_to_fit();
        // The heading is kept in radians, 90 degrees becoming about 1.571; lf_writeFullForm turns
        // it back.
        into.emplace_back(std::string(name), std::move(options), LatLon{*latitude, *longitude}, *headingDeg * degToRad,
                          *radiusM, cargo.as_bool(false),
                          ramp.as_bool(false), heli.as_bool(false));
    }
}

// The handler for UserErrorException comes first and rethrows, so that errors 65 and 94 reach the
// caller; other standard exceptions become the returned error text. The memo lives for the whole
// read, the learned file included.
std::string gf_readApf(const std::string& path, ApfInfo& apfInfo, QualityFactors& qualityFactors)
{
    const RegistrationMemo memo;
    try {
        return lf_readApf(path, apfInfo, qualityFactors);
    } catch (const UserErrorException&) {
        throw;
    } catch (const std::exception& e) {
        return fmt::format("exception in readApf: {}", e.what());
    }
}

} // namespace apv
