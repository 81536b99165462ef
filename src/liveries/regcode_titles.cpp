// Registration codes applied to the installed titles: the liveries' own, then
// the AIG file, then input/my_regcodes, with the two report files.
#include "liveries/regcode_titles.h"

#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/text_files.h"
#include "liveries/livery_data.h"
#include "refdata/updates.h"
#include "shell/status_line.h"

#include <fmt/format.h>

namespace apv {

namespace fs = std::filesystem;

// Ties each registration code to one installed title by filling a shared map from three sources in
// turn. lf_inlineRegcodes must come first: it keeps the first title of a code and only reports the
// others. lf_processRegcodeFiles then lets the downloaded file and, after it, the user's folder
// overwrite what is there, so the last source wins. Titles are looked up with gf_findTitle, and an
// entry whose title it does not find adds nothing to the map. The lines gathered on the way become
// the report file.
std::unordered_map<std::string, TitleView> regcodeTitles;
std::vector<TitleView> specialTitles;
std::vector<std::string> offlineRegcodeLines;

const fs::path& gf_offlineRegcodesReportFile()
{
    // Built on first use: the folder is a path global of another file.
    static const fs::path file = outputInfoFolder / "OfflineRegcodes.txt";
    return file;
}

namespace {

struct RegcodeCounts {
    int added = 0;
    int replaced = 0;
    int special = 0;
};

void lf_addInlineRegcode(std::list<std::string>& clashes, const LiveryData& livery)
{
    if (livery.atcId.empty())
        return;
    const std::string airlineType = fmt::format("{:3} {:4}", livery.airline, livery.type);
    const TitleView title = gf_findTitle(livery.title);
    if (title.empty()) {
        clashes.push_back(fmt::format("sys error: livery \"{}\" for a [{}] with regcode {} not available",
                                      livery.title, airlineType, livery.atcId));
        return;
    }
    // try_emplace leaves an existing pair as it is, and held points to the stored pair either way.
    // Two liveries with the same code and the same title are no clash.
    const auto [held, added] = regcodeTitles.try_emplace(livery.atcId, title);
    if (!added && held->second != title)
        clashes.push_back(
            fmt::format("[{}] {} \"{}\" => in use by \"{}\"", airlineType, livery.atcId, livery.title, held->second));
}

// A later source, and a later entry of one source, takes the code over.
void lf_addRegcode(const std::string& code, TitleView title, RegcodeCounts& counts)
{
    const auto [held, added] = regcodeTitles.try_emplace(code, title);
    if (!added && held->second != title) {
        // The line must be built before the assignment below, while the map still holds the title
        // being replaced.
        offlineRegcodeLines.push_back(
            fmt::format("   regcode {} for \"{}\", instead of the same for \"{}\"", code, title, held->second));
        held->second = title;
        ++counts.replaced;
        return;
    }
    ++counts.added;
}

void lf_removeIfExists(const fs::path& file)
{
    if (fs::exists(file))
        fs::remove(file);
}

} // namespace

void lf_inlineRegcodes()
{
    std::list<std::string> clashes;
    for (const LiveryData& livery : scannedLiveries)
        lf_addInlineRegcode(clashes, livery);
    if (clashes.empty())
        return;
    if (!fs::exists(outputErrorsFolder))
        fs::create_directory(outputErrorsFolder);
    gf_writeLines(clashes, inlineRegcodesReportFile);
    gf_log(fmt::format("{} in-line regcode clashes, see \"{}\"", clashes.size(),
                       gf_pathText(inlineRegcodesReportFile)));
}

void lf_applyRegcodeEntries(const std::list<RegcodeEntry>& entries)
{
    RegcodeCounts counts;
    for (const RegcodeEntry& entry : entries) {
        const TitleView title = gf_findTitle(entry.title);
        // An entry for a title that is not installed is passed over without a log line and is not
        // counted.
        if (title.empty())
            continue;
        for (const std::string& code : entry.regs)
            lf_addRegcode(code, title, counts);
        if (entry.special) {
            specialTitles.push_back(title);
            ++counts.special;
        }
    }
    // Two new codes, one of them claimed again by a later entry with another title, give added 2
    // and replaced 1: "2 new regcodes added, 1 regcode replaced". With nothing added the line
    // still appears, with a zero.
    std::string summary = fmt::format("{} new regcode{} added", counts.added, gf_pluralS(counts.added));
    if (counts.replaced > 0)
        summary += fmt::format(", {} regcode{} replaced", counts.replaced, gf_pluralS(counts.replaced));
    if (counts.special > 0)
        summary += fmt::format(", {} regcode{} defined as special", counts.special, gf_pluralS(counts.special));
    offlineRegcodeLines.push_back(std::move(summary));
}

void lf_processAigRegcodesFile(const fs::path& path)
{
    offlineRegcodeLines.push_back("Processing file " + gf_pathText(path));
    std::list<RegcodeEntry> entries;
    if (!gf_readAigRegcodesXml(path, entries))
        offlineRegcodeLines.push_back(fmt::format(
            "There were errors in processing the AIG-regcode file \"{}\", see the Log.txt", gf_pathText(path)));
    // After a failed load the list is empty, so this adds just a summary with zero codes below the
    // error line.
    lf_applyRegcodeEntries(entries);
}

void lf_processMyRegcodesFolder()
{
    if (gf_fileCount(myRegcodesFolder) == 0)
        return;
    offlineRegcodeLines.push_back("Processing files in " + gf_pathText(myRegcodesFolder));
    std::list<RegcodeEntry> entries;
    // False can come with good entries, since only the faulty lines or codes are left out; the
    // good ones are applied all the same.
    if (!gf_readRegcodeFolder(myRegcodesFolder, entries))
        gf_showMessage(fmt::format("There were errors in processing the regcode files in folder \"{}\", see the Log.txt",
                                   gf_pathText(myRegcodesFolder)),
                       true);
    lf_applyRegcodeEntries(entries);
}

void lf_processRegcodeFiles()
{
    offlineRegcodeLines.clear();
    if (gf_downloadRegcodes(aigRegcodesFile)) {
        lf_processAigRegcodesFile(aigRegcodesFile);
        // A successful read has already rotated the file, so it may be gone by now; one that
        // failed to load was not rotated and is removed here.
        lf_removeIfExists(aigRegcodesFile);
    } else {
        gf_logWarning("reading AIG-regcodes failed?");
    }
    lf_processMyRegcodesFolder();
    // The old report goes before the early return, so a run with no lines leaves no stale report
    // behind.
    lf_removeIfExists(gf_offlineRegcodesReportFile());
    if (offlineRegcodeLines.empty())
        return;
    gf_writeLineVector(offlineRegcodeLines, gf_offlineRegcodesReportFile());
    gf_log(fmt::format("Offline regcode files processed, results can be found in \"{}\"",
                       gf_pathText(gf_offlineRegcodesReportFile())));
    if (!specialTitles.empty())
        gf_log(fmt::format("{} special liveries", specialTitles.size()));
}

} // namespace apv
