/*
 * Creates the settings controls and turns what is typed into setting values. The procedure of a
 * number box passes everything but Enter on to the box's saved procedure. On Enter, procesTbInt or
 * procesTbFloat reads the text, bounds and stores the value and shows it again, and a true result
 * starts that setting's follow-up. Work on aircraft or parking is only requested here by flags,
 * which the main loop serves. Settings that affect the parking go through lf_announceResponse,
 * which also tells the user when to expect the change.
 */
#include "app/settings_controls.h"

#include "shell/setting_values.h"

#include "shell/main_window.h"
#include "app/request_flags.h"
#include "shell/run_state.h"
#include "shell/status_line.h"
#include "app/text_boxes.h"
#include "app/time_shift.h"
#include "app/window_proc.h"
#include "shell/window_values.h"
#include "foundation/int_parse.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "foundation/utf16.h"
#include "parking/park_airports.h"
#include "platform/window/controls.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace apv {

namespace {

// One procedure per box: each hands its own setting to the shared body.
template <NumberUIParameter& setting>
LRESULT lf_editSubclassProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window procedure has no argument for the setting, so it is bound at compile time and each
    // box gets a function of its own.
    return lf_intEditEnter(setting, box, message, wParam, lParam);
}

template <StringUIParameter& setting>
LRESULT lf_textSubclassProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    return lf_textEditEnter(setting, box, message, wParam, lParam);
}

// std::stof's reading: leading white space, an optional sign, then the
// longest number; nothing of it is an error, so is a result out of range.
float lf_stof(const std::string& text)
{
    // Empty text and text of white space alone both find nothing and are refused.
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos)
        throw std::invalid_argument("stof");
    // std::from_chars takes a minus but no plus, so the plus is skipped by hand. Without the
    // second test "+-5" would then be read as -5.
    if (text[i] == '+') {
        ++i;
        if (i < text.size() && text[i] == '-')
            throw std::invalid_argument("stof");
    }
    float value = 0.0F;
    // The end of the number is not checked, so "2.5h" reads as 2.5. The decimal sign is the point
    // whatever the locale, so "2,5" reads as 2.
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec == std::errc::invalid_argument)
        throw std::invalid_argument("stof");
    if (ec == std::errc::result_out_of_range)
        throw std::out_of_range("stof");
    // A not-a-number could not be stored in half hours.
    if (value != value)
        throw std::invalid_argument("stof: not a number");
    return value;
}

// Compares addresses, not values: the question is which setting this is, and two settings may hold
// the same number.
bool lf_isTimeShiftPart(const NumberUIParameter& setting)
{
    return &setting == &timeShiftDaysPar || &setting == &timeShiftHoursPar || &setting == &timeShiftMinsPar;
}

int lf_typedTimeShift()
{
    // In minutes: 1 day, 2 hours and 30 minutes give 1440 + 120 + 30 = 1590.
    return timeShiftDaysPar.value * 1440 + timeShiftHoursPar.value * 60 + timeShiftMinsPar.value;
}

} // namespace

