// The previous scan's files, the data base corrections, the priority drop and the clean-up.
#include "liveries/scan_steps.h"

#include "foundation/log.h"
#include "foundation/paths.h"
#include "liveries/aircraft_cfg_reader.h"
#include "liveries/regcode_files.h"
#include "liveries/scan_reports.h"
#include "refdata/lookups.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace apv {

namespace {

std::string lf_flagText(bool flag) { return flag ? "true" : "false"; }

// The line break keeps the two parts apart: without it "AB" with "C320" and "ABC" with "320" would
// share one key.
std::string lf_airlineTypeKey(const LiveryData& livery) { return livery.airline + '\n' + livery.type; }

} // namespace

void lf_removeReportFiles()
{
    try {
        for (const Path* file : {&noFltsimSectionReportFile, &liveriesSkippedReportFile, &liveriesScannedFile,
                                 &inlineRegcodesReportFile, &invalidAirlineCodesReportFile,
                                 &invalidAircraftCodesReportFile, &fixesReportFile, &invalidAircraftCfgReportFile,
                                 &incompleteFltsimReportFile})
            if (std::filesystem::exists(*file))
                std::filesystem::remove(*file);
        // The folder goes after the files because remove takes a folder only when it is empty; if
        // something else is left in it the call throws, and the catch logs that.
        if (std::filesystem::exists(outputErrorsFolder))
            std::filesystem::remove(outputErrorsFolder);
    } catch (const std::exception& e) {
        gf_log(fmt::format("problems with removing previous files: {}", e.what()));
    }
}

void lf_clearScanReports()
{
    lf_clearReportLists();
    lf_clearTitlesInUse();
    dontUseTitles.clear();
}

// Appends to conversionLines, which has no mutex, so it must stay on the start-up thread. Each
// line is built before its field is overwritten, to show the old value beside the new one.
void lf_applyDbaseLiveData(LiveryData& livery)
{
    if (livery.atcId.empty())
        return;
    std::optional<DbaseRecord> record;
    // The first variant with a record wins; with no match the livery keeps its scanned values.
    for (const std::string& variant : gf_registrationVariants(livery.atcId))
        if (gf_findDbaseRecord(record, variant))
            break;
    if (!record)
        return;
    if (record->cargo != livery.cargo) {
        conversionLines.push_back(fmt::format("{:80} {} cargo {} => {}", livery.title, livery.atcId,
                                              lf_flagText(livery.cargo), lf_flagText(record->cargo)));
        livery.cargo = record->cargo;
    }
    // A filled opr takes precedence over the record's airline.
    const std::string& airline = record->opr.empty() ? record->airline : record->opr;
    if (airline != livery.airline) {
        conversionLines.push_back(
            fmt::format("{:80} {} airl {} => {}", livery.title, livery.atcId, livery.airline, airline));
        livery.airline = airline;
    }
    if (record->type != livery.type) {
        conversionLines.push_back(
            fmt::format("{:80} {} model {} => {}", livery.title, livery.atcId, livery.type, record->type));
        livery.type = record->type;
    }
}

std::size_t lf_dropLiveriesOnPriority()
{
    // The best priority of each airline and type first, then one pass that
    // drops the rest: linear, and no iterator outlives its element.
    std::unordered_map<std::string, int> best;
    // Priorities 3, 1 and 1 under one key leave best at 1: try_emplace enters the 3 and does not
    // overwrite it later, so the smaller value is stored by hand.
    for (const LiveryData& livery : scannedLiveries) {
        const auto [entry, added] = best.try_emplace(lf_airlineTypeKey(livery), livery.priority);
        if (!added && livery.priority < entry->second)
            entry->second = livery.priority;
    }
    std::size_t removed = 0;
    for (auto it = scannedLiveries.begin(); it != scannedLiveries.end();) {
        // at() finds the key because the first pass entered them all. Equal priorities stay, so of
        // 3, 1 and 1 only the 3 goes.
        if (it->priority > best.at(lf_airlineTypeKey(*it))) {
            // The line must be made before erase destroys the livery; erase returns the next
            // element, so only the other branch advances.
            skippedOnPriorityLines.push_back(fmt::format("{:3} {:4} \"{}\"", it->airline, it->type, it->title));
            it = scannedLiveries.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

} // namespace apv
