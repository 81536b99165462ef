#pragma once
// Blocking HTTP GET of one URL into one file, and the version files of the
// download server.
#include "foundation/version.h"

#include <curl/curl.h>

#include <cstddef>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace apv {

// The download server's folder, ending in '/'. Built from the build constant;
// APVA_DOWNLOAD_BASE_URL in the environment overrides it (the demo and the
// tests point it at the stand-in).
extern std::string downloadBaseUrl;

// A server that accepts no connection within this time fails the download.
extern long downloadConnectSeconds;
// A transfer that delivers less than one byte a second for this long fails,
// so a stalled server cannot hold the start-up for ever.
extern long downloadStallSeconds;

void gf_curlCleanup(CURL* handle);
struct CurlCleanup {
    void operator()(CURL* handle) const { gf_curlCleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;
// curl_global_init once per process, then a new easy handle (null on failure).
CurlHandle gf_newCurlHandle();

// libcurl's write callback into an open FILE*.
std::size_t gf_curlWriteToFile(char* data, std::size_t size, std::size_t count, void* file);

// What a transfer fetches, for its total time limit: a server that trickles
// just above the stall limit cannot hold the caller (the main loop) longer.
enum class DownloadKind {
    SmallFile, // version files and stand files
    Package, // zip archives of data packages and program updates
    Probe, // a small file asked for only to learn whether it is there: a failed transfer is not logged
};
extern long downloadSmallFileSeconds;
extern long downloadPackageSeconds;

// True only when the transfer completed with a 2xx status within the time
// limit of its kind. The file exists afterwards even when the transfer
// failed; the callers remove it.
bool gf_downloadFile(CURL* handle, const std::string& url, const std::filesystem::path& path, bool binary,
                     DownloadKind kind = DownloadKind::SmallFile);

// What the first line of a version file says. digest is the optional "sha256"
// member of the JSON form (lower-case hex), empty otherwise.
struct VersionRecord {
    Version version;
    std::string digest;
};

// 0.0.0 when anything fails.
Version gf_downloadVersion(CURL* handle, const std::string& url);
VersionRecord gf_downloadVersionRecord(CURL* handle, const std::string& url);

// "10.8.3" (any one character between the numbers) or {"major":..,"minor":..,"patch":..};
// fields read before a failure are kept, the others stay 0.
Version gf_parseVersion(const std::string& text);
VersionRecord gf_parseVersionRecord(const std::string& text);

// All lines of the stream without their line ends (a CR before LF is dropped);
// clears the stream's error state afterwards.
std::vector<std::string> gf_readLinesToList(std::istream& in);

// Base of the stock stand files: "MSFS/" for the 2020 edition, else "MSFS2024/".
std::string gf_airportDataBaseUrl(bool force2020);

} // namespace apv
