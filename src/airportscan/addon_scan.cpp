// The add-on airport scan: its folders, the scan log and the TBLO step.
#include "airportscan/addon_scan.h"

#include "airportscan/scan_log.h"
#include "airportscan/scan_walk.h"
#include "airportscan/tblo_step.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "foundation/sim_install.h"
#include "foundation/text_files.h"
#include "shell/status_line.h"

#include <filesystem>

namespace apv {

// Runs one pass of the add-on airport scan, from clearing the previous output to handing back the
// result. Old output goes first, then each folder is walked, then the collected messages become
// the log file, and last the TBLO folder is prepared from what the walk left there. The walk
// reports through shared state rather than return values: scanMessages under its mutex, and the
// atomics defined here.
std::atomic<int> tbloEntryCount{0};
std::atomic<bool> addonAirportsFound{false};
bool addonScanWalkComplete = false;

namespace {

constexpr std::size_t scanMessagesRoom = 2048;

void lf_removePreviousScanLog()
{
    try {
        if (std::filesystem::exists(airportsScanLogFile))
            std::filesystem::remove(airportsScanLogFile);
    } catch (const std::exception&) {
        gf_log("problems with removing previous files (maybe still open?)");
    }
}

// An empty path text is dropped here, so the walk never gets an empty folder name.
void lf_appendFolder(std::vector<std::string>& folders, const std::filesystem::path& folder)
{
    std::string text = gf_pathText(folder);
    if (!text.empty())
        folders.push_back(std::move(text));
}

} // namespace

bool gf_scanAddonAirports(std::vector<std::string>& folders)
{
    lf_removePreviousScanLog();
    // Before the walk, so that the entries the walk writes there stay.
    if (std::filesystem::exists(tbloFolder))
        std::filesystem::remove_all(tbloFolder);
    tbloEntryCount = 0;
    {
        std::lock_guard lock(scanMessagesMutex);
        if (scanMessages.capacity() < scanMessagesRoom)
            scanMessages.reserve(scanMessagesRoom);
    }
    if (msfs2020Par.value)
        lf_appendFolder(folders, gf_installSubPath(officialFolderName));
    lf_appendFolder(folders, gf_installSubPath(communityFolderName));
    // Set ahead of the walk, so that the walk can take it back; the handler below clears it when a
    // folder throws, and the exception still reaches the caller.
    addonScanWalkComplete = true;
    try {
        for (const std::string& folder : folders)
            lf_scanAddonFolder(folder);
    } catch (...) {
        addonScanWalkComplete = false;
        throw;
    }

    {
        // Writing and clearing share one lock, so a message cannot slip in between and be cleared
        // unwritten.
        std::lock_guard lock(scanMessagesMutex);
        gf_writeLineVector(scanMessages, airportsScanLogFile);
        scanMessages.clear();
    }
    gf_log(gf_pathText(airportsScanLogFile) + " written");
    gf_clearMessage();

    lf_prepareTbloFolder();
    if (addonAirportsFound)
        gf_log("Airports scan successful");
    return addonAirportsFound;
}

} // namespace apv
