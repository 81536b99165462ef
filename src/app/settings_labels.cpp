/*
 * Draws the text labels of the settings panel and the two status rows of the parking airport. Both
 * painters keep nothing between calls: they read the current settings and the main window's values
 * and pick text and colour from them, so a changed value shows at the next repaint. In the panel,
 * grey marks text that does not apply or stands at its default, yellow marks what stands out and
 * black the rest. Horizontal positions are fixed, while a panel label takes its height from the
 * rowY of a setting and so stays level with that control.
 */
#include "shell/main_window.h"
#include "app/paint.h"
#include "shell/panel_sources.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "platform/window/controls.h"

#include <fmt/format.h>

namespace apv {

namespace {
// The argument is the condition for yellow, not necessarily the setting itself: the GUID changes
// label passes its value negated and so turns yellow when the setting is off.
Colour lf_onYellow(bool on) { return on ? colours::yellow : colours::black; }
Colour lf_blackOrGrey(bool black) { return black ? colours::black : colours::grey; }
bool lf_controlEnabled(const ControlBinding& binding) { return gf_isWindowEnabled(binding.hwnd.load()); }

// The countdown needs lf_apfLoaded, no busy static parking and 1 to 19 minutes, so both 0 and 20
// hide it. With initialLoadOnlyPar on it stays hidden, unless rtParkTrafficOnlyPar is on as well.
bool lf_countdownShown()
{
    const int minutes = mainWindow.renewalCountdown;
    return lf_apfLoaded() && !lf_staticParkingBusy() && (!initialLoadOnlyPar.value || rtParkTrafficOnlyPar.value) &&
           minutes >= 1 && minutes <= 19;
}
} // namespace

// Affects the colour of the text and not the state of a control. Callers pass whatever condition
// suits the label: the edition, a setting's own value or the enabled state of a box.
void lf_drawTextEnabled(int x, int y, const std::string& text, bool enabled)
{
    lf_drawText(x, y, text, lf_blackOrGrey(enabled));
}

// The caller supplies the plural ending, which is pasted directly after "airport": 3 with "s"
// gives "3 airports in ... folder".
std::string lf_airportsFolderText(int count, const std::string& plural, const std::string& folder)
{
    return fmt::format("{} airport{} in {} folder", count, plural, folder);
}

// The conditions that several labels share are copied once at the top, so labels that belong
// together cannot get different colours within one paint when a value changes meanwhile.
void lf_paintLabels()
{
    const bool timeShift = mainWindow.timeShiftEnabled;
    const bool msfs2020 = msfs2020Par.value;
    const bool parkOnly = rtParkTrafficOnlyPar.value;
    const bool busy = lf_staticParkingBusy();
    // One colour for the labels of the static parking settings: they turn grey while
    // rtParkTrafficOnlyPar is on.
    const Colour parking = lf_blackOrGrey(!parkOnly);

    lf_drawTextEnabled(652, timeShiftDaysPar.rowY, "Time shift:", timeShift);
    lf_drawTextEnabled(672, keepSimTimePar.rowY, "Save", timeShift);
    lf_drawTextEnabled(672, timeShiftHoursPar.rowY, "Sim Time", timeShift);
    lf_drawText(672, logPar.rowY, "Log", colours::black);
    lf_drawText(768, alwaysOnTopPar.rowY, "Stay on top", lf_onYellow(alwaysOnTopPar.value));
    lf_drawText(768, learnSoftPar.rowY, "Learn Soft", colours::black);
    lf_drawText(672, navLightsWhileParkedPar.rowY, "Nav lights", colours::black);
    lf_drawText(768, guidChangesPar.rowY, "GUID changes", lf_onYellow(!guidChangesPar.value));
    lf_drawTextEnabled(672, callsignObjectIdsPar.rowY, "objectids", msfs2020);
    lf_drawTextEnabled(788, timeShiftDaysPar.rowY, "day" + gf_pluralS(timeShiftDaysPar.value), timeShift);
    lf_drawTextEnabled(788, timeShiftHoursPar.rowY, "hour" + gf_pluralS(timeShiftHoursPar.value), timeShift);
    lf_drawTextEnabled(788, timeShiftMinsPar.rowY, "minute" + gf_pluralS(timeShiftMinsPar.value), timeShift);
    lf_drawTextEnabled(25, allInstallPathPar.rowY, "Install path:", msfs2020);
    // The row is that of the Automatic box, but the colour comes from scanLiveriesPar: yellow
    // means a scan is still due. The start-up clears that setting after a finished scan and
    // invalidates the panel, which turns the label black again.
    lf_drawText(25, ligAutomaticPar.rowY, "Scan for liveries", lf_onYellow(scanLiveriesPar.value));
    lf_drawText(237, ligAutomaticPar.rowY, "Automatic", colours::black);
    lf_drawText(343, ligAutomaticPar.rowY, "Prioritize", colours::black);
    // Grey here means switched off, not unavailable, because the colour follows the setting's
    // value. The push back label further down works the same way.
    lf_drawTextEnabled(450, suppressStubPar.rowY, "STUB", suppressStubPar.value);
    lf_drawText(25, scanAirportsPar.rowY, "Scan for addon airports", lf_onYellow(scanAirportsPar.value));
    // Read once, so that the test, the number and the plural ending agree. With no entries the
    // folder text is left out altogether.
    const int tblo = lf_tbloEntryCount();
    if (tblo > 0)
        lf_drawText(217, scanAirportsPar.rowY, lf_airportsFolderText(tblo, gf_pluralS(tblo), tbloFolder.string()),
                    colours::yellow);
    lf_drawText(5, matchingDepthPar.rowY, "Max aircraft matching depth", colours::black);
    lf_drawText(253, lightAircraftPar.rowY, "Optional:", colours::black);
    // These three follow the enabled state of their boxes instead of a setting, so they turn black
    // once lf_setRunControls in the start-up has enabled the boxes and the panel is repainted.
    lf_drawTextEnabled(343, lightAircraftPar.rowY, "Light aircraft", lf_controlEnabled(lightAircraftPar));
    lf_drawTextEnabled(450, helicoptersPar.rowY, "Helicopters", lf_controlEnabled(helicoptersPar));
    lf_drawTextEnabled(556, highPerfAircraftPar.rowY, "FighterJets", lf_controlEnabled(highPerfAircraftPar));
    lf_drawText(5, lateralRangePar.rowY, "Traffic injection", colours::black);
    lf_drawText(167, lateralRangePar.rowY, "radius:", colours::black);
    lf_drawText(260, lateralRangePar.rowY, "nm,  or", colours::black);
    lf_drawText(343, autoRangePar.rowY, "auto range", colours::black);
    lf_drawTextEnabled(430, autoRangeAboveHeightPar.rowY, "ah:", autoRangePar.value);
    lf_drawTextEnabled(510, autoRangeAboveHeightPar.rowY, "ft", autoRangePar.value);
    lf_drawText(5, blockCallsignPar.rowY, "Callsigns", colours::black);
    lf_drawText(172, blockCallsignPar.rowY, "block:", colours::black);
    lf_drawText(430, callsign2ObjectIdPar.rowY, "oid:", colours::black);
    // The text is fetched once for both the test and the drawing. It also needs a callsign in the
    // setting, so an id left from an earlier lookup disappears when the callsign is emptied.
    const std::string objectId = mainWindow.objectIdText.get();
    if (!callsign2ObjectIdPar.empty() && !objectId.empty())
        lf_drawText(561, callsign2ObjectIdPar.rowY, objectId, colours::black);
    lf_drawText(5, collisionUserGndPar.rowY, "Collision avoidance", colours::black);
    lf_drawText(237, collisionUserGndPar.rowY, "User ground", colours::black);
    lf_drawText(343, collisionUserAirPar.rowY, "User air", colours::black);
    lf_drawText(450, collisionLiveParkedGndPar.rowY, "Live X parked", colours::black);
    lf_drawText(5, customMaxParkPar.rowY, fmt::format("Airport parking{}", busy ? " active" : ""),
                lf_onYellow(busy));
    // Yellow points out a limit that differs from its default. For max live, whose default is -1,
    // a value of 50 is drawn yellow and -1 grey.
    lf_drawText(217, customMaxParkPar.rowY, "generic max park:",
                customMaxParkPar.value != customMaxParkPar.defaultValue ? colours::yellow : colours::grey);
    lf_drawText(536, maxLivePar.rowY, "max live:",
                maxLivePar.value != maxLivePar.defaultValue ? colours::yellow : colours::grey);
    lf_drawTextEnabled(672, straightPbsOnlyPar.rowY, "Straight push backs only", straightPbsOnlyPar.value);
    lf_drawText(139, destinationPar.rowY, "destination:", colours::black);
    lf_drawText(303, airportRangePar.rowY, "range:", colours::black);
    lf_drawText(393, airportRangePar.rowY, "nm", colours::black);
    lf_drawText(440, airportHeightPar.rowY, "height above gnd:", colours::black);
    lf_drawText(621, airportHeightPar.rowY, "ft", colours::black);
    if (lf_countdownShown())
        lf_drawText(5, airportRangePar.rowY, fmt::format("(next in {} min)", mainWindow.renewalCountdown.load()),
                    colours::black);
    lf_drawText(25, parkFakePar.rowY, "Fake", parking);
    lf_drawText(91, weekPar.rowY, "Week", parking);
    lf_drawText(171, parkSoftPar.rowY, "Soft", parking);
    lf_drawText(264, parkingPercentagePar.rowY, "wanted: ", parking);
    lf_drawText(363, parkingPercentagePar.rowY, "%", parking);
    // Three states: grey under rtParkTrafficOnlyPar whatever the setting says, otherwise yellow
    // when on and black when off.
    lf_drawText(450, initialLoadOnlyPar.rowY, "ILO",
                parkOnly ? colours::grey : lf_onYellow(initialLoadOnlyPar.value));
    lf_drawText(506, maxFitFlPar.rowY, "Max fit:", parking);
    lf_drawText(662, rtParkTrafficOnlyPar.rowY, "PT only", colours::black);
}

// Draws in stages: nothing without an airport code, the airport's text alone in yellow until it is
// loaded, and after that both rows in green.
void lf_paintParkingStatus()
{
    MainWindow& w = mainWindow;
    const ParkAirportView airport = lf_parkAirportView();
    if (airport.code.empty())
        return;
    const int row1 = w.parkingRowY;
    // The second row hangs on the first, so moving parkingRowY moves the whole block.
    const int row2 = row1 + 28;
    const bool loaded = w.parkAirportLoaded;
    lf_drawText(5, row1, airport.displayText, loaded ? colours::green : colours::yellow);
    if (!loaded)
        return;
    const bool parkOnly = rtParkTrafficOnlyPar.value;

    lf_drawText(85, row1,
                fmt::format(" {}, {}{}, wk={}", w.parkAirportName.get(), w.parkAirportInfo.get(),
                            w.handmadeMark ? " (h)" : "", lf_rtTrafficWeek()),
                colours::green);
    if (w.staticMark)
        lf_drawText(370, row1, "*S*", colours::green);
    if (!parkOnly)
        lf_drawText(430, row1, fmt::format("qf: {}", w.qualityFactorText.get()), colours::green);
    const std::string reserved = lf_reservedStand();
    if (!reserved.empty())
        lf_drawText(571, row1, fmt::format("reserved stand: {}", reserved),
                    w.reservedStandOk ? colours::green : colours::red);
    // The minimum width pads on the left, so 7 takes the same four places as 1234 and the text
    // keeps its length as the count grows.
    lf_drawText(748, row1, fmt::format("# updates: {:4}", w.parkingUpdates.load()), colours::green);

    lf_drawText(5, row2, fmt::format("# stands: {:3}", w.standCount.load()), colours::green);
    lf_drawText(111, row2, fmt::format("parked live: {:3}", w.parkedLiveCount.load()), colours::green);
    // Copied so that the value tested is the one printed. An average that is not above zero is
    // left out instead of being shown as 0.
    const float fitLive = w.averageFitLive;
    if (fitLive > 0)
        lf_drawText(249, row2, fmt::format("average fit: {}", gf_numberText(fitLive)), colours::green);
    // One copy decides both the static figures here and the max park text below: at 0 the parked
    // static count and its fit are omitted and "no max park live" appears instead.
    const int maxPark = w.maxPark;
    if (maxPark > 0) {
        lf_drawText(430, row2, fmt::format("parked static: {:3}", w.parkedStaticCount.load()), colours::green);
        const float fitStatic = w.averageFitStatic;
        // With weekPar on, the static average is not shown, though the static count still is.
        if (!weekPar.value && fitStatic > 0)
            lf_drawText(571, row2, fmt::format("average fit: {}", gf_numberText(fitStatic)), colours::green);
    }
    if (!parkOnly) {
        if (maxPark == 0)
            lf_drawText(708, row2, "no max park live", colours::green);
        else
            lf_drawText(708, row2, fmt::format("max park: {:3} (={} %)", maxPark, w.maxParkPercent.load()),
                        colours::green);
    }
}

} // namespace apv
