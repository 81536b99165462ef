/*
 * Finds the key for the live-traffic login and leaves it in rtLicenseKey. The search picks between
 * the file under %APPDATA% and the one in the working folder, reads the first line of the chosen
 * file as JSON and takes the key from it. Two files with different keys end the search, as does
 * finding no key; both come out as user errors for the caller to handle. A separate function
 * writes a template file for the user to fill in.
 */
#include "livetraffic/licence_file.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/text_files.h"
#include "foundation/shell_folders.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace apv {

std::string rtLicenseKey;

namespace {

// A parse error names the last token it read, which may be part of the key:
// keep the position and what went wrong, never the file's text.
std::string lf_safeParseText(const std::string& what)
{
    // The JSON library appends the offending token after this marker, so the cut ends the text
    // just before it. Messages without the marker, such as those for a wrong type, pass whole.
    const auto cut = what.find("; last read:");
    return cut == std::string::npos ? what : what.substr(0, cut);
}

[[noreturn]] void lf_throwNoLicense()
{
    throw UserErrorException(
        899, fmt::format("No RealTraffic license found, note that no license usage of {} has been discontinued ...",
                         "APVA"));
}

// A template that was not filled in counts as no key.
bool lf_usableKey(const std::string& key) { return !key.empty() && key != rtLicensePlaceholder; }

} // namespace

std::filesystem::path gf_rtAppLicensePath()
{
    return gf_specialFolderPath(win32::CSIDL_APPDATA) / insideSystemsFolderName / rtLicenseFileName;
}

std::string lf_readLicenseFile(const std::filesystem::path& file)
{
    InputFile in;
    if (!in.open(file))
        return {};
    std::vector<std::string> lines;
    in.readAllLines(lines);
    try {
        // Only the first line is parsed, so the JSON must not be spread over several. An empty
        // file parses an empty text, which throws and becomes error 901.
        nlohmann::json licence = nlohmann::json::parse(lines.empty() ? std::string() : lines.front());
        // On an object, operator[] adds a null member when "License" is missing, so missing and
        // null meet in one test; on an array or a number it throws and ends as 901.
        nlohmann::json& key = licence["License"];
        // Only a missing or null key is "empty"; an empty object or list is no text.
        if (key.is_null())
            return "?";
        return key.get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        throw UserErrorException(901, fmt::format("no license found in {} {}, problem:", gf_pathText(file),
                                                  lf_safeParseText(e.what())));
    }
}

void gf_findRtLicense()
{
    // Cleared first, so a search that throws leaves no key from an earlier call.
    rtLicenseKey.clear();
    const std::filesystem::path appFile = gf_rtAppLicensePath();
    const std::filesystem::path workFile = rtLicenseFileName;
    std::filesystem::path chosen = appFile;

    if (!std::filesystem::exists(appFile)) {
        chosen = workFile;
    } else if (std::filesystem::exists(workFile)) {
        const std::string appKey = lf_readLicenseFile(appFile);
        if (!appKey.empty()) {
            const std::string workKey = lf_readLicenseFile(workFile);
            // App key "A1" against "B2" in the working folder is a conflict; the same key or the
            // unfilled template there is none, and the app's file stays chosen.
            if (lf_usableKey(workKey) && workKey != appKey) {
                gf_log(fmt::format("\n{}Two different RT licenses found:", warningPrefix));
                gf_log(fmt::format("\"{}\"", gf_pathText(appFile)));
                gf_log(fmt::format("\"{}\"", gf_pathText(workFile)));
                gf_log("Delete the one that is outdated, probably from the RT app you are no longer using and "
                       "updating?\n");
                throw UserErrorException(900, "You have two different RT licenses? One from the RealTraffic app "
                                              "and one here, see the Log.txt.");
            }
        }
    }

    if (!std::filesystem::exists(chosen))
        lf_throwNoLicense();
    const std::string key = lf_readLicenseFile(chosen);
    if (lf_usableKey(key)) {
        rtLicenseKey = key;
        gf_log(fmt::format("Your RealTraffic license was taken from \"{}\"", gf_pathText(chosen)));
        return;
    }
    // Only an empty text or the placeholder reaches this line, never a key.
    gf_log(fmt::format("No valid RT license in your file: \"{}\", license: \"{}\"", gf_pathText(chosen), key));
    lf_throwNoLicense();
}

void lf_createRtLicenseFile()
{
    OutputFile out;
    if (!out.open(rtLicenseFileName))
        return;
    out.write(rtLicenseTemplate);
    // The success line waits for close to succeed; a failed open or close logs nothing here.
    if (out.close())
        gf_log(fmt::format("A RealTraffic license file \"{}\" created to fill in your license",
                           gf_pathText(rtLicenseFileName)));
}

} // namespace apv
