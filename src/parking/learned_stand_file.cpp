// Reading the learned stand file of the park airport.
#include "parking/learned_stand_file.h"

#include "foundation/geodesy.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/xml_file.h"
#include "parking/folder_name.h"
#include "parking/learned_settings.h"
#include "parking/stand_file_reader.h"
#include "parking/stand_file_values.h"
#include "shell/status_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <string_view>
#include <unordered_map>

namespace apv {

namespace {

// The kind of folder a stand file lies in, for a stand file without a publisher.
std::string lf_publisherByFolder(const std::string& text)
{
    // rfind with start position 0 can match at the very beginning only, so this is a prefix test.
    if (text.rfind("archive/stock/", 0) == 0)
        return "stock";
    if (text.rfind("archive/simaddon/", 0) == 0 || text.find("my_simaddon") != std::string::npos)
        return "simaddon";
    constexpr std::string_view thirdparty = "archive/thirdparty/";
    if (text.rfind(thirdparty, 0) == 0) {
        // For "archive/thirdparty/Some%20Dev/EGLL.xml" the text between the prefix and the next
        // slash is "Some%20Dev", which the loop below turns into "Some Dev". Without a further
        // slash there is no publisher folder, and the count 0 gives an empty name.
        const std::size_t end = text.find('/', thirdparty.size());
        std::string publisher = text.substr(thirdparty.size(), end == std::string::npos ? 0 : end - thirdparty.size());
        // The search resumes at the space just written, so it ends after one pass. Other percent
        // codes stay as they are.
        for (std::size_t at = publisher.find("%20"); at != std::string::npos; at = publisher.find("%20", at))
            publisher.replace(at, 3, " ");
        return publisher;
    }
    return {};
}

std::string lf_fileName(const std::string& path)
{
    // Both kinds of separator count, and the last one wins. A path without one is already the file
    // name.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// EGLL.xml gives EGLL.0.xml.
std::filesystem::path lf_keptCopyPath(const std::filesystem::path& file)
{
    const std::string text = gf_pathText(file);
    const std::size_t dot = text.rfind('.');
    return gf_utf8Path(dot == std::string::npos ? text + ".0" : text.substr(0, dot) + ".0" + text.substr(dot));
}

// Copies rather than moves, so the learned file stays where it is. An earlier copy is overwritten,
// which leaves one kept copy per file. A failing copy throws, and lf_readLearned catches that.
void lf_keepCopy(const std::filesystem::path& file)
{
    std::filesystem::copy_file(file, lf_keptCopyPath(file), std::filesystem::copy_options::overwrite_existing);
}

void lf_readHandmade(const pugi::xml_document& document, const std::string& value, std::vector<Stand>& stands)
{
    // The stands of the archived file go first, as the hand-made file stands in for them instead
    // of being merged.
    stands.clear();
    lf_readParkPositions(document, stands);
    gf_logIndented(fmt::format("{:24}: {}", "handmade", value));
}

// A stand added by hand; false when it was refused.
bool lf_addManualStand(const pugi::xml_node& parkpos, const std::string& where, std::vector<Stand>& stands,
                       std::unordered_map<std::string, std::size_t>& byName)
{
    std::string name = parkpos.attribute("id").value();
    if (byName.count(name) != 0) {
        gf_logWarning(fmt::format("manually created standid {} already exists in {}", name, where));
        return false;
    }
    // Each value is read only if the one before it was there, so a present radius proves that all
    // four are. That is why the test below needs to check radius alone before it dereferences lat
    // and lon.
    const std::optional<double> lat = gf_readStandDecimal(parkpos, "latitude");
    const std::optional<double> lon = lat ? gf_readStandDecimal(parkpos, "longitude") : std::nullopt;
    const std::optional<double> heading = lon ? gf_readStandDecimal(parkpos, "heading") : std::nullopt;
    const std::optional<double> radius = heading ? gf_readStandDecimal(parkpos, "radius") : std::nullopt;
    if (!radius || !gf_isValidPosition({*lat, *lon}) || *radius == 0) {
        gf_logWarning(fmt::format("manually created standid {} misses correct attributes in {}", name, where));
        return false;
    }
    const LatLon position{*lat, *lon};
    StandOptions options;
    // Option ids count from 1 in file order. The learning code skips options with id 0, so
    // numbering must not start there.
    std::int32_t next = 1;
    for (const pugi::xml_node opt : parkpos.children("opt"))
        options.push_back(gf_readOptionElement(opt, next++, true));
    // Must come before emplace_back: stands.size() is still the index the new stand will get, and
    // name has not been moved from yet. The entry also makes a second manual element with this id
    // count as a duplicate.
    byName.emplace(name, stands.size());
    Stand& stand = stands.emplace_back(std::move(name), std::move(options), position,
                                       *heading * degToRad, *radius,
                                       gf_readBoolAttribute(parkpos, "cargo"), gf_readBoolAttribute(parkpos, "ramp"),
                                       gf_readBoolAttribute(parkpos, "heli"));
    stand.manual = true;
    return true;
}

// Every parkpos merged or added; false when one of them was left out.
bool lf_mergeParkPositions(const pugi::xml_document& document, const std::string& where, std::vector<Stand>& stands)
{
    // Holds indices and not pointers, because adding a manual stand can reallocate the vector.
    // emplace keeps an existing key, so of several stands with one name the first is the one
    // merged into.
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < stands.size(); ++i)
        byName.emplace(stands[i].name, i);
    bool whole = true;
    for (const pugi::xml_node parkpos : document.child("parkpositions").children("parkpos")) {
        if (gf_readBoolAttribute(parkpos, "manual")) {
            // The call stands left of && so that it runs even after an earlier element failed; the
            // other way round, one refusal would skip the remaining manual stands.
            whole = lf_addManualStand(parkpos, where, stands, byName) && whole;
            continue;
        }
        const auto found = byName.find(parkpos.attribute("id").value());
        if (found == byName.end() || !lf_mergeLearnedStand(parkpos, stands[found->second])) {
            // An id without a stand does not stop the loop. It is logged, and whole turns false so
            // that lf_readLearned keeps a copy of the file.
            gf_log(fmt::format("learned stand {} in {} not found?", parkpos.attribute("id").value(), where));
            whole = false;
        }
    }
    return whole;
}

// Reads the loaded file; false when some of it was not taken over.
bool lf_readLoaded(const pugi::xml_document& document, const std::string& where, const ApfInfo& archivedInfo,
                   std::vector<Stand>& stands, bool& handmade)
{
    // Leaves before any setting or stand is touched, with handmade as the caller passed it.
    if (!gf_checkMetaBlock(document))
        return false;
    // A different airport name produces a message but does not stop the reading.
    const std::string name = lf_readApfString(document, "airport_name").value_or("");
    if (name != archivedInfo.airportName)
        gf_showMessage(fmt::format("Warning: learned file airport name: \"{}\" differs from archived file airport "
                                   "name: \"{}\"",
                                   name, archivedInfo.airportName),
                       true);
    // Done ahead of the hand-made test, so the settings are taken over from both kinds of file.
    lf_readLearnedSettings(document);
    // The presence of the value decides, not its text, which is just logged.
    if (const std::optional<std::string> value = lf_readApfString(document, "handmade")) {
        handmade = true;
        lf_readHandmade(document, *value, stands);
        return true;
    }
    handmade = false;
    return lf_mergeParkPositions(document, where, stands);
}

} // namespace

// A given publisher takes precedence over the folder in the path. The file name is kept, so
// "archive/stock/EGLL.xml" without a publisher leads to EGLL.xml in the learned stock folder.
std::filesystem::path lf_learnedApfPath(const std::string& standFilePath, const std::string& publisher)
{
    const std::string owner = publisher.empty() ? lf_publisherByFolder(standFilePath) : publisher;
    const std::filesystem::path file = gf_utf8Path(lf_fileName(standFilePath));
    if (owner == "stock")
        return learnedStockFolder / file;
    if (owner == "simaddon")
        return learnedSimaddonFolder / file;
    return learnedThirdpartyFolder / gf_utf8Path(gf_folderNameOf(owner)) / file;
}

void lf_readLearned(const std::filesystem::path& learnedPath, const ApfInfo& archivedInfo, std::vector<Stand>& stands,
                    bool& handmade)
{
    const std::string where = gf_pathText(learnedPath);
    // Stays false until lf_readLoaded has returned true, so an exception on the way also leads to
    // the kept copy below.
    bool whole = false;
    try {
        pugi::xml_document document;
        const pugi::xml_parse_result loaded = gf_loadXmlFile(document, learnedPath);
        if (!loaded) {
            // The file could not be parsed, so nothing is merged and the function ends here. If
            // this copy throws, the handler below logs it and the second block tries the copy once
            // more.
            lf_keepCopy(learnedPath);
            gf_log(fmt::format("{} found, but could not be loaded, saved as *.0.xml: {}", where, loaded.description()));
            return;
        }
        gf_log(fmt::format("Read from learned airport file: \"{}\"", where));
        whole = lf_readLoaded(document, where, archivedInfo, stands, handmade);
    } catch (const std::exception& e) {
        // What was merged into stands before the exception stays there; there is no rollback.
        gf_log(fmt::format("exception in lf_readLearned: {}", e.what()));
    }
    if (whole)
        return;
    // A block of its own, so that a failed copy is logged and does not reach the caller.
    try {
        lf_keepCopy(learnedPath);
        gf_log(fmt::format("{} was not read whole, saved as *.0.xml", where));
    } catch (const std::exception& e) {
        gf_log(fmt::format("exception in lf_readLearned: {}", e.what()));
    }
}

// False means that the element names another stand, and nothing was changed. Refused values inside
// a matching element do not make it false.
bool lf_mergeLearnedStand(const pugi::xml_node& parkpos, Stand& stand)
{
    if (stand.name != parkpos.attribute("id").value())
        return false;
    if (gf_readBoolAttribute(parkpos, "radius_change")) {
        // A refused radius leaves the stand's own; its options are read all the same.
        if (const std::optional<double> radius = gf_readStandDecimal(parkpos, "radius")) {
            // The element gives metres, the stand holds nautical miles: 46.3 m becomes 0.025 nm.
            stand.radius = *radius / metresPerNm;
            stand.radiusChanged = true;
        }
    }
    // The flag gates the value: a cargo attribute without cargo_change is ignored.
    if (gf_readBoolAttribute(parkpos, "cargo_change")) {
        stand.cargo = gf_readBoolAttribute(parkpos, "cargo");
        stand.cargoChanged = true;
    }
    // New options are numbered on from the last one, so ids stay unique as long as the last option
    // has the highest id. With a last id of 7 the first new option gets 8.
    std::int32_t next = stand.options.empty() ? 1 : stand.options.back().id + 1;
    for (const pugi::xml_node opt : parkpos.children("opt")) {
        StandOption option = gf_readOptionElement(opt, next, true);
        // The search includes options added earlier in this loop, so a repeated element in the
        // file is taken over once.
        const bool known = std::any_of(stand.options.begin(), stand.options.end(),
                                       [&](const StandOption& o) { return lf_sameOption(o, option); });
        if (known)
            continue;
        stand.options.push_back(std::move(option));
        // Advances for kept options only, so skipped ones leave no holes in the numbering.
        ++next;
    }
    return true;
}

bool lf_sameOption(const StandOption& a, const StandOption& b)
{
    // Id and callsign are not compared. With the rest equal, half hours {20, 21} and {21, 22} make
    // the same option because they share 21, while {20, 21} and {22, 23} make two.
    return a.day == b.day && a.soft == b.soft && a.registration == b.registration && a.airline == b.airline &&
           a.type == b.type && (a.halfHours & b.halfHours).any();
}

} // namespace apv
