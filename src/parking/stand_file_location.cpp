// Finding an airport's stand file locally, through a redirect or on the
// download server, and downloading it.
#include "parking/stand_file_location.h"

#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/text_files.h"
#include "parking/folder_name.h"
#include "refdata/download.h"

#include <fmt/format.h>

#include <random>
#include <string_view>
#include <system_error>
#include <vector>

namespace apv {

namespace {

constexpr std::string_view blankEscape = "%20";

std::string lf_stockServerPath(const std::string& icao) { return "archive/stock/" + icao + ".xml"; }

// The publisher folder of a thirdparty server path: its blanks are written
// %20, and nothing else may make the URL or the folder name something else.
bool lf_isArchivedPublisher(std::string_view raw)
{
    std::string decoded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '%') {
            // Any other escape is refused, so "%2F" cannot bring in a separator. A "%2" cut off at
            // the end fails too, as the shorter piece is not equal.
            if (raw.substr(i, blankEscape.size()) != blankEscape)
                return false;
            decoded += ' ';
            // One less than the escape's length, since the loop's own ++i takes the last
            // character.
            i += blankEscape.size() - 1;
            continue;
        }
        // A '#' would end the path part of the URL, and blanks have to arrive as %20.
        if (c == '#' || c == ' ' || c == '\t')
            return false;
        decoded += c;
    }
    return gf_isPlainFolderName(decoded);
}

// Stock and simaddon files lie in the MSFS/ folder whatever the edition.
std::string lf_apfUrl(const std::string& serverPath)
{
    const bool force2020 =
        serverPath.find("simaddon") != std::string::npos || serverPath.find("stock") != std::string::npos;
    return gf_airportDataBaseUrl(force2020) + serverPath;
}

std::string lf_downloadFailed(const std::string& url)
{
    std::string text = fmt::format("failed to download: \"{}\"", url);
    gf_log(text);
    return text;
}

std::filesystem::path lf_temporaryName()
{
    std::random_device random;
    std::filesystem::path name;
    // Up to 16 names are drawn until one is unused. If all exist, the last is returned all the
    // same, and an error while checking counts as unused.
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = fmt::format("apva-download-{:08x}.tmp", random());
        std::error_code ec;
        if (!std::filesystem::exists(name, ec))
            break;
    }
    return name;
}

// The redirect of one user folder, or its stand file; nothing found: none.
std::optional<std::string> lf_localApfPath(const std::filesystem::path& folder, const std::string& icao)
{
    const std::filesystem::path redirect = folder / gf_txtPath(icao);
    if (std::filesystem::exists(redirect)) {
        std::string line;
        // A redirect takes precedence over a stand file in the same folder. One without any line
        // is ignored, and the search goes on to the .xml file.
        if (lf_readRedirect(redirect, line)) {
            if (lf_isArchivedApfPath(line, icao))
                return line;
            gf_logWarning(fmt::format("redirect {} names \"{}\", which is no stand file of {} on the download server",
                                      gf_pathText(redirect), line, icao));
            // An empty string differs from nullopt: it ends the search in gf_apfPath, while
            // nullopt lets it go on to the next folder and then the server.
            return std::string();
        }
    }
    const std::filesystem::path file = folder / gf_xmlPath(icao);
    if (std::filesystem::exists(file))
        return gf_pathText(file);
    return std::nullopt;
}

} // namespace

std::filesystem::path gf_xmlPath(const std::string& text) { return gf_utf8Path(text + ".xml"); }

std::filesystem::path gf_txtPath(const std::string& text) { return gf_utf8Path(text + ".txt"); }

bool lf_readRedirect(const std::filesystem::path& path, std::string& out)
{
    InputFile in;
    if (!in.open(path))
        return false;
    std::vector<std::string> lines;
    in.readAllLines(lines);
    if (lines.empty())
        return false;
    const std::string& line = lines.front();
    const std::size_t lastL = line.rfind('l');
    // Drops trailing blanks and the like: "archive/stock/EDDF.xml  " loses its two blanks. A line
    // without an 'l' gives an empty text but still returns true, and lf_isArchivedApfPath then
    // refuses it.
    out = lastL == std::string::npos ? std::string() : line.substr(0, lastL + 1);
    return true;
}

