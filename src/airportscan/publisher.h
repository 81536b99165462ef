#pragma once
// The publisher of a scanned airport: the simulator maker's own add-on
// airports ("simaddon"), a publisher named by the path or by the package's
// manifest.json, or "unknown". Every step goes to the scan log.
#include <filesystem>
#include <optional>
#include <string>

namespace apv {

// What the scan takes from a package's manifest.json.
struct ManifestInfo {
    std::string manufacturer; // empty when missing or null
    std::string creator;
    std::string title;
    bool found = false; // the file could be read (at least one line)
};

struct PublisherInfo {
    std::string publisher = "unknown"; // "simaddon", a publisher group's first name, or "unknown"
    // The manifest's texts when one was read, else empty.
    std::string manufacturer;
    std::string creator;
    std::string title;
};

// The publisher of the airport whose BGL file has this path text.
PublisherInfo gf_findPublisher(const std::string& bglPathText);

// The manifest of the package that holds the file: the package folder's own
// (the folder below Community), else the first one met going up from the
// file's folder, never above the simulator's packages root. Errors of the
// folders and of the JSON are logged and count as no manifest.
std::optional<ManifestInfo> lf_searchManifest(const std::string& bglPathText);
// The file manifest.json (exactly so spelt) directly in folder, or an empty path.
std::filesystem::path lf_findManifest(const std::filesystem::path& folder);
// The manifest's manufacturer, creator and title; JSON errors are thrown.
ManifestInfo lf_readManifest(const std::filesystem::path& manifest);

} // namespace apv
