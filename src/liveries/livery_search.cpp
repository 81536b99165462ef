// The start-up's livery search: a scan of the livery folders or the saved scan, then the indexes.
#include "liveries/livery_search.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/sim_install.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_state.h"
#include "liveries/livery_walk.h"
#include "liveries/regcode_files.h"
#include "liveries/saved_scan.h"
#include "liveries/scan_reports.h"
#include "liveries/scan_steps.h"
#include "shell/exit_request.h"
#include "shell/main_window.h"
#include "shell/status_line.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

namespace apv {

namespace {

// Automatic: the AI-traffic packages of the Community folder, else the whole folder.
void lf_addCommunityFolders(std::vector<std::string>& folders)
{
    // Without an install path there is no Community folder to search.
    if (gf_installSubPath({}).empty())
        return;
    const std::filesystem::path community = gf_installSubPath(communityFolderName);
    // A Community folder that is not there has no packages: its folder line
    // and the "no liveries found" error say so.
    std::error_code ec;
    if (!std::filesystem::is_directory(community, ec)) {
        folders.push_back(gf_pathText(community));
        return;
    }
    std::vector<std::string> found;
    found.reserve(3);
    lf_findTrafficPackages(community, found);
    if (found.empty()) {
        gf_log(fmt::format("Automatic scan found folder: \"{}\"", gf_pathText(community)));
        folders.push_back(gf_pathText(community));
        return;
    }
    folders.insert(folders.end(), found.begin(), found.end());
}

} // namespace

bool gf_searchLiveries(bool scan, bool automatic, bool prioritize, std::vector<std::string>& folders)
{
    // Read once: the window may clear it meanwhile, for the start after this one.
    const bool built = liveryIndexesBuilt;
    if (!scan) {
        gf_readScannedLiveries();
        lf_processScannedLiveries(built);
        scannedLiveries.clear();
        return true;
    }
    // A scan stopped earlier in this process left its claimed titles and
    // report lines behind: every scan starts from empty lists.
    scannedLiveries.clear();
    lf_clearScanReports();
    lf_removeReportFiles();
    lf_readDontUseTitles();
    if (automatic)
        lf_addCommunityFolders(folders);
    ScanCounters counters;
    for (const std::string& folder : folders)
        lf_searchLiveryFolder(counters, folder);
    // Every walk has waited for its tasks: nothing touches the lists any more.
    if (gf_stopAsked()) {
        lf_clearScanReports();
        return true;
    }
    if (scannedLiveries.empty()) {
        mainWindow.liveryCount = 0;
        gf_invalidateRegion(headerBand);
        lf_clearScanReports();
        gf_clearMessage();
        throw UserErrorException(53, "no liveries found");
    }
    if (folders.size() > 1)
        gf_log(fmt::format("{} in total", counters.total));
    for (LiveryData& livery : scannedLiveries)
        lf_applyDbaseLiveData(livery);
    if (prioritize)
        lf_dropLiveriesOnPriority();
    lf_writeReportFiles();
    scannedLiveries.sort();
    scannedLiveries.unique();
    lf_clearScanReports();
    gf_clearMessage();
    gf_saveScannedLiveries();
    lf_processScannedLiveries(built);
    scannedLiveries.clear();
    return true;
}

} // namespace apv