// Each edit box is created with the procedure bound to its own setting. The pairing must be kept
// when a line is copied, or Enter in one box would read and change another. maxFitFlPar has a
// procedure of its own because it is typed as a decimal number.
void lf_createControls(HWND window, LPARAM)
{
    HINSTANCE instance = nullptr;
    msfs2020Par.createCheckBox(window, instance, 5);
    allInstallPathPar.createEditBox(window, instance, 111, 1200, lf_textSubclassProc<allInstallPathPar>);
    scanLiveriesPar.createCheckBox(window, instance, 5);
    ligAutomaticPar.createCheckBox(window, instance, 217);
    ligPrioritizePar.createCheckBox(window, instance, 323);
    suppressStubPar.createCheckBox(window, instance, 430);
    logPar.createCheckBox(window, instance, 652);
    alwaysOnTopPar.createCheckBox(window, instance, 748);
    scanAirportsPar.createCheckBox(window, instance, 5);
    navLightsWhileParkedPar.createCheckBox(window, instance, 652);
    learnSoftPar.createCheckBox(window, instance, 748);
    matchingDepthPar.createEditBox(window, instance, 217, 24, lf_editSubclassProc<matchingDepthPar>);
    lightAircraftPar.createCheckBox(window, instance, 323);
    helicoptersPar.createCheckBox(window, instance, 430);
    highPerfAircraftPar.createCheckBox(window, instance, 536);
    guidChangesPar.createCheckBox(window, instance, 748);
    lateralRangePar.createEditBox(window, instance, 217, 34, lf_editSubclassProc<lateralRangePar>);
    autoRangePar.createCheckBox(window, instance, 323);
    autoRangeAboveHeightPar.createEditBox(window, instance, 455, 50, lf_editSubclassProc<autoRangeAboveHeightPar>);
    callsignObjectIdsPar.createCheckBox(window, instance, 652);
    timeShiftDaysPar.createEditBox(window, instance, 748, 30, lf_editSubclassProc<timeShiftDaysPar>);
    collisionUserGndPar.createCheckBox(window, instance, 217);
    collisionUserAirPar.createCheckBox(window, instance, 323);
    collisionLiveParkedGndPar.createCheckBox(window, instance, 430);
    simTimePar.createCheckBox(window, instance, 652);
    timeShiftHoursPar.createEditBox(window, instance, 748, 30, lf_editSubclassProc<timeShiftHoursPar>);
    blockCallsignPar.createEditBox(window, instance, 217, 100, lf_textSubclassProc<blockCallsignPar>);
    unblockButton.create(window, instance, 323, 70);
    callsign2ObjectIdPar.createEditBox(window, instance, 460, 95, lf_textSubclassProc<callsign2ObjectIdPar>);
    keepSimTimePar.createCheckBox(window, instance, 652);
    timeShiftMinsPar.createEditBox(window, instance, 748, 30, lf_editSubclassProc<timeShiftMinsPar>);
    customMaxParkPar.createEditBox(window, instance, 353, 34, lf_editSubclassProc<customMaxParkPar>);
    maxLivePar.createEditBox(window, instance, 601, 34, lf_editSubclassProc<maxLivePar>);
    destinationPar.createEditBox(window, instance, 217, 50, lf_textSubclassProc<destinationPar>);
    airportRangePar.createEditBox(window, instance, 353, 34, lf_editSubclassProc<airportRangePar>);
    airportHeightPar.createEditBox(window, instance, 566, 50, lf_editSubclassProc<airportHeightPar>);
    straightPbsOnlyPar.createCheckBox(window, instance, 652);
    parkFakePar.createCheckBox(window, instance, 5);
    weekPar.createCheckBox(window, instance, 71);
    parkSoftPar.createCheckBox(window, instance, 151);
    parkingPercentagePar.createEditBox(window, instance, 323, 34, lf_editSubclassProc<parkingPercentagePar>);
    initialLoadOnlyPar.createCheckBox(window, instance, 430);
    maxFitFlPar.createEditBox(window, instance, 566, 24, lf_floatEditSubclassProc);
    rtParkTrafficOnlyPar.createCheckBox(window, instance, 642);
    rereadButton.create(window, instance, 758, 90);
    flushStaticButton.create(window, instance, 758, 90);
    gf_invalidateRect(window, &settingsPanel, true);
}

LRESULT lf_intEditEnter(NumberUIParameter& setting, HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    // 13 is the carriage return that Enter sends as WM_CHAR. All other messages must reach the
    // saved procedure, or the box could neither paint nor take text.
    if (message != WM_CHAR || wParam != 13)
        return gf_callWindowProc(setting.savedProc, box, message, wParam, lParam);
    gf_clearMessage();
    if (&setting == &customMaxParkPar || &setting == &parkingPercentagePar) {
        // When a recompute is due, its announcement follows the "The new ..." message that
        // procesTbInt has just shown.
        if (procesTbInt(setting))
            lf_announceResponse();
    } else if (&setting == &lateralRangePar) {
        if (procesTbInt(setting)) {
            apfParametersChanged = true;
            // The range is kept in two units, which have to change together. Both come from the
            // stored value, which may differ from the typed number after bounding.
            rangeNm = static_cast<double>(setting.value);
            rangeMeters = gf_rangeMetersFor(setting.value);
        }
    } else if (&setting == &maxLivePar) {
        if (procesTbInt(setting)) {
            // With a park airport loaded, the limit counts as a change of that airport's settings;
            // without one it becomes the limit for the start.
            if (apfLoaded)
                apfParametersChanged = true;
            else
                maxLiveAtStart = setting.value;
            // The live aircraft belong to the main loop: it trims them.
            gf_raiseRequest(trimToMaxLiveRequested);
        }
    } else if (&setting == &matchingDepthPar) {
        // Read first, because procesTbInt overwrites the value. Going from 2 to 3 raises the
        // request; going from 3 to 2 does not, since a smaller depth cannot help the types left
        // without a livery.
        const int before = setting.value;
        if (procesTbInt(setting) && setting.value > before)
            gf_raiseRequest(matchingDepthRaised);
    } else if (lf_isTimeShiftPart(setting)) {
        // Each of the three boxes holds only a part, so the whole shift is worked out again from
        // all of them. It is not quiet, so the aircraft of the old time are removed.
        if (procesTbInt(setting))
            lf_setTimeShift(lf_typedTimeShift(), false);
    } else {
        procesTbInt(setting);
    }
    // Enter is used up here. Passed on, it would make a single-line edit box beep.
    return 0;
}

