// Unrecognised airports of the 2024 edition: their code by other means, then
// a link or a TBLO entry.
#include "airportscan/unrecognised_airport.h"

#include "airportscan/addon_scan.h"
#include "airportscan/airport_link.h"
#include "airportscan/file_write_lock.h"
#include "airportscan/publisher.h"
#include "airportscan/scan_log.h"
#include "airportscan/tblo_step.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/text_files.h"
#include "parking/stand_file_location.h"
#include "refdata/airports.h"

#include <fmt/format.h>

namespace apv {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t icaoLength = 4;

// ASCII ranges only, independent of the locale. An underscore or hyphen is no word character, so
// it ends a code.
bool lf_isWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Raises a to z only and leaves other bytes alone: "klax.bgl" gives "KLAX", which can then be
// looked up as a code.
std::string lf_upperStem(const fs::path& bglFile)
{
    std::string stem = gf_pathText(bglFile.stem());
    for (char& c : stem)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return stem;
}

// The code the manifest's title or the file's path names, or "".
std::string lf_codeFromManifest(const std::string& pathText)
{
    // Without a manifest the search ends here, and the path is not tried either.
    const std::optional<ManifestInfo> manifest = lf_searchManifest(pathText);
    if (!manifest)
        return {};
    // Titles are tested against all airports before any path is, so a title match wins even if an
    // airport earlier in the list is mentioned in the path.
    for (const Airport& airport : airports)
        if (lf_titleStartsWithCode(manifest->title, airport.code)) {
            gf_scanLog(fmt::format("Not recognised airport has ICAO \"{}\" in title \"{}\" of manifest", airport.code,
                                   manifest->title));
            return airport.code;
        }
    for (const Airport& airport : airports)
        if (gf_textMentionsAirport(pathText, airport)) {
            gf_scanLog(fmt::format("Not recognised airport has ICAO \"{}\" in BGL path \"{}\"", airport.code, pathText));
            return airport.code;
        }
    gf_scanLog(fmt::format("==================> Not recognised airport lost ... \"{}\"", pathText));
    return {};
}

void lf_writeTbloEntry(const AirportFile& airport)
{
    lf_createTbloFolder();
    const fs::path name = gf_xmlPath(airport.icao);
    const fs::path file = tbloFolder / name;
    bool written = false;
    {
        // Tasks run side by side and two files can yield the same code, so the lock is taken per
        // target file. The block releases it before the result is logged.
        const std::unique_lock lock = gf_lockFileWrites(file);
        OutputFile out;
        if (out.open(file)) {
            out.writeLine(airport.bglPath);
            out.writeLine(fmt::format("{} by {}, title: {} crea: {} manu: {}", airport.icao, airport.publisher,
                                      airport.title, airport.creator, airport.manufacturer));
            written = out.close();
        }
    }
    if (!written) {
        gf_scanLog(fmt::format("{}TBLO entry {} could not be written", warningPrefix, gf_pathText(file)));
        return;
    }
    gf_scanLog(fmt::format("==> TBLO entry {} created ", gf_pathText(name)));
    // Counted only after open and close have both succeeded; a failed entry returns above.
    ++tbloEntryCount;
}

} // namespace

// For the code "KLAX", the titles "KLAX" and "KLAX - Los Angeles" match, while "KLAXON" does not.
// The size test comes before title[icaoLength] is read, and a title shorter than the code already
// fails the comparison.
bool lf_titleStartsWithCode(const std::string& title, const std::string& code)
{
    // A shorter code, or one that only begins a longer word, names another airport.
    return code.size() == icaoLength && title.compare(0, icaoLength, code) == 0 &&
           (title.size() == icaoLength || !lf_isWordCharacter(title[icaoLength]));
}

void lf_identifyUnrecognisedAirport(const fs::path& bglFile)
{
    const std::string pathText = gf_pathText(bglFile);
    gf_scanLog(fmt::format("\n==> Not recognised airport {}", pathText));
    const std::string stem = lf_upperStem(bglFile);
    std::string code;
    // The whole stem must be the code: "KLAX_v2.bgl" is too long and goes on to the manifest.
    if (stem.size() == icaoLength && gf_findAirport(stem)) {
        code = stem;
        gf_scanLog(fmt::format("Not recognised airport has ICAO code \"{}\" as BGL stem", code));
    } else {
        code = lf_codeFromManifest(pathText);
    }
    // Nothing can be linked or written without a code; the log lines are all that remains.
    if (code.empty())
        return;
    AirportFile airport;
    airport.icao = code;
    int archivedStands = 0;
    // A TBLO entry is written only when this returns false. Only the code is filled in here before
    // the call.
    if (lf_linkArchivedAirport(airport, archivedStands, bglFile))
        return;
    lf_writeTbloEntry(airport);
}

} // namespace apv
