/*
 * Carries a start from the first folder check to the run itself. lf_startUpAPVA calls the steps in
 * order: set-up, liveries scan, airports scan if due, a hold, then lf_run; an exception from any
 * of them ends up in its one handler. The two scan settings serve as saved "still to do" marks:
 * they are cleared after a finished scan and otherwise stay set, so the next start tries again. A
 * close by the user is checked between the long steps.
 */
#include "app/startup.h"

#include "shell/exit_request.h"
#include "shell/main_window.h"
#include "app/run_start.h"
#include "app/run_thread.h"
#include "app/settings_controls.h"
#include "app/startup_steps.h"
#include "shell/status_line.h"
#include "shell/window_values.h"
#include "airportscan/addon_scan.h"
#include "foundation/errors.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/scan_limiter.h"
#include "foundation/settings.h"
#include "app/settings_load.h"
#include "foundation/sim_install.h"
#include "foundation/time.h"
#include "foundation/week_slot.h"
#include "liveries/livery_search.h"
#include "liveries/saved_scan.h"
#include "livetraffic/licence_file.h"
#include "refdata/airports.h"
#include "refdata/dbase.h"
#include "refdata/updates.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace apv {

bool dbaseRead = false;

namespace fs = std::filesystem;

namespace {
bool lf_exitSeen() { return exitRequested || userClosed; }

// Saving matters as much as clearing: without it the next start would find the setting on and scan
// again. The repaint takes the yellow off the label.
void lf_switchOff(BoolUIParameter& setting)
{
    setting.value = false;
    setting.save();
    setting.showCheck();
    gf_invalidateRegion(settingsPanel);
}

void lf_createRegcodesFolder()
{
    std::error_code ec;
    const bool there = fs::exists(myRegcodesFolder, ec);
    if (ec)
        throw fs::filesystem_error("exists", myRegcodesFolder, ec);
    // create_directory returns false without an error if the folder has appeared since the test,
    // so only a false result together with an error throws.
    if (!there && !fs::create_directory(myRegcodesFolder, ec) && ec)
        throw fs::filesystem_error("create_directory", myRegcodesFolder, ec);
}

} // namespace

// Each edition keeps its own path, and the one box shows that of the chosen edition. A stored path
// is used as it is, without a search; a found one is stored for the edition, so later starts skip
// the search.
void lf_findInstallPath()
{
    StringParameter& editionPath = msfs2020Par.value ? static_cast<StringParameter&>(msfsInstallPathPar)
                                                     : static_cast<StringParameter&>(msfs2024InstallPathPar);
    allInstallPathPar.assign(editionPath.value());
    // Enabled before the search, because the message thrown when nothing is found asks the user to
    // type the path into this box.
    allInstallPathPar.enable(true);
    gf_showTextValue(allInstallPathPar);
    if (!allInstallPathPar.empty())
        return;
    const fs::path root = gf_findPackagesRoot();
    if (root.empty())
        throw UserErrorException(
            150, "No install path detected, type full path to your Community folder above, and press Enter");
    editionPath.set(root.string());
    allInstallPathPar.assign(root.string());
    gf_showTextValue(allInstallPathPar);
}

namespace {
// The controls as they stand while a run is set up and running.
void lf_setRunControls()
{
    gf_invalidateRegion(settingsPanel);
    for (ControlBinding* control : std::initializer_list<ControlBinding*>{
             &ligPrioritizePar, &scanLiveriesPar, &ligAutomaticPar, &msfs2020Par, &scanAirportsPar,
             &lightAircraftPar, &helicoptersPar, &highPerfAircraftPar, &airportRangePar, &airportHeightPar})
        control->enable(true);
    savedLateralRange = lateralRangePar.value.load();
    for (ControlBinding* control : std::initializer_list<ControlBinding*>{
             &initialLoadOnlyPar, &parkSoftPar, &straightPbsOnlyPar, &parkFakePar, &weekPar,
             &navLightsWhileParkedPar, &matchingDepthPar, &collisionUserGndPar})
        control->enable(true);
    // Available with the 2020 edition alone; its "objectids" label is greyed by the same setting.
    callsignObjectIdsPar.enable(msfs2020Par.value);
    parkingPercentagePar.enable(false);
    lf_clearEditText(parkingPercentagePar.controlId);
    // Maps the whole number to steps of a half: 1 gives 1.0, 2 gives 1.5 and 3 gives 2.0. The
    // factor 0.5 makes this floating-point arithmetic, so the halves are not lost.
    maxFitFlPar.value = static_cast<float>(maxFitPar.value * 0.5 + 0.5);
    maxFitFlPar.enable(false);
    lf_clearEditText(maxFitFlPar.controlId);
    destinationPar.enable(false);
    flushStaticButton.enable(false);
}
} // namespace

