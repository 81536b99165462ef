/*
 * Fetches files over HTTP or HTTPS with libcurl and turns a version text from the server into
 * three numbers and an optional digest. gf_newCurlHandle supplies a handle, and gf_downloadFile
 * sets all its options anew for each transfer, so one handle can serve many downloads in turn.
 * gf_downloadVersionRecord combines the parts: it downloads to a temporary file, reads its lines,
 * removes it and parses the first line. A transfer that fails is reported by false and a version
 * that cannot be parsed by default fields. The address and time limits are shared globals, read
 * anew by each download.
 */
#include "refdata/download.h"

#include "foundation/log.h"
#include "foundation/paths.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>

namespace apv {

namespace {

std::string lf_initialBaseUrl()
{
    const char* env = std::getenv("APVA_DOWNLOAD_BASE_URL");
    // A set but empty variable counts as unset. The slash is added so that a file name can be
    // appended directly.
    std::string url = (env != nullptr && *env != '\0') ? env : APVA_DOWNLOAD_BASE_URL;
    if (!url.empty() && url.back() != '/')
        url += '/';
    return url;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The cast is needed because std::isdigit is undefined for negative char values.
bool lf_isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The whole text as digits, any one character, digits, any one character,
// digits. The split is the one a backtracking pattern matcher takes (the
// first group as long as it can be, then the second), found in one pass so
// that a long line from the server cannot stall the start-up.
bool lf_matchVersionText(const std::string& text, std::size_t& dot1, std::size_t& dot2)
{
    // The shortest match is three digits and two separators.
    const std::size_t n = text.size();
    if (n < 5)
        return false;
    // run[k]: how many digits follow from k on.
    std::vector<std::size_t> run(n + 1, 0);
    // Filled from the back, so each entry builds on the next one: "1.23.4" gives 1, 0, 2, 1, 0, 1
    // and the closing 0.
    for (std::size_t k = n; k-- > 0;)
        run[k] = lf_isDigit(text[k]) ? run[k + 1] + 1 : 0;
    std::size_t tail = 0; // digits at the end of the text
    while (tail < n && lf_isDigit(text[n - 1 - tail]))
        ++tail;
    if (tail == 0)
        return false;
    // dot2 = j: the third group, from j + 1 to the end, lies inside those digits.
    const std::size_t lowestJ = tail >= n ? 0 : n - tail - 1;
    // For "1.23.4", i is 1 and j is min(2 + 2, 4) = 4, which splits it into 1, 23 and 4. The bound
    // n - 4 leaves room for a separator, a digit, a separator and a digit. A separator may itself
    // be a digit: "12345" splits into 1, 3 and 5. Text without a leading digit starts at i = 0 and
    // never enters the loop.
    for (std::size_t i = std::min(run[0], n - 4); i >= 1; --i) {
        // The second group, from i + 1 up to j, must be digits.
        const std::size_t j = std::min(i + 1 + run[i + 1], n - 2);
        if (j < i + 2 || j < lowestJ)
            continue;
        dot1 = i;
        dot2 = j;
        return true;
    }
    return false;
}

// A decimal conversion that fails on overflow, as the standard stoi does.
bool lf_toInt(std::string_view digits, int& out)
{
    // On failure from_chars leaves out unchanged, so the caller's default survives.
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && ptr == digits.data() + digits.size();
}

bool lf_jsonInt(const nlohmann::json& object, const char* key, int& out)
{
    // at() throws when the key is missing or the value is no object; gf_parseVersionRecord catches
    // that.
    const nlohmann::json& value = object.at(key);
    // Tested first because is_number_integer is also true for unsigned values, and a huge one read
    // as int64_t could turn negative. Fractions and strings reach the final false.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

bool lf_isHexDigest(const std::string& text)
{
    // A SHA-256 digest is 32 bytes, hence 64 hexadecimal characters.
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

std::string downloadBaseUrl = lf_initialBaseUrl();
// The limits are in seconds. The last two cover a whole transfer, so a package may take up to 30
// minutes.
long downloadConnectSeconds = 20;
long downloadStallSeconds = 30;
long downloadSmallFileSeconds = 60;
long downloadPackageSeconds = 1800;

void gf_curlCleanup(CURL* handle)
{
    if (handle != nullptr)
        curl_easy_cleanup(handle);
}

CurlHandle gf_newCurlHandle()
{
    static std::once_flag once;
    // libcurl's global set-up has to come before the first handle; call_once makes threads that
    // arrive together wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CurlHandle(curl_easy_init());
}

std::size_t gf_curlWriteToFile(char* data, std::size_t size, std::size_t count, void* file)
{
    // libcurl takes a count smaller than it delivered as a write error and aborts, so a full disk
    // ends the transfer.
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

bool gf_downloadFile(CURL* handle, const std::string& url, const std::filesystem::path& path, bool binary,
                     DownloadKind kind)
{
    if (handle == nullptr)
        return false;
    try {
        // Opening empties an existing file before any data arrives, so a failed download leaves an
        // empty or partial file for the caller to remove.
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), binary ? "wb" : "w"));
        if (!file) {
            gf_log(fmt::format("could not open output file: {}", path.string()));
            return false;
        }
        curl_easy_reset(handle);
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_USERAGENT, "APVA");
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &gf_curlWriteToFile);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, file.get());
        // Statuses from 400 on become a curl error, so that a server's error page is not accepted
        // as the file.
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
        // Keeps libcurl from using signals for its timeouts, which is needed in a program with
        // several threads.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, downloadConnectSeconds);
        // Together with the next option: a transfer slower than 1 byte per second for
        // downloadStallSeconds is aborted.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, downloadStallSeconds);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT,
                         kind == DownloadKind::Package ? downloadPackageSeconds : downloadSmallFileSeconds);
        const CURLcode result = curl_easy_perform(handle);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        // Detach the file from the handle before it closes.
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
        // fwrite may only have filled the buffer, so a write error can first show here. The file
        // is closed before any return below, and the caller can reopen or remove it at once.
        const bool flushed = std::fflush(file.get()) == 0;
        file.reset();
        // A probe that fails in transfer or by its status is not logged; a file that cannot be
        // opened still is.
        const bool logged = kind != DownloadKind::Probe;
        if (result != CURLE_OK) {
            if (logged)
                gf_log(fmt::format("download of {} failed: {}", url, curl_easy_strerror(result)));
            return false;
        }
        // A redirect or any other answer outside 2xx carries no file.
        if (status < 200 || status > 299) {
            if (logged)
                gf_log(fmt::format("download of {} failed: HTTP status {}", url, status));
            return false;
        }
        return flushed;
    } catch (const std::exception& e) {
        gf_log(fmt::format("downloader exception: \"{}\", {} => {}", e.what(), url, path.string()));
        return false;
    }
}