LRESULT lf_floatEditSubclassProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CHAR || wParam != 13)
        return gf_callWindowProc(maxFitFlPar.savedProc, box, message, wParam, lParam);
    gf_clearMessage();
    // The test for a loaded airport comes first, so without one the text is not even read and the
    // value stays.
    if (apfLoaded && procesTbFloat(maxFitFlPar))
        lf_announceResponse();
    return 0;
}

bool procesTbInt(NumberUIParameter& setting)
{
    const std::optional<std::string> typed = lf_readBoxText(setting.controlId, 511);
    // When the box cannot be read, it gets the stored value back and the caller sees no change.
    if (!typed) {
        gf_showIntValue(setting);
        return false;
    }
    const std::string& text = *typed;
    bool result = false;
    try {
        // These settings are not saved when a number is typed, so it holds only for the present
        // run.
        const bool kept = &setting == &parkingPercentagePar || lf_isTimeShiftPart(setting);
        if (text.empty()) {
            // An empty percentage box means 0; other boxes go back to their default. Both count as
            // a change, even if the value was the same before.
            if (&setting == &parkingPercentagePar) {
                setting.value = 0;
            } else {
                setting.set(setting.defaultValue);
            }
            result = true;
        } else {
            int number = 0;
            bool parsed = true;
            try {
                // Only text that is no number is reported to the user. Another std::exception goes
                // to the outer handler, which logs it and leaves the old value in place.
                number = gf_stoi(text);
            } catch (const std::invalid_argument&) {
                parsed = false;
            }
            if (!parsed) {
                gf_showMessage(fmt::format("invalid input: {}", text), true);
            } else if (number == setting.value) {
                gf_showMessage(fmt::format("Same {} value {}, no changes made", setting.key, number), true);
            } else {
                // Bounded before it is saved, so a number out of range never reaches the stored
                // settings.
                setting.value = setting.bounded(number);
                if (!kept)
                    setting.save();
                result = true;
            }
        }
        if (result)
            gf_showMessage(fmt::format("The new {} is {}", setting.key, setting.value.load()), false);
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("procesTbInt exception {}, h={} ", e.what(), text));
    }
    // Runs after success and failure alike, so the box ends up with the value in force instead of
    // a rejected or unbounded entry.
    gf_showIntValue(setting);
    return result;
}

bool procesTbFloat(FloatUIParameter& setting)
{
    const std::optional<std::string> typed = lf_readBoxText(setting.controlId, 511);
    if (!typed) {
        gf_showFloatValue(setting);
        return false;
    }
    const std::string& text = *typed;
    bool result = false;
    try {
        if (text.empty()) {
            // The hours and the step in maxFitPar describe one setting, so both go back to their
            // defaults together.
            setting.value = setting.bounded(setting.defaultValue);
            maxFitPar.set(maxFitPar.defaultValue);
            result = true;
        } else {
            const float number = lf_stof(text);
            if (number == setting.value) {
                gf_showMessage(fmt::format("Same {} value {}, no changes made", setting.key, number), true);
            } else {
                // Bounded before the conversion, so that the step is worked out from hours within
                // the range.
                const float hours = setting.bounded(number);
                // Stored in half hours: 0.5 h is step 0, 24 h step 47.
                maxFitPar.set(static_cast<int>(std::lround(2.0F * hours)) - 1);
                // The hours are read back from the step, so the box shows what is really used: 3.3
                // h doubles to 6.6, rounds to 7, is stored as step 6 and comes back as 3.5 h.
                setting.value = setting.bounded(static_cast<float>(maxFitPar.value) * 0.5F + 0.5F);
                result = true;
            }
        }
        if (result)
            gf_showMessage(fmt::format("The new {} is {:.1F}", setting.key, setting.value.load()), false);
    } catch (const std::exception& e) {
        // Text that lf_stof refuses ends here: it is logged, the old value is shown again and the
        // result stays false.
        gf_log(fmt::format("procesTbFloat exception {}, h={} ", e.what(), text));
    }
    gf_showFloatValue(setting);
    return result;
}

