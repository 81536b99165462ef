// What each check box and button does when it is clicked, and the window
// procedure's start and end messages.
#include "app/controls_fixture.h"
#include "shell/run_state.h"
#include "shell/status_line.h"
#include "shell/window_values.h"
#include "foundation/paths.h"
#include "liveries/livery_state.h"
#include "parking/park_airports.h"
#include "simlink/link_thread.h"

#include <filesystem>

namespace apv::test {
namespace {

using CommandsTest = ControlsTest;

// One click on one check box. The expected text has three meanings: a notice, an empty line when
// the click clears it, or "before" when the click must leave the line alone.
struct NoticeCase {
    const char* name;
    BoolUIParameter* setting;
    bool start;
    std::string shown;   // after the click; empty: the line is cleared
};

class NoticeTest : public ControlsTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeTest, ToggleSavesAndTellsWhatTheNewStateMeans)
{
    const NoticeCase& c = GetParam();
    c.setting->value = c.start;
    // Brings the box in line with the value just written. The click flips both, and the test
    // expects them to agree afterwards.
    c.setting->showCheck();
    // Puts a known text on the line, so that a click that clears it can be told from one that
    // never touches it.
    gf_showMessage("before", false);
    click(*c.setting);
    EXPECT_EQ(c.setting->value, !c.start);
    EXPECT_EQ(checked(*c.setting), !c.start);
    EXPECT_EQ(stored(c.setting->key), c.start ? "false" : "true");
    EXPECT_EQ(message(), c.shown);
    EXPECT_TRUE(exitCalls().empty());
}

// Most boxes with a notice speak in one direction and clear the line in the other, so both
// directions are listed for several of them. The boxes from "log" on say nothing and must keep
// "before". The names become part of the test names, where googletest takes no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    CheckBoxes, NoticeTest,
    ::testing::Values(
        NoticeCase{"ligAutomaticOff", &ligAutomaticPar, true,
                   "The liveries defined by your lfolder parameters will be scanned"},
        NoticeCase{"ligAutomaticOn", &ligAutomaticPar, false, ""},
        NoticeCase{"ligPrioritizeOn", &ligPrioritizePar, false,
                   "Liveries in lower lfolders that are already available will be skipped"},
        NoticeCase{"ligPrioritizeOff", &ligPrioritizePar, true, ""},
        NoticeCase{"liveParkedOff", &collisionLiveParkedGndPar, true,
                   "Be aware, no collision avoidance with live aircraft vs parked static on the ground"},
        NoticeCase{"userGroundOff", &collisionUserGndPar, true,
                   "Be aware, no collision avoidance with user aircraft on the ground"},
        NoticeCase{"userAirOff", &collisionUserAirPar, true,
                   "Be aware, no collision avoidance with user aircraft in the air"},
        NoticeCase{"userAirOn", &collisionUserAirPar, false, ""},
        NoticeCase{"stubOn", &suppressStubPar, false, "Exclude FSLTL-liveries titles ending with _STUB from scan"},
        NoticeCase{"guidOff", &guidChangesPar, true,
                   "Be aware, no more livery updates: you miss correct data for Learn, LittleNavMap, etc.."},
        NoticeCase{"initialLoadOnlyOn", &initialLoadOnlyPar, false,
                   "Initial Load Only: static parked aircraft are generated once, no renewal every 20 minutes"},
        NoticeCase{"alwaysOnTopOn", &alwaysOnTopPar, false, "APVA's window will remain visible"},
        NoticeCase{"alwaysOnTopOff", &alwaysOnTopPar, true, ""},
        NoticeCase{"log", &logPar, true, "before"}, NoticeCase{"helicopters", &helicoptersPar, true, "before"},
        NoticeCase{"straightPushBacks", &straightPbsOnlyPar, false, "before"},
        NoticeCase{"learnSoft", &learnSoftPar, true, "before"},
        NoticeCase{"keepSimTime", &keepSimTimePar, false, "before"},
        NoticeCase{"objectIds", &callsignObjectIdsPar, false, "before"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, AlwaysOnTopSwitchesTheWindowAtOnce)
{
    click(alwaysOnTopPar);
    EXPECT_TRUE(gf_isTopMost(window));
    click(alwaysOnTopPar);
    EXPECT_FALSE(gf_isTopMost(window));
}

// A scan box switched on, either while the program still waits for the simulator or after it was
// connected. An empty restart means that no exit may be requested.
struct ScanCase {
    const char* name;
    BoolUIParameter* setting;
    bool waiting;
    std::optional<ExitCall> restart;
    std::string shown;
    bool indexesOutdated;
};

class ScanTest : public ControlsTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTest, RestartsOnlyBeforeTheSimulatorWasConnected)
{
    const ScanCase& c = GetParam();
    // Starts as built, so that the check at the end can see whether the click marked the indexes
    // as outdated.
    liveryIndexesBuilt = true;
    c.setting->value = false;
    c.setting->showCheck();
    waitingForSimulator = c.waiting;
    click(*c.setting);
    EXPECT_TRUE(c.setting->value);
    EXPECT_EQ(message(), c.shown);
    // Ties the log to the restart: the text must be in the log when a restart follows and must be
    // absent when the scan is merely put off to the next start.
    EXPECT_EQ(logged(c.shown), c.restart.has_value()) << "only the restart's text is logged";
    if (c.restart) {
        EXPECT_EQ(exitCalls(), std::vector<ExitCall>{*c.restart});
    } else {
        EXPECT_TRUE(exitCalls().empty());
    }
    EXPECT_EQ(liveryIndexesBuilt, !c.indexesOutdated) << "a new start builds the indexes again";
}

const std::string liveriesLater = "Your liveries will be scanned at the next start of APVA, recommended after you have "
                                  "add/removed AI aircraft models/liveries";
const std::string airportsLater =
    "Your airports will be scanned at the next start of APVA, recommended after you have add/removed airports";

// Before the connection either scan asks for a restart in 2 seconds; afterwards it only announces
// the scan for the next start. The livery indexes become outdated in just one of the four cases, a
// livery scan that restarts at once, since an airport scan does not concern them and a postponed
// scan leaves the present run working with them.
INSTANTIATE_TEST_SUITE_P(
    Scans, ScanTest,
    ::testing::Values(ScanCase{"liveriesWaiting", &scanLiveriesPar, true, ExitCall{ExitReason::RESTART_IPP, 2},
                               "Your liveries will be scanned", true},
                      ScanCase{"liveriesConnected", &scanLiveriesPar, false, std::nullopt, liveriesLater, false},
                      ScanCase{"airportsWaiting", &scanAirportsPar, true, ExitCall{ExitReason::RESTART_IPP, 2},
                               "Your airports will be scanned", false},
                      ScanCase{"airportsConnected", &scanAirportsPar, false, std::nullopt, airportsLater, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, ScanSwitchedOffOnlyClears)
{
    gf_showMessage("before", false);
    click(scanLiveriesPar);
    EXPECT_FALSE(scanLiveriesPar.value);
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(exitCalls().empty());
}

// The start value is that of the MSFS 2020 setting before the click, so true means a switch to
// 2024. The version is what the parameters file must hold afterwards: an empty string is a stored
// empty value, while nullopt means that no entry was written.
struct EditionCase {
    bool start;
    std::string shown;
    std::optional<std::string> simaddonVersion;
};

class EditionTest : public ControlsTest, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(EditionTest, SwitchingTheSimulatorRestartsWithBothScansAndNoPath)
{
    const EditionCase& c = GetParam();
    msfs2020Par.value = c.start;
    msfs2020Par.showCheck();
    scanAirportsPar.value = false;
    scanLiveriesPar.value = false;
    scanLiveriesPar.showCheck();
    // Set in memory without being stored. Switching to 2024 must write it out as empty, and
    // switching to 2020 must not write it at all, which is why that case expects no entry.
    mySimaddon24VersionPar.assign("1.2");
    std::filesystem::create_directories(outputFolder);
    writeFile(liveriesScannedFile, "<liveries/>");
    allInstallPathPar.assign("/sim/packages");
    // The setting and its edit box are filled separately, because the switch has to empty both; a
    // check of one would not show that the other was cleared.
    gf_setWindowText(control(allInstallPathPar), "/sim/packages");
    liveryIndexesBuilt = true;

    click(msfs2020Par);

    EXPECT_EQ(msfs2020Par.value, !c.start);
    EXPECT_FALSE(std::filesystem::exists(liveriesScannedFile));
    EXPECT_FALSE(liveryIndexesBuilt) << "marked for a new build, not emptied under the running aircraft";
    // Each scan has to be on in three places: the value, the visible box and the parameters file.
    // The file matters most, as the restarted program reads its settings anew.
    for (BoolUIParameter* scan : {&scanAirportsPar, &scanLiveriesPar}) {
        EXPECT_TRUE(scan->value);
        EXPECT_TRUE(checked(*scan));
        EXPECT_EQ(stored(scan->key), "true");
    }
    EXPECT_EQ(message(), c.shown);
    EXPECT_TRUE(logged(c.shown));
    EXPECT_EQ(allInstallPathPar.value(), "");
    EXPECT_EQ(boxText(allInstallPathPar), "");
    EXPECT_EQ(stored("MYSIMADDON24_VERSION"), c.simaddonVersion);
    // Exactly one request, with 3 seconds. The two scans are switched on as part of the switch and
    // must not add the 2 second restart that a click on their own boxes would ask for.
    EXPECT_EQ(exitCalls(), (std::vector<ExitCall>{{ExitReason::RESTART_IPP, 3}}));
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionTest,
                         ::testing::Values(EditionCase{true, "Switching Simulator to MSFS 2024", ""},
                                           EditionCase{false, "Switching Simulator to MSFS 2020", std::nullopt}));

// Here no saved scan file has been written beforehand. Having nothing to delete must neither show
// an error nor stop the restart.
TEST_F(CommandsTest, EditionSwitchWithoutASavedScanStillRestarts)
{
    click(msfs2020Par);
    EXPECT_EQ(error(), "");
    EXPECT_EQ(exitCalls().size(), 1u);
}

TEST_F(CommandsTest, ButtonsRaiseTheirRequestsAndWaitForTheMainLoop)
{
    // A click on a disabled control is refused by the driver, as the last check of this test
    // shows, so the buttons are enabled first. The destination box is enabled too, so that the
    // reread can be seen to grey it.
    for (ParameterButton* b : {&unblockButton, &rereadButton, &flushStaticButton})
        b->enable(true);
    destinationPar.enable(true);

    click(unblockButton);
    EXPECT_EQ(message(), "Nothing to block or unblock...");
    // With no callsign to act on, the click ends at the message and leaves the main loop nothing
    // to pick up.
    EXPECT_FALSE(blockListChanged);

    click(rereadButton);
    EXPECT_TRUE(gf_takeRequest(reReadRequested));
    EXPECT_FALSE(enabled(rereadButton));
    EXPECT_FALSE(enabled(destinationPar));

    click(flushStaticButton);
    EXPECT_EQ(message(), "All static parked aircraft will be removed ...");
    EXPECT_TRUE(gf_takeRequest(flushStaticRequested));
    EXPECT_FALSE(enabled(flushStaticButton));
    EXPECT_FALSE(gf_driverClick(window, flushStaticButton.controlId)) << "no second flush until it is enabled again";
}

TEST_F(CommandsTest, ParkTrafficOnlyGreysTheParkingAndTellsTheParking)
{
    apfLoaded = true;
    flightSeconds = 10;
    click(rtParkTrafficOnlyPar);
    // The flag tells whether the setting differs from the one the last plan was made with, so each
    // click flips it: true after the first, false again after the second.
    EXPECT_TRUE(parkTrafficOnlyChanged);
    EXPECT_TRUE(apfParametersChanged);
    EXPECT_FALSE(enabled(weekPar));
    EXPECT_EQ(message(), "APVA will respond in 5 seconds ...");
    EXPECT_TRUE(parkingRecomputeRequested);

    click(rtParkTrafficOnlyPar);
    EXPECT_FALSE(parkTrafficOnlyChanged) << "toggled twice since the last plan is no toggle";
    EXPECT_TRUE(enabled(weekPar));

    // Switched off after a plan made with it on: a toggle all the same.
    click(rtParkTrafficOnlyPar);
    // Plays the part of a plan just made with the setting on. The next click switches it off and
    // must raise the flag, which shows that the flag follows the toggles since the plan and not
    // the value of the setting.
    parkTrafficOnlyChanged = false;
    click(rtParkTrafficOnlyPar);
    EXPECT_FALSE(rtParkTrafficOnlyPar.value);
    EXPECT_TRUE(parkTrafficOnlyChanged);
}

TEST_F(CommandsTest, ParkingChecksAnnounceTheResponse)
{
    apfLoaded = true;
    for (BoolUIParameter* box : {&parkSoftPar, &parkFakePar, &weekPar}) {
        // Lowered before each box, otherwise the request left by the first box would let the
        // others pass.
        parkingRecomputeRequested = false;
        click(*box);
        EXPECT_TRUE(parkingRecomputeRequested) << box->key;
    }
}

TEST_F(CommandsTest, NavLightsAreLeftToTheMainLoop)
{
    click(navLightsWhileParkedPar);
    EXPECT_FALSE(navLightsWhileParkedPar.value);
    EXPECT_EQ(stored("NAV_LIGHTS_WHILE_PARKED"), "false");
    // The click stores the setting and raises a request; the lights themselves are for the main
    // loop to change.
    EXPECT_TRUE(navLightsChangeRequested);
}

TEST_F(CommandsTest, AutoRangeOffRestoresTheTypedRangeAndOnAsksForTheAutomaticOne)
{
    lf_enableControlsAfterStart();
    // The typed range and the range in use are kept apart. Switching the automatic off copies 60
    // back over the 10 and recomputes the metres as 60 * 1852 + 10000 = 121120.
    savedLateralRange = 60;
    lateralRangePar.value = 10;
    autoRangeAtAirport = true;
    click(autoRangePar);
    EXPECT_FALSE(autoRangePar.value);
    EXPECT_EQ(lateralRangePar.value, 60);
    EXPECT_DOUBLE_EQ(rangeNm, 60.0);
    EXPECT_EQ(rangeMeters, 60 * 1852 + 10000);
    EXPECT_FALSE(autoRangeAtAirport);
    EXPECT_EQ(boxText(lateralRangePar), "60");
    EXPECT_TRUE(enabled(lateralRangePar));
    EXPECT_FALSE(enabled(autoRangeAboveHeightPar));
    EXPECT_TRUE(apfParametersChanged);

    // The way back: the 35 now in use is saved as the typed range before the automatic takes over,
    // so that switching it off later can restore it. The two boxes swap, since a range can be
    // typed only while the automatic is off.
    lateralRangePar.value = 35;
    click(autoRangePar);
    EXPECT_EQ(savedLateralRange, 35);
    EXPECT_TRUE(autoRangeRequested);
    EXPECT_FALSE(enabled(lateralRangePar));
    EXPECT_TRUE(enabled(autoRangeAboveHeightPar));
}

TEST_F(CommandsTest, SimTimeTakesTheBoxesAwayAndBackEndingTheShift)
{
    lf_enableControlsAfterStart();
    // Any value other than 0, so that the reset by the first click can be seen.
    lastSimTimeSeconds = 5;
    click(simTimePar);
    EXPECT_EQ(lastSimTimeSeconds, 0);
    EXPECT_FALSE(enabled(timeShiftDaysPar));

    // On the way back the present simulator time becomes the last known one, and the 20 minute
    // shift must end: set to 0, stored as 0, and its removal requested from the main loop.
    simTimeSeconds = 1700000000;
    timeShiftMinsPar.value = 20;
    click(simTimePar);
    EXPECT_TRUE(enabled(timeShiftDaysPar));
    EXPECT_EQ(lastSimTimeSeconds, 1700000000);
    EXPECT_EQ(message(), "Time shift = 0");
    EXPECT_EQ(stored("TIME_SHIFT_MINS"), "0");
    EXPECT_TRUE(timeShiftRemovalRequested);
}

TEST_F(CommandsTest, UnknownCommandsOnlyRepaintThePanel)
{
    gf_driverPumpUntilIdle();
    // Throws away what was painted so far, so that the text found below can only come from the
    // repaint that the unknown command caused.
    gf_driverTakePaintOps();
    gf_sendMessage(window, WM_COMMAND, 1234);
    EXPECT_TRUE(exitCalls().empty());
    gf_driverPumpUntilIdle();
    const auto ops = gf_driverTakePaintOps();
    EXPECT_NE(findText(ops, "Traffic injection"), nullptr) << "the settings panel was painted";
}

// Atomic because the start-up threads count it up while the test thread reads it.
std::atomic<int> startUps{0};

TEST_F(CommandsTest, EveryStartMessageStartsANewDetachedStartUp)
{
    startUps = 0; // counted for this test alone, however often the program runs it
    startUpEntry = [] { ++startUps; };
    gf_postMessage(window, WM_APP_STARTUP);
    gf_postMessage(window, WM_APP_STARTUP);
    // The threads are detached and cannot be joined, so the test waits for the count instead, for
    // 30 seconds at most.
    gf_driverPumpUntil([] { return startUps == 2; }, std::chrono::seconds(30));
    EXPECT_EQ(startUps, 2);
    EXPECT_FALSE(startUpThread.joinable()) << "detached";
}

TEST_F(CommandsTest, EndMessageSavesThePositionClosesTheLogAndQuits)
{
    gf_postMessage(window, WM_APP_FINAL_EXIT);
    const PumpResult r = gf_driverPumpUntilIdle();
    EXPECT_EQ(r.quitCode, 0);
    EXPECT_EQ(stored("MAIN_WINDOW_X"), std::to_string(gf_getWindowRect(window).left));
    EXPECT_EQ(stored("MAIN_WINDOW_Y"), std::to_string(gf_getWindowRect(window).top));
    EXPECT_FALSE(gf_logIsOpen());
    // The last line is the time of the end, "Thu Jan 01 00:00:00 1970".
    const std::string text = logText();
    // The time has 24 characters and the line end 2, which makes 26. The check comes first because
    // the substr calls below need a text of at least that length.
    ASSERT_GE(text.size(), 26u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // The search starts at size - 3, just before the final line end, so it finds the end of the
    // line before; adding 2 steps over that "\r\n" to the start of the last line.
    const std::string last = text.substr(text.rfind("\r\n", text.size() - 3) + 2);
    EXPECT_EQ(last.size(), 26u) << last;
}

struct PositionCase {
    int saved;
    int previous;
    int kept;
};

class KeepPositionTest : public ControlsTest, public ::testing::WithParamInterface<PositionCase> {};

// A saved coordinate exactly on -30000 or 30000 is replaced by the previous one, here 412, while
// -29999 is a real position and stays. A previous value of -40000 does not come back either: the
// result is then -30000.
TEST_P(KeepPositionTest, APositionOnItsBoundGetsThePreviousOneBack)
{
    const PositionCase& c = GetParam();
    mainWindowXPar.set(c.saved);
    // Passes the present Y as its own previous value, so that whatever happens to Y leaves it
    // unchanged and the case is about X alone.
    lf_keepWindowPosition(c.previous, mainWindowYPar.value);
    EXPECT_EQ(mainWindowXPar.value, c.kept);
    EXPECT_EQ(stored("MAIN_WINDOW_X"), std::to_string(c.kept));
}

INSTANTIATE_TEST_SUITE_P(Bounds, KeepPositionTest,
                         ::testing::Values(PositionCase{-30000, 412, 412}, PositionCase{30000, 412, 412},
                                           PositionCase{-29999, 412, -29999}, PositionCase{-30000, -40000, -30000}));

} // namespace
} // namespace apv::test