VersionRecord gf_parseVersionRecord(const std::string& text)
{
    VersionRecord record;
    Version& v = record.version;
    if (text.empty())
        return record;
    std::size_t dot1 = 0;
    std::size_t dot2 = 0;
    // Text of this form is never tried as JSON, even when a number overflows; the parts before the
    // overflow are kept. "2.10.3" has its separators at 1 and 4 and gives 2, 10 and 3.
    if (lf_matchVersionText(text, dot1, dot2)) {
        const std::string_view all(text);
        if (lf_toInt(all.substr(0, dot1), v.major) && lf_toInt(all.substr(dot1 + 1, dot2 - dot1 - 1), v.minor))
            lf_toInt(all.substr(dot2 + 1), v.patch);
        return record;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        int value = 0;
        if (!lf_jsonInt(json, "major", value))
            return record;
        v.major = value;
        if (!lf_jsonInt(json, "minor", value))
            return record;
        v.minor = value;
        if (!lf_jsonInt(json, "patch", value))
            return record;
        v.patch = value;
        // Looked at only after all three numbers were valid. A missing or malformed digest leaves
        // the field at its default without spoiling the version.
        if (json.is_object() && json.contains("sha256") && json["sha256"].is_string()) {
            std::string digest = json["sha256"].get<std::string>();
            if (lf_isHexDigest(digest)) {
                // Lower case throughout, so that digests can be compared as plain text.
                for (char& c : digest)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                record.digest = digest;
            }
        }
    } catch (const std::exception&) {
        // A partial record: the fields read before the failure stay.
    }
    return record;
}

Version gf_parseVersion(const std::string& text) { return gf_parseVersionRecord(text).version; }

std::vector<std::string> gf_readLinesToList(std::istream& in)
{
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Removes the rest of a CRLF line end, which a stream opened in binary mode leaves in
        // place.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    // Reading to the end sets the stream's eof and fail bits; clearing them lets the caller use it
    // again.
    in.clear();
    return lines;
}

VersionRecord gf_downloadVersionRecord(CURL* handle, const std::string& url)
{
    // The file name is fixed, so calls must not overlap.
    if (!gf_downloadFile(handle, url, versionJsonFileName, false)) {
        gf_logWarning(fmt::format("downloading \"{}\" failed", url));
        std::error_code ec;
        std::filesystem::remove(versionJsonFileName, ec);
        return {};
    }
    std::vector<std::string> lines;
    {
        // The inner block closes the stream before the removal below, since Windows does not
        // delete a file that is open this way.
        std::ifstream in(versionJsonFileName, std::ios::binary);
        if (!in.is_open())
            return {};
        lines = gf_readLinesToList(in);
    }
    if (std::filesystem::exists(versionJsonFileName))
        std::filesystem::remove(versionJsonFileName);
    // Only the first line is parsed, so a JSON record has to stand on it completely.
    return gf_parseVersionRecord(lines.empty() ? std::string() : lines.front());
}

Version gf_downloadVersion(CURL* handle, const std::string& url)
{
    return gf_downloadVersionRecord(handle, url).version;
}

} // namespace apv
