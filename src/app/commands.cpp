/*
 * Carries out the clicks on the main window's buttons and check boxes. lf_onCommand takes the
 * control id from the message, and lf_runCommand tries it against one control after another until
 * one matches, then does what that control needs. Work that belongs to the main loop's thread is
 * not done here but raised as a request flag. Changes that need a new run store their settings
 * first and then ask for a restart through lf_requestExit.
 */
#include "app/commands.h"

#include "shell/main_window.h"
#include "app/request_flags.h"
#include "shell/run_state.h"
#include "app/settings_controls.h"
#include "shell/status_line.h"
#include "app/text_boxes.h"
#include "app/time_shift.h"
#include "shell/window_values.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "liveries/livery_state.h"
#include "parking/park_airports.h"
#include "platform/window/controls.h"
#include "simlink/link_thread.h"

#include <fmt/format.h>

#include <filesystem>

namespace apv {

// The exits asked for in this file go through this pointer, so pointing it at another function
// redirects them without touching the handlers.
ExitRequester exitRequester = gf_exit;

void lf_requestExit(ExitReason reason, int seconds) { exitRequester(reason, seconds); }

namespace {

// As used below, true means that the id was this setting's and the click is dealt with; false lets
// the search go on to the next control.
bool lf_toggle(HWND window, unsigned id, BoolUIParameter& setting)
{
    return gf_toggleBoolParameter(window, id, setting);
}

// The message of a check box by its new state; empty clears the line.
void lf_showOrClear(bool on, const char* whenOn, const char* whenOff)
{
    const char* text = on ? whenOn : whenOff;
    if (text == nullptr)
        gf_clearMessage();
    else
        gf_showMessage(text, false);
}

// Switching on hands the range to the automatic choice and locks the manual box. Switching off
// brings back the manual range that was kept when it was switched on.
void lf_autoRangeToggled()
{
    const bool on = autoRangePar.value;
    apfParametersChanged = true;
    lateralRangePar.enable(!on);
    autoRangeAboveHeightPar.enable(on);
    if (on) {
        // Must be kept before the request is raised, because the automatic choice overwrites
        // lateralRangePar.
        savedLateralRange = lateralRangePar.value.load();
        // The range reads the user position and the park airports of the
        // main loop's thread: it runs there.
        gf_raiseRequest(autoRangeRequested);
        return;
    }
    const int saved = savedLateralRange;
    // Cleared by hand, as no automatic choice runs any more that would update it.
    autoRangeAtAirport = false;
    lateralRangePar.value = lateralRangePar.bounded(saved);
    rangeNm = static_cast<double>(saved);
    rangeMeters = gf_rangeMetersFor(saved);
    gf_showIntValue(lateralRangePar);
    gf_clearMessage();
}

// Makes the next run start afresh for the other simulator: the record of scanned liveries is
// removed, both scans are switched on and the install path is emptied before the restart is
// requested.
void lf_simulatorSwitched()
{
    const bool to2020 = msfs2020Par.value;
    try {
        // The existence test reports through ec and does not throw, so a failure there merely
        // skips the removal; remove itself throws, which gives the catch its text.
        std::error_code ec;
        if (std::filesystem::exists(liveriesScannedFile, ec))
            std::filesystem::remove(liveriesScannedFile);
    } catch (const std::filesystem::filesystem_error& e) {
        // Names "remove" and the file; the switch goes on, the next start scans anew.
        gf_showError(e.what());
    }
    // The indexes stay: aircraft of the ending run still hold views into
    // them, and the next build empties them first.
    liveryIndexesBuilt = false;
    // Saved as well as set, since this run is about to end and the scans are meant for the next
    // one. showCheck brings the box into line with a value that no click has changed.
    scanAirportsPar.value = true;
    scanAirportsPar.save();
    scanAirportsPar.showCheck();
    scanLiveriesPar.value = true;
    scanLiveriesPar.save();
    scanLiveriesPar.showCheck();
    gf_showMessage(fmt::format("Switching Simulator to {}", to2020 ? "MSFS 2020" : "MSFS 2024"), true);
    allInstallPathPar.assign("");
    lf_clearEditText(allInstallPathPar.controlId);
    if (!to2020)
        mySimaddon24VersionPar.set("");
    // Comes last, when the settings for the next run have been changed.
    lf_requestExit(ExitReason::RESTART_IPP, 3);
}

// A scan asked for while the run waits for the simulator restarts now;
// otherwise it is done at the next start.
void lf_scanToggled(const BoolUIParameter& setting, const char* what, const char* changes)
{
    // Switching a scan off needs no restart; only the old message is cleared.
    if (!setting.value) {
        gf_clearMessage();
    } else if (waitingForSimulator) {
        // Compares addresses, as both scan settings share this function and only the livery scan
        // has indexes to mark as outdated.
        if (&setting == &scanLiveriesPar)
            liveryIndexesBuilt = false;
        gf_showMessage(fmt::format("Your {} will be scanned", what), true);
        lf_requestExit(ExitReason::RESTART_IPP, 2);
    } else {
        gf_showMessage(fmt::format("Your {} will be scanned at the next start of {}, recommended after you "
                                   "have add/removed {}",
                                   what, "APVA", changes),
                       false);
    }
    gf_invalidateRegion(settingsPanel);
}

// The check boxes that only show or clear a text by their new state.
struct NoticeBox {
    // Points at the live setting, so lf_runCommand can toggle it and then read its new state
    // through the same row.
    BoolUIParameter* setting;
    const char* whenOn;    // null: clear
    const char* whenOff;   // null: clear
};

// A box that needs nothing beyond a message takes just a row here. For example, switching
// collisionUserGndPar off shows its warning, and switching it on clears the line.
const NoticeBox noticeBoxes[] = {
    {&ligAutomaticPar, nullptr, "The liveries defined by your lfolder parameters will be scanned"},
    {&ligPrioritizePar, "Liveries in lower lfolders that are already available will be skipped", nullptr},
    {&collisionLiveParkedGndPar, nullptr,
     "Be aware, no collision avoidance with live aircraft vs parked static on the ground"},
    {&collisionUserGndPar, nullptr, "Be aware, no collision avoidance with user aircraft on the ground"},
    {&collisionUserAirPar, nullptr, "Be aware, no collision avoidance with user aircraft in the air"},
    {&suppressStubPar, "Exclude FSLTL-liveries titles ending with _STUB from scan", nullptr},
    {&guidChangesPar, nullptr,
     "Be aware, no more livery updates: you miss correct data for Learn, LittleNavMap, etc.."},
};

// Each branch returns once its control has matched, so one click changes one setting. An id that
// matches nothing falls through to the end without effect.
void lf_runCommand(HWND window, unsigned id)
{
    if (id == unblockButton.controlId) {
        if (blockCallsignPar.empty())
            gf_showMessage("Nothing to block or unblock...", false);
        else
            lf_unblockCallsign();
        return;
    }
    if (id == rereadButton.controlId) {
        gf_raiseRequest(reReadRequested);
        // Disabled along with the destination box once the request is raised, so the user cannot
        // ask again while it is pending. Nothing in this function enables them again.
        rereadButton.enable(false);
        destinationPar.enable(false);
        return;
    }
    if (id == flushStaticButton.controlId) {
        gf_showMessage("All static parked aircraft will be removed ...", false);
        gf_raiseRequest(flushStaticRequested);
        flushStaticButton.enable(false);
        return;
    }
    // The flag is flipped with a compare-exchange loop: if another thread changes it in between,
    // the exchange fails, reloads the value and tries again, so that change is not overwritten
    // unseen.
    if (lf_toggle(window, id, rtParkTrafficOnlyPar)) {
        gf_enableParkingControls();
        apfParametersChanged = true;
        // A toggle since the last plan: toggled twice is no change.
        for (bool was = parkTrafficOnlyChanged.load(); !parkTrafficOnlyChanged.compare_exchange_weak(was, !was);) {
        }
        lf_announceResponse();
        gf_invalidateRegion(parkingBand);
        return;
    }
    if (lf_toggle(window, id, keepSimTimePar))
        return;
    if (lf_toggle(window, id, simTimePar)) {
        lf_simTimeToggled();
        return;
    }
    if (lf_toggle(window, id, navLightsWhileParkedPar)) {
        // The aircraft belong to the main loop's thread: it sends the lights.
        gf_raiseRequest(navLightsChangeRequested);
        return;
    }
    if (lf_toggle(window, id, autoRangePar)) {
        lf_autoRangeToggled();
        return;
    }
    if (lf_toggle(window, id, msfs2020Par)) {
        lf_simulatorSwitched();
        return;
    }
    if (lf_toggle(window, id, callsignObjectIdsPar))
        return;
    if (lf_toggle(window, id, scanLiveriesPar)) {
        lf_scanToggled(scanLiveriesPar, "liveries", "AI aircraft models/liveries");
        return;
    }
    if (lf_toggle(window, id, scanAirportsPar)) {
        lf_scanToggled(scanAirportsPar, "airports", "airports");
        return;
    }
    // Tries the rows in turn; the message is chosen after the toggle and therefore follows the new
    // state.
    for (const NoticeBox& box : noticeBoxes) {
        if (lf_toggle(window, id, *box.setting)) {
            lf_showOrClear(box.setting->value, box.whenOn, box.whenOff);
            return;
        }
    }
    // The || stops at the first box that matches, so the remaining settings are not tried.
    if (lf_toggle(window, id, parkSoftPar) || lf_toggle(window, id, parkFakePar) || lf_toggle(window, id, weekPar)) {
        lf_announceResponse();
        return;
    }
    if (lf_toggle(window, id, initialLoadOnlyPar)) {
        lf_showOrClear(initialLoadOnlyPar.value,
                       "Initial Load Only: static parked aircraft are generated once, no renewal every 20 minutes",
                       nullptr);
        gf_invalidateRegion(settingsPanel);
        // Unlike the parking-only box above, this one marks the parameters as changed only while
        // apfLoaded is set.
        if (apfLoaded)
            apfParametersChanged = true;
        return;
    }
    if (lf_toggle(window, id, logPar) || lf_toggle(window, id, lightAircraftPar) ||
        lf_toggle(window, id, helicoptersPar) || lf_toggle(window, id, highPerfAircraftPar))
        return;
    if (lf_toggle(window, id, alwaysOnTopPar)) {
        if (alwaysOnTopPar.value)
            gf_showMessage(fmt::format("{}'s window will remain visible", "APVA"), false);
        else
            gf_clearMessage();
        gf_setTopMost(window, alwaysOnTopPar.value);
        return;
    }
    if (lf_toggle(window, id, straightPbsOnlyPar))
        return;
    if (lf_toggle(window, id, learnSoftPar)) {
        if (apfLoaded)
            apfParametersChanged = true;
        return;
    }
}

} // namespace

void lf_onCommand(HWND window, WPARAM wParam)
{
    // The low 16 bits of a WM_COMMAND's wParam are the control id; the notification code in the
    // high bits is not looked at.
    lf_runCommand(window, static_cast<unsigned>(wParam & 0xFFFFU));
    // Repainted after every command, even one that matched no control, so a branch need not do it
    // for its own check box.
    gf_invalidateRegion(settingsPanel);
}

} // namespace apv