// The order matters. The parameters come first because the edition, the paths and the limits are
// read from them, and the suffix is dropped from the edition's path before lf_findInstallPath
// copies it. If no install path is found, the exception leaves before the run controls are set and
// the airports are read.
void lf_setup()
{
    lf_loadParameters();
    gf_invalidateRegion(headerBand);
    lf_dropCommunitySuffix(msfs2020Par.value ? static_cast<StringParameter&>(msfsInstallPathPar)
                                             : static_cast<StringParameter&>(msfs2024InstallPathPar));
    lf_createDataFolders();
    // Taken after the load, so it already includes a change that the version update made to the
    // limit.
    maxLiveAtStart = maxLivePar.value.load();
    gf_findRtLicense();
    if (!restartPending)
        gf_checkProgramUpdate();
    // For the 2024 edition. A restart skips the regular update, but a missing my_simaddon still
    // leads to one.
    if (!msfs2020Par.value) {
        if (gf_mySimaddonMissing())
            gf_updateMySimaddon();
        if (!restartPending)
            gf_updateMySimaddon();
    }
    lf_enableControlsAfterStart();
    programInstallPathPar.set(fs::current_path().string());
    currentHh = gf_currentHh();
    // The flag lives outside the function, so a restart within the same process does not read the
    // data again. It is set after the read returns; a read that throws is therefore repeated next
    // time.
    if (!dbaseRead) {
        gf_readDbase();
        dbaseRead = true;
    }
    lf_findInstallPath();
    lf_setRunControls();
    gf_readAirports();
}

// Must run before lf_scanLiveries gets its argument, because it may switch the scan on. If a scan
// is already due, the state of the old result does not matter.
void lf_rescanWhenScanGone()
{
    if (scanLiveriesPar.value)
        return;
    // Asked before the existence test: a spoilt file has been set aside under another name, and
    // would otherwise be reported as gone.
    const bool spoilt = gf_setAsideSpoiltScan();
    if (!spoilt && fs::exists(liveriesScannedFile))
        return;
    if (spoilt)
        gf_showMessage(fmt::format("File {} is spoilt, kept as {}.bad: rescan liveries", liveriesScannedFile.string(),
                                   liveriesScannedFile.string()));
    else
        gf_showMessage(fmt::format("File {} is gone, rescan liveries", liveriesScannedFile.string()));
    scanLiveriesPar.value = true;
    scanLiveriesPar.save();
    scanLiveriesPar.showCheck();
    gf_invalidateRegion(settingsPanel);
}