bool lf_isArchivedApfPath(const std::string& line, const std::string& icao)
{
    const std::string tail = "/" + icao + ".xml";
    // The line must be longer than the tail, so something is left as the folder. The comparison is
    // case-sensitive, and an empty icao is refused because "/.xml" would name no airport.
    if (icao.empty() || line.size() <= tail.size() || line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string_view folder = std::string_view(line).substr(0, line.size() - tail.size());
    if (folder == "archive/stock" || folder == "archive/simaddon")
        return true;
    constexpr std::string_view thirdparty = "archive/thirdparty/";
    if (folder.substr(0, thirdparty.size()) != thirdparty)
        return false;
    // For "archive/thirdparty/Some%20Maker/EDDF.xml" and EDDF, the part checked here is
    // "Some%20Maker".
    return lf_isArchivedPublisher(folder.substr(thirdparty.size()));
}

std::string gf_apfPath(const std::string& icao)
{
    // The thirdparty folder is asked before the simaddon one, and the server only when neither
    // holds a redirect or a file.
    for (const std::filesystem::path* folder : {&myThirdpartyFolder, &mySimaddonFolder})
        if (std::optional<std::string> found = lf_localApfPath(*folder, icao))
            return *found;
    if (lf_stockApfOnServer(icao))
        return lf_stockServerPath(icao);
    return {};
}

bool gf_apfAvailable(const std::string& icao)
{
    // The presence of a redirect is enough here, so this can be true where gf_apfPath gives "" for
    // a redirect it refuses.
    for (const std::filesystem::path* folder : {&myThirdpartyFolder, &mySimaddonFolder})
        if (std::filesystem::exists(*folder / gf_xmlPath(icao)) || std::filesystem::exists(*folder / gf_txtPath(icao)))
            return true;
    return lf_stockApfOnServer(icao);
}

// This is a real transfer into a temporary copy, which is deleted as soon as the return statement
// ends. Each call therefore costs a server request, so callers look at local files first.
bool lf_stockApfOnServer(const std::string& icao)
{
    // A probe: an airport without a stock file is no failure to log.
    return gf_downloadCopy(gf_airportDataBaseUrl(true) + lf_stockServerPath(icao), DownloadKind::Probe).has_value();
}

DownloadedCopy::~DownloadedCopy()
{
    // The path is empty after a move to another object or a successful moveTo; this object then
    // owns no file.
    if (path_.empty())
        return;
    std::error_code ec;
    // The error_code overload is used so that a failed removal does not throw out of the
    // destructor.
    std::filesystem::remove(path_, ec);
}

bool DownloadedCopy::moveTo(const std::filesystem::path& target)
{
    std::error_code ec;
    std::filesystem::rename(path_, target, ec);
    if (ec) {
        gf_log(fmt::format("could not move {} to {}: {}", gf_pathText(path_), gf_pathText(target), ec.message()));
        // path_ is kept, so the destructor still removes the temporary file.
        return false;
    }
    // Ends the ownership; otherwise the destructor would remove whatever file had taken the
    // temporary name since.
    path_.clear();
    return true;
}

std::optional<DownloadedCopy> gf_downloadCopy(const std::string& url, DownloadKind kind)
{
    // Created before the transfer, so that a partly written file is removed when the download
    // fails.
    DownloadedCopy copy(lf_temporaryName());
    CurlHandle handle = gf_newCurlHandle();
    if (!gf_downloadFile(handle.get(), url, copy.path(), false, kind))
        return std::nullopt;
    return copy;
}

std::optional<DownloadedCopy> lf_downloadApfCopy(const std::string& serverPath)
{
    const std::string url = lf_apfUrl(serverPath);
    std::optional<DownloadedCopy> copy = gf_downloadCopy(url);
    if (!copy)
        lf_downloadFailed(url);
    return copy;
}

std::string lf_downloadApf(const std::string& serverPath, const std::filesystem::path& localPath)
{
    const std::string url = lf_apfUrl(serverPath);
    std::optional<DownloadedCopy> copy = gf_downloadCopy(url);
    // A failed move gives the same text as a failed transfer, after moveTo has logged its own
    // reason.
    if (copy && copy->moveTo(localPath))
        return {};
    return lf_downloadFailed(url);
}

} // namespace apv
