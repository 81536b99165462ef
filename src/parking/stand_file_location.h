#pragma once
// Where an airport's stand file lies: the user's own folders (generated files
// and redirects to the download server) first, else the stock file on the
// download server; and the download of a file that lies there. Main-loop
// thread; a download blocks within the downloader's time-outs.
#include "refdata/download.h"

#include <filesystem>
#include <optional>
#include <string>

namespace apv {

// The paths of text + ".xml" and text + ".txt".
std::filesystem::path gf_xmlPath(const std::string& text);
std::filesystem::path gf_txtPath(const std::string& text);

// The airport's stand file: a local path beginning with "airports", a server
// path beginning with "archive/", or "" when there is none. A redirect that
// names no stand file of this airport on the server is logged and gives "".
// A file system error other than "not found" is thrown.
std::string gf_apfPath(const std::string& icao);
// Some stand file exists for the airport (the redirects are not read).
bool gf_apfAvailable(const std::string& icao);

// The first line of a redirect file cut back after its last 'l' (the end of
// ".xml"); false when the file has no line.
bool lf_readRedirect(const std::filesystem::path& path, std::string& out);
// The line names a stand file of icao on the server: archive/stock/,
// archive/simaddon/ or archive/thirdparty/<publisher>/ followed by icao and
// ".xml", the publisher one plain folder name with its blanks written %20.
bool lf_isArchivedApfPath(const std::string& line, const std::string& icao);

// The server holds archive/stock/<icao>.xml (always in the MSFS/ folder).
bool lf_stockApfOnServer(const std::string& icao);

// A downloaded file under a name of its own in the working folder, so that no
// file of the user's is overwritten; removed when the object ends unless it
// was moved to its place.
class DownloadedCopy {
public:
    explicit DownloadedCopy(std::filesystem::path path) : path_(std::move(path)) {}
    ~DownloadedCopy();
    DownloadedCopy(DownloadedCopy&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    DownloadedCopy& operator=(DownloadedCopy&&) = delete;
    DownloadedCopy(const DownloadedCopy&) = delete;
    DownloadedCopy& operator=(const DownloadedCopy&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Renames the file to target, replacing it; false (logged) when it cannot.
    bool moveTo(const std::filesystem::path& target);

private:
    std::filesystem::path path_;
};

// GETs the URL in text mode into a fresh copy; none when the transfer failed.
std::optional<DownloadedCopy> gf_downloadCopy(const std::string& url, DownloadKind kind = DownloadKind::SmallFile);

// A server path's file: stock and simaddon files from the MSFS/ folder,
// thirdparty ones from the running edition's. None, with the log line
// "failed to download: \"<url>\"", when it fails.
std::optional<DownloadedCopy> lf_downloadApfCopy(const std::string& serverPath);
// The same into localPath: "" when it is there, else that log line's text.
std::string lf_downloadApf(const std::string& serverPath, const std::filesystem::path& localPath);

} // namespace apv