// Also called when no scan is due: the folder list then stays empty and gf_searchLiveries is told
// so through scan. Finding nothing is an error in automatic mode; in manual mode the start goes
// on, and a due scan stays due.
void lf_scanLiveries(bool scan)
{
    const bool automatic = ligAutomaticPar.value;
    if (scan) {
        gf_showMessage(fmt::format("Scanning {}for liveries ...",
                                   ligPrioritizePar.value && !automatic ? "prioritized " : ""),
                       false);
        gf_log(fmt::format("\n++++++++++++++++++++++++ liveries scan {} starts ++++++++++++++++++++++++++++++++",
                           automatic ? "automatic" : "manual"));
    } else {
        gf_log("\n++++++++++++++++++++++++ liveries scan starts ++++++++++++++++++++++++++++++++");
    }
    std::vector<std::string> folders;
    folders.reserve(10);
    // A manual scan takes the filled folder settings in the order 0 to 9 and skips empty ones.
    // With none filled it throws before searching, which leaves the scan marked as due.
    if (scan && !automatic) {
        for (const StringParameter* folder : {&lfolder0Par, &lfolder1Par, &lfolder2Par, &lfolder3Par, &lfolder4Par,
                                              &lfolder5Par, &lfolder6Par, &lfolder7Par, &lfolder8Par, &lfolder9Par})
            if (!folder->empty())
                folders.push_back(folder->value());
        if (folders.empty())
            throw UserErrorException(48, "Set lfolder parameter(-s) to your liveries first, see Manual 5.1 (or check "
                                         "Liveries automatic)");
    }
    const bool found = gf_searchLiveries(scan, automatic, ligPrioritizePar.value, folders);
    // A search cut short by a close reports success too: it is not a finished scan.
    if (found && scan && !lf_exitSeen())
        lf_switchOff(scanLiveriesPar);
    if (!found && automatic)
        throw UserErrorException(
            43, "Automatic scan has not found any liveries, switch off automatic and set lfolder parameter(-s), Manual 5.1");
    gf_log("-------------------------- liveries scan ends   --------------------------------\n");
}

void lf_scanAirports()
{
    gf_showMessage("Scanning for addon airports ...", false);
    gf_log("\n++++++++++++++++++++++++ airports scan starts +++++++++++++++++++++++++++++");
    // The names are loaded for the scan and released after it, when airportNames is cleared.
    gf_readAirportNames();
    // The scan writes them anew. The 2024 edition's my_simaddon also holds
    // what the data package update put there, so it stays.
    if (msfs2020Par.value)
        gf_removeFolderFiles(mySimaddonFolder);
    gf_removeFolderFiles(myThirdpartyFolder);
    std::vector<std::string> texts;
    texts.reserve(10);
    const bool found = gf_scanAddonAirports(texts);
    // Read once, so the warning and the decision to clear the mark rest on the same answer: a scan
    // cut short by a close neither warns nor counts as done.
    const bool closed = lf_exitSeen();
    if (!found && !closed)
        gf_showMessage("Warning: Scan has not found any add-on airports");
    // Only a walk that reached every airport is done with: after a close or
    // a failed folder walk the next start scans again.
    if (!closed && addonScanWalkComplete)
        lf_switchOff(scanAirportsPar);
    airportNames.clear();
    gf_log("-------------------------- airports scan ends    ----------------------------\n");
}

void lf_startUpAPVA()
{
    // Counted up before the try block and down after the handler, so a step that throws does not
    // leave the thread counted once lf_handleException returns.
    ++runningThreads;
    StartUpThreadMark mark;
    try {
        lf_checkDocsFolder();
        lf_setup();
        // Taken before the scans, so a long scan does not shorten the hold.
        const int hold = lf_revisitHoldSeconds(gf_systemNow(), lastEpochTimePar.value);
        lf_createRegcodesFolder();
        gf_initScanTasks();
        lf_rescanWhenScanGone();
        lf_scanLiveries(scanLiveriesPar.value);
        if (!lf_exitSeen()) {
            if (scanAirportsPar.value) {
                // Shown as zero while the scan rewrites the folders. The real counts are taken
                // from the folders after the hold, also when no scan ran.
                mainWindow.simaddonCount = 0;
                mainWindow.thirdpCount = 0;
                gf_invalidateRegion(headerBand);
                lf_scanAirports();
            }
            lf_holdBeforeRevisit(hold);
            mainWindow.thirdpCount = gf_fileCount(myThirdpartyFolder);
            mainWindow.simaddonCount = gf_fileCount(mySimaddonFolder);
            gf_invalidateRegion(headerBand);
            // Tested again because the airports scan and the hold can take long enough for the
            // user to close in the meantime; lf_run must not begin then.
            if (lf_exitSeen())
                gf_exit(ExitReason::USER_CLOSED_SIM, 1);
            else
                lf_run();
        }
    } catch (...) {
        lf_handleException("lf_startUpAPVA");
    }
    --runningThreads;
}

} // namespace apv
