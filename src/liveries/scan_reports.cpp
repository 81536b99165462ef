// The scan report lists, their appenders and the writing of the report files.
#include "liveries/scan_reports.h"

#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/text_files.h"
#include "liveries/regcode_files.h"

#include <fmt/format.h>

#include <system_error>

namespace apv {

// Collects the findings of a scan as text lines and turns them into report files. Tasks running
// side by side append through the lf_add functions, each of which locks only the mutex of its own
// list. lf_writeReportFiles reads the lists without locking and must therefore run when no task
// appends any more. It writes a file only for a list that holds lines, and logs a count with it.
// lf_clearReportLists empties the lists, so it has to come after the writing.
std::list<std::string> invalidAirlineLines;
std::mutex invalidAirlineLinesMutex;
std::list<std::string> invalidModelLines;
std::mutex invalidModelLinesMutex;
std::vector<std::string> fixLines;
std::mutex fixLinesMutex;
std::list<std::string> invalidCfgLines;
std::mutex invalidCfgLinesMutex;
std::list<std::string> incompleteSectionLines;
std::mutex incompleteSectionLinesMutex;
std::list<std::string> noFltsimSectionLines;
std::mutex noFltsimSectionLinesMutex;
// These two lists have no mutex and no appender here, so they must not be filled by several tasks
// at once.
std::vector<std::string> conversionLines;
std::list<std::string> skippedOnPriorityLines;

namespace {

// The line is built before the lock: only the append is locked.
template <typename Lines>
void lf_append(Lines& lines, std::mutex& mutex, std::string line)
{
    // The text was taken by value and is moved in, so it is not copied while other tasks wait for
    // the lock.
    std::lock_guard lock(mutex);
    lines.push_back(std::move(line));
}

void lf_makeErrorsFolder()
{
    std::error_code ec;
    const auto status = std::filesystem::status(outputErrorsFolder, ec);
    // A missing folder may come with an error code set, so not_found is let through here and
    // answered below by creating the folder; other errors throw.
    if (ec && status.type() != std::filesystem::file_type::not_found)
        throw std::filesystem::filesystem_error("exists", outputErrorsFolder, ec);
    // create_directory returns false without an error when the folder has appeared in the
    // meantime. That is no failure, so the error code is tested too.
    if (status.type() == std::filesystem::file_type::not_found &&
        !std::filesystem::create_directory(outputErrorsFolder, ec) && ec)
        throw std::filesystem::filesystem_error("create_directory", outputErrorsFolder, ec);
}

// The summary of one error file: count, "s" when plural is asked and the count above 1, file.
void lf_logSummary(std::string_view summary, std::size_t size, bool plural, const std::filesystem::path& file)
{
    const int count = static_cast<int>(size);
    // The summary needs three {} when plural is set and two when not. fmt::runtime puts the check
    // off to run time, where a text asking for more values than it is given throws.
    if (plural)
        gf_log(fmt::format(fmt::runtime(summary), count, gf_pluralS(count), gf_pathText(file)));
    else
        gf_log(fmt::format(fmt::runtime(summary), count, gf_pathText(file)));
}

// Sorted, so the file does not depend on which task finished first.
void lf_writeErrorList(std::list<std::string>& lines, const std::filesystem::path& file, std::string_view summary,
                       bool plural)
{
    if (lines.empty())
        return;
    lines.sort();
    // The folder is made only once there is something to write, so a scan without errors does not
    // create it.
    lf_makeErrorsFolder();
    gf_writeLines(lines, file);
    lf_logSummary(summary, lines.size(), plural, file);
}

} // namespace

void lf_addFixLine(const std::string& line) { lf_append(fixLines, fixLinesMutex, line); }

void lf_addInvalidCfgLine(const std::string& line) { lf_append(invalidCfgLines, invalidCfgLinesMutex, line); }

void lf_addIncompleteSectionLine(const std::string& line)
{
    lf_append(incompleteSectionLines, incompleteSectionLinesMutex, line);
}

void lf_addNoFltsimSectionLine(const std::string& line)
{
    lf_append(noFltsimSectionLines, noFltsimSectionLinesMutex, line);
}

void lf_addInvalidAirlineLine(const std::string& code, const std::filesystem::path& file, const std::string& header)
{
    // The code is padded to 12 places so that the paths line up: "ABC" is followed by nine blanks
    // before " in ".
    lf_append(invalidAirlineLines, invalidAirlineLinesMutex,
              fmt::format("{:12} in {} ", code, gf_pathText(file)) + header);
}

void lf_addInvalidModelLine(const std::string& type, const std::filesystem::path& file)
{
    lf_append(invalidModelLines, invalidModelLinesMutex, fmt::format("{:16} in {}", type, gf_pathText(file)));
}

void lf_writeReportFiles()
{
    // An exception thrown for an early list also skips the later ones, the information files
    // included.
    try {
        // Empty aircraft.cfg files are left out of this test: they are logged below as
        // information, so a scan that found only those says "No errors".
        const bool errors = !invalidAirlineLines.empty() || !invalidModelLines.empty() || !fixLines.empty() ||
                            !invalidCfgLines.empty() || !incompleteSectionLines.empty();
        gf_log(errors ? "\nErrors:" : "\nNo errors");
        lf_writeErrorList(invalidAirlineLines, invalidAirlineCodesReportFile, "{} invalid airline code{}, see {}",
                          true);
        lf_writeErrorList(invalidModelLines, invalidAircraftCodesReportFile, "{} invalid model code{}, see {}", true);
        // The corrections sit in a vector, which lf_writeErrorList does not take, so its steps are
        // repeated here without the sort.
        if (!fixLines.empty()) {
            lf_makeErrorsFolder();
            gf_writeLineVector(fixLines, fixesReportFile);
            lf_logSummary("{} code fixes, see {}", fixLines.size(), false, fixesReportFile);
        }
        lf_writeErrorList(invalidCfgLines, invalidAircraftCfgReportFile, "{} invalid aircraft.cfg files, see {}",
                          false);
        lf_writeErrorList(incompleteSectionLines, incompleteFltsimReportFile,
                          "{} incomplete [fltsim.x] sections, see {}", false);

        // output/info is made at start-up; without it these files are not written.
        gf_log("\nInformation:");
        if (!noFltsimSectionLines.empty()) {
            noFltsimSectionLines.sort();
            gf_writeLines(noFltsimSectionLines, noFltsimSectionReportFile);
            gf_log(fmt::format("{} empty aircraft.cfg files, see {}", noFltsimSectionLines.size(),
                               gf_pathText(noFltsimSectionReportFile)));
        }
        if (!conversionLines.empty()) {
            // Written in the order the lines were added, unlike the sorted lists before and after
            // it.
            gf_writeLineVector(conversionLines, airlineModelConversionsReportFile);
            gf_log(fmt::format("{} liveries updated with real live data from dbase, see {}", conversionLines.size(),
                               gf_pathText(airlineModelConversionsReportFile)));
        }
        if (!skippedOnPriorityLines.empty()) {
            const int count = static_cast<int>(skippedOnPriorityLines.size());
            gf_log(fmt::format("{} liverie{} skipped on priority, see {}", count, gf_pluralS(count),
                               gf_pathText(liveriesSkippedReportFile)));
            skippedOnPriorityLines.sort();
            gf_writeLines(skippedOnPriorityLines, liveriesSkippedReportFile);
        }
    } catch (const std::exception&) {
        // A folder that cannot be made ends the reports; the scan goes on.
    }
}

void lf_clearReportLists()
{
    // The lambda is generic because the lists are of two types, std::list and std::vector. Each
    // lock is released before the next one is taken.
    const auto clear = [](auto& lines, std::mutex& mutex) {
        std::lock_guard lock(mutex);
        lines.clear();
    };
    clear(invalidAirlineLines, invalidAirlineLinesMutex);
    clear(invalidModelLines, invalidModelLinesMutex);
    clear(fixLines, fixLinesMutex);
    clear(invalidCfgLines, invalidCfgLinesMutex);
    clear(incompleteSectionLines, incompleteSectionLinesMutex);
    clear(noFltsimSectionLines, noFltsimSectionLinesMutex);
    conversionLines.clear();
    skippedOnPriorityLines.clear();
}

} // namespace apv