void lf_announceResponse()
{
    if (!apfLoaded)
        return;
    // Set before the test below, so the change counts for the airport's saved settings even when
    // no recompute follows.
    apfParametersChanged = true;
    // With INITIAL_LOAD_ONLY on, the parking is not recomputed after a change, so no response is
    // promised and the caller's message goes too.
    if (initialLoadOnlyPar.value) {
        gf_clearMessage();
        return;
    }
    const int n = flightSeconds;
    // Counts to the next multiple of 15: second 50 gives 60 - 50 = 10, and second 45 gives 15, so
    // the result is 1 to 15 and never 0. That step begins the recompute; the parking itself
    // follows one step later.
    const int seconds = 15 * (n / 15 + 1) - n;
    gf_showMessage(fmt::format("{} will respond in {} second{} ...", "APVA", seconds, gf_pluralS(seconds)), false);
    gf_raiseRequest(parkingRecomputeRequested);
}

void lf_enableControlsAfterStart()
{
    rtParkTrafficOnlyPar.enable(true);
    gf_enableParkingControls();
    customMaxParkPar.enable(true);

    // A typed percentage is not saved, so each start begins at 30. The value is assigned directly
    // and the box has to be refreshed by hand.
    parkingPercentagePar.value = 30;
    gf_showIntValue(parkingPercentagePar);

    autoRangePar.enable(true);
    // The range can be typed only while AUTO_RANGE is off, and the height box further down only
    // while it is on.
    lateralRangePar.enable(!autoRangePar.value);
    collisionUserAirPar.enable(true);
    collisionLiveParkedGndPar.enable(true);
    guidChangesPar.enable(true);
    learnSoftPar.enable(false);
    blockCallsignPar.enable(true);
    autoRangeAboveHeightPar.enable(autoRangePar.value);
    maxLivePar.enable(true);
    // Unblocking makes sense only while a callsign is blocked.
    unblockButton.enable(!blockCallsignPar.empty());
    callsign2ObjectIdPar.enable(false);
    keepSimTimePar.enable(true);

    // The simulator's time wins over typed parts. Parts that all stand at their defaults mean no
    // shift, so the boxes are blanked; otherwise the stored shift is applied quietly, which
    // removes no aircraft.
    if (simTimePar.value) {
        lf_simTimeToggled();
    } else if (timeShiftDaysPar.value == timeShiftDaysPar.defaultValue &&
               timeShiftHoursPar.value == timeShiftHoursPar.defaultValue &&
               timeShiftMinsPar.value == timeShiftMinsPar.defaultValue) {
        lf_clearEditText(timeShiftDaysPar.controlId);
        lf_clearEditText(timeShiftHoursPar.controlId);
        lf_clearEditText(timeShiftMinsPar.controlId);
    } else {
        lf_setTimeShift(lf_typedTimeShift(), true);
    }

    timeShiftDaysPar.enable(true);
    timeShiftHoursPar.enable(true);
    timeShiftMinsPar.enable(true);
    simTimePar.enable(true);
    keepSimTimePar.enable(true);
}

// Disabling also clears timeShiftEnabled and repaints, while enabling leaves that mark as it is.
void lf_enableTimeShiftControls(bool enable)
{
    timeShiftDaysPar.enable(enable);
    timeShiftHoursPar.enable(enable);
    timeShiftMinsPar.enable(enable);
    simTimePar.enable(enable);
    keepSimTimePar.enable(enable);
    if (!enable) {
        mainWindow.timeShiftEnabled = false;
        gf_invalidateRegion(headerBand);
        // The greyed captions are painted in the settings panel.
        gf_invalidateRegion(settingsPanel);
    }
}

} // namespace apv
