// Finding a scanned airport's publisher from its path or its package's manifest.json.
#include "airportscan/publisher.h"

#include "airportscan/path_within.h"
#include "airportscan/scan_log.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/sim_install.h"
#include "foundation/text_files.h"
#include "refdata/lookups.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>

namespace apv {

namespace fs = std::filesystem;

namespace {

// Looked for anywhere in the path text, without regard to case.
constexpr std::array<std::string_view, 2> simaddonPathTexts = {"microsoft-airport", "asobo-airport"};
constexpr int manifestLinesRoom = 48;

// Absolute, normalised, without a trailing separator.
fs::path lf_plainFolder(const fs::path& folder)
{
    // Normalising keeps a trailing separator, which counts as an empty last component. gf_isWithin
    // would then look for that component in the inner path and miss folders that do lie inside, so
    // it is removed. A bare root path stays as it is.
    fs::path plain = fs::absolute(folder).lexically_normal();
    if (!plain.has_filename() && plain.has_parent_path() && plain != plain.root_path())
        plain = plain.parent_path();
    return plain;
}

// The packages root of the running edition; empty when no install path is set.
fs::path lf_packagesRoot()
{
    // An empty root is passed on as empty, not made absolute, because lf_searchManifest takes
    // emptiness as the sign to stop.
    const fs::path root = gf_installSubPath(fs::path());
    return root.empty() ? root : lf_plainFolder(root);
}

// The package folder: the folder right below the first "Community" of the
// text, when the file lies deeper than that folder.
std::string lf_packageFolderText(const std::string& bglPathText)
{
    const std::size_t community = bglPathText.find("Community");
    if (community == std::string::npos)
        return {};
    const std::size_t first = bglPathText.find(fs::path::preferred_separator, community + 1);
    if (first == std::string::npos)
        return {};
    const std::size_t second = bglPathText.find(fs::path::preferred_separator, first + 1);
    if (second == std::string::npos)
        return {};
    return bglPathText.substr(0, second);
}

// Turns a manifest without readable lines into no result, so the caller going up the folders can
// carry on. JSON errors pass through as exceptions.
std::optional<ManifestInfo> lf_readFoundManifest(const fs::path& manifest)
{
    gf_scanLog(gf_pathText(manifest) + " found");
    ManifestInfo info = lf_readManifest(manifest);
    if (!info.found)
        return std::nullopt;
    return info;
}

// A missing key and a null both give an empty text. A value of another type, such as a number,
// makes get throw, which ends the search in lf_searchManifest.
std::string lf_manifestText(const nlohmann::json::object_t& manifest, const std::string& key)
{
    const auto it = manifest.find(key);
    if (it == manifest.end() || it->second.is_null())
        return {};
    return it->second.get<std::string>();
}

} // namespace

fs::path lf_findManifest(const fs::path& folder)
{
    std::error_code ec;
    // A folder that does not exist is an ordinary miss and gives an empty path. Other errors are
    // thrown, so that they reach the scan log through lf_searchManifest.
    const bool directory = fs::is_directory(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("status", folder, ec);
    if (!directory)
        return {};
    fs::directory_iterator it(folder, ec);
    if (ec)
        throw fs::filesystem_error("directory_iterator::directory_iterator", folder, ec);
    // Stepped by hand with an error code, since a range-based for would advance with the throwing
    // operator.
    for (const fs::directory_iterator end; it != end;) {
        const fs::path& path = it->path();
        // The type is asked only once the name fits. A folder named manifest.json, or an entry
        // whose type cannot be read, is passed over.
        if (path.extension() == ".json" && path.stem() == "manifest" && it->is_regular_file(ec) && !ec)
            return path;
        it.increment(ec);
        if (ec)
            throw fs::filesystem_error("directory_iterator::operator++", folder, ec);
    }
    return {};
}

ManifestInfo lf_readManifest(const fs::path& manifest)
{
    ManifestInfo info;
    TextFile file{manifest, {}};
    const std::vector<std::string>* lines = file.readLines(manifestLinesRoom);
    if (lines == nullptr)
        return info;
    std::string text;
    // Joined without line breaks, which does no harm: between JSON tokens they are mere white
    // space, and a JSON string cannot contain a raw one.
    for (const std::string& line : *lines)
        text += line;
    const nlohmann::json json = nlohmann::json::parse(text);
    // A top level that is no object, or a value that is no text, is a type error.
    const auto& object = json.get_ref<const nlohmann::json::object_t&>();
    info.manufacturer = lf_manifestText(object, "manufacturer");
    info.creator = lf_manifestText(object, "creator");
    info.title = lf_manifestText(object, "title");
    info.found = true;
    return info;
}

std::optional<ManifestInfo> lf_searchManifest(const std::string& bglPathText)
{
    // The try block spans the whole search, so an exception from one folder or one damaged
    // manifest ends it with no result; the climb does not go on to the folders above.
    try {
        // Nothing above the simulator's packages is read: a manifest.json
        // there belongs to something else.
        const fs::path root = lf_packagesRoot();
        if (root.empty())
            return std::nullopt;
        const std::string packageText = lf_packageFolderText(bglPathText);
        if (!packageText.empty()) {
            const fs::path package = gf_utf8Path(packageText);
            // The package folder comes from the first Community in the text, which may lie outside
            // the packages root, so it is checked against the root before anything in it is read.
            if (gf_isWithin(lf_plainFolder(package), root) && fs::exists(package)) {
                const fs::path manifest = lf_findManifest(package);
                // A package's own manifest is the answer, even one that cannot be read.
                if (!manifest.empty())
                    return lf_readFoundManifest(manifest);
            }
        }
        // Up from the file's folder to the packages root at most.
        fs::path folder = lf_plainFolder(gf_utf8Path(bglPathText).parent_path());
        // The climb stops on reaching root, so it must start at or below it.
        if (!gf_isWithin(folder, root))
            return std::nullopt;
        for (;;) {
            const fs::path manifest = lf_findManifest(folder);
            // Unlike the package's own manifest above, one without readable lines does not settle
            // the search here; the climb goes on.
            if (!manifest.empty())
                if (std::optional<ManifestInfo> info = lf_readFoundManifest(manifest))
                    return info;
            // Tested after the folder was searched, so a manifest in the packages root itself
            // still counts. The second condition stops at the top of the file system, where
            // parent_path returns the same path and the loop would not end.
            if (folder == root || !folder.has_relative_path())
                return std::nullopt;
            folder = folder.parent_path();
        }
    } catch (const std::exception& e) {
        gf_scanLog(fmt::format("exception in lf_searchManifest: {}", e.what()));
    }
    return std::nullopt;
}

// Tries the sources in a fixed order and returns at the first that names a publisher: the simaddon
// texts, the path, the manifest's manufacturer, then its creator. The manifest is searched for
// only when the path gives nothing, which spares the folder reads.
PublisherInfo gf_findPublisher(const std::string& bglPathText)
{
    gf_scanLog(fmt::format("\nTry find publisher in: {}", bglPathText));
    PublisherInfo info;
    if (std::any_of(simaddonPathTexts.begin(), simaddonPathTexts.end(),
                    [&](std::string_view t) { return gf_containsIcase(bglPathText, std::string(t)); })) {
        gf_scanLog(fmt::format("from filename => publisher {}", "simaddon"));
        info.publisher = "simaddon";
        return info;
    }
    // The text "unknown" stands for no match in gf_publisherOf, here and for the manifest's texts
    // below.
    const std::string fromPath = gf_publisherOf(bglPathText);
    if (fromPath != "unknown") {
        gf_scanLog(fmt::format("publisher \"{}\" found", fromPath));
        info.publisher = fromPath;
        return info;
    }
    const std::optional<ManifestInfo> manifest = lf_searchManifest(bglPathText);
    if (!manifest) {
        gf_scanLog(fmt::format("{}No publisher found", warningPrefix));
        // info is still as constructed here: publisher "unknown" and empty texts.
        return info;
    }
    // Copied before the lookups, so the caller gets the manifest's texts even when they lead to no
    // publisher.
    info.manufacturer = manifest->manufacturer;
    info.creator = manifest->creator;
    info.title = manifest->title;
    if (!info.manufacturer.empty()) {
        info.publisher = gf_publisherOf(info.manufacturer);
        if (info.publisher != "unknown") {
            gf_scanLog(fmt::format("from manifest.json: manufacturer \"{}\" => publisher \"{}\"", info.manufacturer,
                                   info.publisher));
            return info;
        }
    }
    // Reached when the manufacturer is empty or not recognised. An empty creator is not looked up,
    // and the publisher then stays "unknown".
    if (!info.creator.empty()) {
        info.publisher = gf_publisherOf(info.creator);
        if (info.publisher != "unknown") {
            gf_scanLog(fmt::format("from manifest.json creator \"{}\" => publisher \"{}\"", info.creator,
                                   info.publisher));
            return info;
        }
    }
    gf_scanLog(fmt::format("no valid info found in manifest about publisher, manufacturer:\"{}\", creator:\"{}\" {}",
                           info.manufacturer, info.creator, bglPathText));
    return info;
}

} // namespace apv
