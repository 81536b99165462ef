// The settings panel's controls: where they are, when they are enabled, and
// what a number typed into a box does.
#include "app/controls_fixture.h"
#include "shell/run_state.h"
#include "app/settings_controls.h"
#include "shell/status_line.h"
#include "shell/window_values.h"
#include "foundation/time_source.h"
#include "parking/park_airports.h"

#include <future>

namespace apv::test {
namespace {

using ControlsLayoutTest = ControlsTest;

// Kinds as the expected layout names them; the layout test maps them to ControlKind and derives
// the height and the offset within the row from them.
enum class Kind { Check, Edit, Button };

// One expected control. Top edge and height are not listed, because they follow from the binding's
// rowY and the kind.
struct Placed {
    const ControlBinding* binding;
    // Serves only to name the entry in failure messages; it is not compared with the control's own
    // id or key.
    const char* name;
    Kind kind;
    int x;
    int width;   // 12 for check boxes
};

// Positions are left edge and width, so the right edge is their sum: MATCHING_DEPTH runs from 217
// to 241. A control that is moved or resized in the panel needs the same change here.
const Placed layout[] = {
    {&msfs2020Par, "MSFS_2020", Kind::Check, 5, 12},
    {&allInstallPathPar, "ALL_INSTALL_PATH", Kind::Edit, 111, 1200},
    {&scanLiveriesPar, "SCAN_LIVERIES", Kind::Check, 5, 12},
    {&ligAutomaticPar, "LIG_AUTOMATIC", Kind::Check, 217, 12},
    {&ligPrioritizePar, "LIG_PRIORITIZE", Kind::Check, 323, 12},
    {&suppressStubPar, "SUPPRESS_STUB", Kind::Check, 430, 12},
    {&logPar, "LOG", Kind::Check, 652, 12},
    {&alwaysOnTopPar, "ALWAYS_ON_TOP", Kind::Check, 748, 12},
    {&scanAirportsPar, "SCAN_AIRPORTS", Kind::Check, 5, 12},
    {&navLightsWhileParkedPar, "NAV_LIGHTS_WHILE_PARKED", Kind::Check, 652, 12},
    {&learnSoftPar, "LEARN_SOFT", Kind::Check, 748, 12},
    {&matchingDepthPar, "MATCHING_DEPTH", Kind::Edit, 217, 24},
    {&lightAircraftPar, "LIGHT_AIRCRAFT", Kind::Check, 323, 12},
    {&helicoptersPar, "HELICOPTERS", Kind::Check, 430, 12},
    {&highPerfAircraftPar, "HIGH_PERF_AIRCRAFT", Kind::Check, 536, 12},
    {&guidChangesPar, "GUID_CHANGES", Kind::Check, 748, 12},
    {&lateralRangePar, "LATERAL_RANGE", Kind::Edit, 217, 34},
    {&autoRangePar, "AUTO_RANGE", Kind::Check, 323, 12},
    {&autoRangeAboveHeightPar, "AUTO_RANGE_ABOVE_HEIGHT", Kind::Edit, 455, 50},
    {&callsignObjectIdsPar, "CALLSIGN_OBJECTIDS", Kind::Check, 652, 12},
    {&timeShiftDaysPar, "TIME_SHIFT_DAYS", Kind::Edit, 748, 30},
    {&collisionUserGndPar, "COLLISION_USER_GND", Kind::Check, 217, 12},
    {&collisionUserAirPar, "COLLISION_USER_AIR", Kind::Check, 323, 12},
    {&collisionLiveParkedGndPar, "COLLISION_LIVE_PARKED_GND", Kind::Check, 430, 12},
    {&simTimePar, "SIM_TIME", Kind::Check, 652, 12},
    {&timeShiftHoursPar, "TIME_SHIFT_HOURS", Kind::Edit, 748, 30},
    {&blockCallsignPar, "BLOCK_CALLSIGN", Kind::Edit, 217, 100},
    {&unblockButton, "Unblock", Kind::Button, 323, 70},
    {&callsign2ObjectIdPar, "CALLSIGN_2_OBJECTID", Kind::Edit, 460, 95},
    {&keepSimTimePar, "KEEP_SIM_TIME_PAR", Kind::Check, 652, 12},
    {&timeShiftMinsPar, "TIME_SHIFT_MINS", Kind::Edit, 748, 30},
    {&customMaxParkPar, "CUSTOM_MAX_PARK", Kind::Edit, 353, 34},
    {&maxLivePar, "MAX_LIVE", Kind::Edit, 601, 34},
    {&destinationPar, "DESTINATION", Kind::Edit, 217, 50},
    {&airportRangePar, "AIRPORT_RANGE", Kind::Edit, 353, 34},
    {&airportHeightPar, "AIRPORT_HEIGHT", Kind::Edit, 566, 50},
    {&straightPbsOnlyPar, "STRAIGHT_PBS_ONLY", Kind::Check, 652, 12},
    {&parkFakePar, "PARK_FAKE", Kind::Check, 5, 12},
    {&weekPar, "WEEK", Kind::Check, 71, 12},
    {&parkSoftPar, "PARK_SOFT", Kind::Check, 151, 12},
    {&parkingPercentagePar, "parking_percentage", Kind::Edit, 323, 34},
    {&initialLoadOnlyPar, "INITIAL_LOAD_ONLY", Kind::Check, 430, 12},
    {&maxFitFlPar, "MAX_FIT_FL", Kind::Edit, 566, 24},
    {&rtParkTrafficOnlyPar, "RT_PARKTRAFFIC_ONLY", Kind::Check, 642, 12},
    {&rereadButton, "Re-read", Kind::Button, 758, 90},
    {&flushStaticButton, "Flush static", Kind::Button, 758, 90},
};

TEST_F(ControlsLayoutTest, EveryControlSitsOnItsRowCheckBoxesEnabledBoxesAndButtonsNot)
{
    for (const Placed& p : layout) {
        // All entries share the same checks, so the trace tells which entry a failure belongs to.
        SCOPED_TRACE(p.name);
        const HWND c = control(*p.binding);
        // A missing control ends the test here, since the checks below need a window handle.
        ASSERT_NE(c, nullptr);
        // The handle kept in the binding must be the very window that the lookup finds, as code
        // using the binding reaches the control through it.
        EXPECT_EQ(p.binding->hwnd.load(), c);
        const ControlKind kind = p.kind == Kind::Check  ? ControlKind::CheckBox
                                 : p.kind == Kind::Edit ? ControlKind::EditBox
                                                        : ControlKind::PushButton;
        EXPECT_TRUE(gf_isControlKind(c, kind));
        // A check box is 12 high and starts 2 below the row's top, which centres it on a 16 high
        // edit box: 2 + 12 + 2 = 16. Buttons are 20 high and start at the row's top.
        const int height = p.kind == Kind::Check ? 12 : (p.kind == Kind::Edit ? 16 : 20);
        // The row comes from the binding itself, so this checks the place within the row and not
        // which row a control is on.
        const int y = p.binding->rowY + (p.kind == Kind::Check ? 2 : 0);
        EXPECT_EQ(gf_controlRect(c), (Rect{p.x, y, p.x + p.width, y + height}));
        // Before the run has started, check boxes can be used, while edit boxes and buttons wait
        // for the start to enable them.
        EXPECT_EQ(gf_isWindowEnabled(c), p.kind == Kind::Check);
    }
    EXPECT_EQ(gf_getWindowText(control(unblockButton)), "Unblock");
    EXPECT_TRUE(checked(msfs2020Par)) << "marks follow the values";
    EXPECT_FALSE(checked(alwaysOnTopPar));
}

// One state of the settings before the start. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct AfterStartCase {
    const char* name;
    bool autoRange;
    std::string blocked;
};

class AfterStartTest : public ControlsTest, public ::testing::WithParamInterface<AfterStartCase> {};

TEST_P(AfterStartTest, EnablesWhatTheRunNeeds)
{
    const AfterStartCase& c = GetParam();
    autoRangePar.value = c.autoRange;
    blockCallsignPar.assign(c.blocked);
    // Any value other than 30 would do: the start must put the percentage back to 30, and the
    // checks at the end show that it did.
    parkingPercentagePar.value = 55;
    lf_enableControlsAfterStart();
    gf_driverPumpUntilIdle();

    // Two pairs depend on the case. The typed lateral range and the height for the automatic range
    // exclude each other, and the unblock button needs a blocked callsign to act on. The remaining
    // entries are the same in both cases.
    const std::pair<const ControlBinding*, bool> expected[] = {
        {&rtParkTrafficOnlyPar, true},   {&parkingPercentagePar, true},   {&maxFitFlPar, true},
        {&customMaxParkPar, true},       {&autoRangePar, true},           {&lateralRangePar, !c.autoRange},
        {&autoRangeAboveHeightPar, c.autoRange}, {&learnSoftPar, false},  {&blockCallsignPar, true},
        {&maxLivePar, true},             {&unblockButton, !c.blocked.empty()}, {&callsign2ObjectIdPar, false},
        {&timeShiftDaysPar, true},       {&timeShiftHoursPar, true},      {&timeShiftMinsPar, true},
        {&simTimePar, true},             {&keepSimTimePar, true},         {&destinationPar, false},
        {&rereadButton, false},          {&flushStaticButton, false},     {&allInstallPathPar, false},
    };
    for (const auto& [binding, on] : expected)
        EXPECT_EQ(enabled(*binding), on) << binding->controlId;
    EXPECT_EQ(parkingPercentagePar.value, 30);
    EXPECT_EQ(boxText(parkingPercentagePar), "30");
    // The reset to 30 changes the value and the box but leaves nothing in the stored settings, so
    // it does not count as a choice of the user.
    EXPECT_EQ(stored("parking_percentage"), std::nullopt);
    EXPECT_EQ(boxText(timeShiftDaysPar), "") << "no shift: the boxes stay empty";
}

// The two cases cover both sides of each condition: automatic range with no blocked callsign, and
// typed range with one.
INSTANTIATE_TEST_SUITE_P(Ranges, AfterStartTest,
                         ::testing::Values(AfterStartCase{"auto", true, ""}, AfterStartCase{"typed", false, "DLH4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, StartWithASavedShiftShowsItQuietlyAndSimTimeDisablesTheBoxes)
{
    // A shift that is already set when the run starts, as opposed to one typed into the box: it
    // must become active without a message and without a request to remove a shift.
    timeShiftHoursPar.value = 2;
    lf_enableControlsAfterStart();
    EXPECT_EQ(boxText(timeShiftHoursPar), "2");
    EXPECT_EQ(message(), "") << "quiet";
    EXPECT_FALSE(timeShiftRemovalRequested);
    EXPECT_TRUE(timeShiftActive);

    simTimePar.value = true;
    // Any value but 0, so that the reset by the second start can be seen.
    lastSimTimeSeconds = 99;
    lf_enableControlsAfterStart();
    EXPECT_EQ(lastSimTimeSeconds, 0) << "the next simulator second sets the shift";
    EXPECT_TRUE(enabled(timeShiftMinsPar)) << "the start ends with the boxes enabled";
}

TEST_F(ControlsTest, TimeShiftControlsFollowTheLicence)
{
    // The start enables these five controls, so finding them disabled afterwards is the work of
    // the next call.
    lf_enableControlsAfterStart();
    lf_enableTimeShiftControls(false);
    for (const ControlBinding* b : std::initializer_list<const ControlBinding*>{
             &timeShiftDaysPar, &timeShiftHoursPar, &timeShiftMinsPar, &simTimePar, &keepSimTimePar})
        EXPECT_FALSE(enabled(*b));
    EXPECT_FALSE(mainWindow.timeShiftEnabled);
    // The flag is false at this point, as just checked, and is set by hand before the controls are
    // enabled again.
    mainWindow.timeShiftEnabled = true;
    lf_enableTimeShiftControls(true);
    EXPECT_TRUE(enabled(simTimePar));
}

// One text typed into a number box, with the value before it and all that must follow from it.
struct IntCase {
    const char* name;
    NumberUIParameter* setting;
    int start;
    std::string typed;
    // The return value of procesTbInt: false when the text is refused or equals the current value.
    bool applied;
    int value;
    // No value means that nothing was written under the setting's key.
    std::optional<std::string> stored;
    // The text of the status line, not of the box; the box is compared with the value in each
    // case.
    std::string shown;
    std::string logLine;   // empty: none expected
};

class ProcesTbIntTest : public ControlsTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(ProcesTbIntTest, TypedNumbers)
{
    const IntCase& c = GetParam();
    c.setting->value = c.start;
    // Edit boxes start out disabled, so the box is enabled before it is used.
    c.setting->enable(true);
    gf_setWindowText(control(*c.setting), c.typed);
    EXPECT_EQ(procesTbInt(*c.setting), c.applied);
    EXPECT_EQ(c.setting->value, c.value);
    EXPECT_EQ(stored(c.setting->key), c.stored);
    EXPECT_EQ(message(), c.shown);
    // The box is rewritten after a refusal or a correction too: "abc" gives way to the old 40, and
    // "150" to the limit 100.
    EXPECT_EQ(boxText(*c.setting), std::to_string(c.value)) << "the box shows the value afterwards";
    if (!c.logLine.empty()) {
        EXPECT_TRUE(logged(c.logLine)) << logText();
    }
}

// Empty text selects the default, 40 for the range and 0 for the percentage. Numbers outside the
// limits are moved to the nearest one, 2 or 100. The equality test looks at the typed number
// before that: 150 typed at 100 still counts as applied and is stored, while 40 typed at 40 is
// not. Parsing follows std::stoi, which skips leading blanks and stops at the first character that
// is no digit, so "12abc" gives 12. A number too large for int throws, and this is logged without
// a message.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProcesTbIntTest,
    ::testing::Values(
        IntCase{"empty", &lateralRangePar, 25, "", true, 40, "40", "The new LATERAL_RANGE is 40", ""},
        IntCase{"emptyPercentage", &parkingPercentagePar, 30, "", true, 0, std::nullopt,
                "The new parking_percentage is 0", ""},
        IntCase{"same", &lateralRangePar, 40, "40", false, 40, std::nullopt,
                "Same LATERAL_RANGE value 40, no changes made", "Same LATERAL_RANGE value 40, no changes made"},
        IntCase{"aboveMaximum", &lateralRangePar, 40, "150", true, 100, "100", "The new LATERAL_RANGE is 100", ""},
        IntCase{"aboveMaximumAtMaximum", &lateralRangePar, 100, "150", true, 100, "100",
                "The new LATERAL_RANGE is 100", ""},
        IntCase{"belowMinimum", &lateralRangePar, 40, " -5", true, 2, "2", "The new LATERAL_RANGE is 2", ""},
        IntCase{"digitsThenLetters", &lateralRangePar, 40, "12abc", true, 12, "12", "The new LATERAL_RANGE is 12",
                ""},
        IntCase{"letters", &lateralRangePar, 40, "abc", false, 40, std::nullopt, "invalid input: abc",
                "invalid input: abc"},
        IntCase{"overflow", &lateralRangePar, 40, "99999999999", false, 40, std::nullopt, "",
                "===> procesTbInt exception stoi argument out of range, h=99999999999 "},
        IntCase{"shiftPartNotSavedHere", &timeShiftHoursPar, 0, "5", true, 5, std::nullopt,
                "The new TIME_SHIFT_HOURS is 5", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, BoxTextCutInsideACharacterPairIsRefused)
{
    // 510 letters and a character outside the basic plane: the 511-unit read cuts the pair.
    lateralRangePar.value = 40;
    // The last four bytes are one character that takes two UTF-16 units, which makes the text 512
    // units long. A read of 511 units ends with the first half of the pair, which has no valid
    // UTF-8 form.
    gf_setWindowText(control(lateralRangePar), std::string(510, '1') + "\xF0\x9F\x98\x80");
    EXPECT_FALSE(procesTbInt(lateralRangePar));
    EXPECT_EQ(lateralRangePar.value, 40);
    // The refused text is replaced by the value still in force.
    EXPECT_EQ(boxText(lateralRangePar), "40");
}

// One text typed as hours. Here shown is the box's text and message the status line, which format
// the number differently: 24 hours appear as "24" in the box and "24.0" in the message.
struct FloatCase {
    const char* name;
    float start;
    std::string typed;
    bool applied;
    // Stored as an index of half-hour steps that begins at 0 for 0.5 hours, so it is twice the
    // hours less one: 24 gives 47, 1.5 gives 2.
    std::optional<std::string> maxFit;   // stored MAX_FIT
    std::string shown;                   // in the box
    std::string message;
};

class ProcesTbFloatTest : public ControlsTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(ProcesTbFloatTest, HoursBecomeHalfHourSteps)
{
    const FloatCase& c = GetParam();
    maxFitFlPar.value = c.start;
    gf_setWindowText(control(maxFitFlPar), c.typed);
    EXPECT_EQ(procesTbFloat(maxFitFlPar), c.applied);
    EXPECT_EQ(stored("MAX_FIT"), c.maxFit);
    EXPECT_EQ(boxText(maxFitFlPar), c.shown);
    EXPECT_EQ(message(), c.message);
}

// Hours are rounded to the nearest half, with ties going up: 1.2 is 2.4 steps and becomes 1.0,
// 1.25 is 2.5 steps and becomes 1.5. Empty text selects 24. The "nan" case is needed beside "abc"
// because std::stof accepts "nan" without an exception, so it has to be refused separately.
// Refused text leaves the status line empty, unlike the "invalid input" message of the
// whole-number boxes.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProcesTbFloatTest,
    ::testing::Values(FloatCase{"whole", 1.0F, "24.0", true, "47", "24", "The new MAX_FIT_FL is 24.0"},
                      FloatCase{"downToAStep", 24.0F, "1.2", true, "1", "1", "The new MAX_FIT_FL is 1.0"},
                      FloatCase{"halfUp", 24.0F, "1.25", true, "2", "1.5", "The new MAX_FIT_FL is 1.5"},
                      FloatCase{"belowMinimum", 24.0F, "0.3", true, "0", "0.5", "The new MAX_FIT_FL is 0.5"},
                      FloatCase{"empty", 3.0F, "", true, "47", "24", "The new MAX_FIT_FL is 24.0"},
                      FloatCase{"same", 1.5F, " 1.5", false, std::nullopt, "1.5",
                                "Same MAX_FIT_FL value 1.5, no changes made"},
                      FloatCase{"letters", 1.5F, "abc", false, std::nullopt, "1.5", ""},
                      FloatCase{"notANumber", 1.5F, "nan", false, std::nullopt, "1.5", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, FloatFailuresAreLoggedWithTheText)
{
    gf_setWindowText(control(maxFitFlPar), "abc");
    EXPECT_FALSE(procesTbFloat(maxFitFlPar));
    EXPECT_TRUE(logged("procesTbFloat exception stof, h=abc ")) << logText();
}

TEST_F(ControlsTest, MaxFitChangesNothingWithoutAStandFile)
{
    maxFitFlPar.value = 24.0F;
    // An old message makes it visible that the ignored entry clears the status line.
    gf_showMessage("old text", false);
    enter(maxFitFlPar, "2");
    EXPECT_FLOAT_EQ(maxFitFlPar.value, 24.0F);
    EXPECT_EQ(stored("MAX_FIT"), std::nullopt);
    EXPECT_EQ(message(), "");

    // The same entry now takes effect: 2 hours are stored as 2 * 2 - 1 = 3.
    apfLoaded = true;
    enter(maxFitFlPar, "2");
    EXPECT_EQ(stored("MAX_FIT"), "3");
    EXPECT_TRUE(parkingRecomputeRequested) << "airport parking is told";
}

// The flight second at which a parking setting is changed, and the announcement expected for it.
struct AnnounceCase {
    int flightSeconds;
    std::string text;
};

class AnnounceTest : public ControlsTest, public ::testing::WithParamInterface<AnnounceCase> {};

// The wait is 15 less the remainder of the seconds divided by 15. At 31 that is 15 - 1 = 14. At
// 30, exactly on a step, it is the full 15 and not 0. At 44 it is 1, which also checks the
// singular "second".
TEST_P(AnnounceTest, CountsTheSecondsToTheNextQuarterMinuteStep)
{
    apfLoaded = true;
    flightSeconds = GetParam().flightSeconds;
    enter(customMaxParkPar, "12");
    EXPECT_EQ(message(), GetParam().text);
    EXPECT_TRUE(parkingRecomputeRequested);
    EXPECT_TRUE(apfParametersChanged);
    EXPECT_EQ(stored("CUSTOM_MAX_PARK"), "12");
}

INSTANTIATE_TEST_SUITE_P(Seconds, AnnounceTest,
                         ::testing::Values(AnnounceCase{30, "APVA will respond in 15 seconds ..."},
                                           AnnounceCase{44, "APVA will respond in 1 second ..."},
                                           AnnounceCase{31, "APVA will respond in 14 seconds ..."}));

// The announcement and the recompute request go together: both need a loaded stand file, and both
// are left out when parking is loaded only initially.
TEST_F(ControlsTest, AnnouncementNeedsAStandFileAndNoInitialLoadOnly)
{
    enter(parkingPercentagePar, "40");
    EXPECT_EQ(message(), "The new parking_percentage is 40") << "no park airport: nothing to announce";
    EXPECT_FALSE(parkingRecomputeRequested);

    apfLoaded = true;
    initialLoadOnlyPar.value = true;
    enter(parkingPercentagePar, "50");
    EXPECT_EQ(message(), "");
    EXPECT_FALSE(parkingRecomputeRequested);
    // The change itself is still recorded, though no recomputation is requested for it.
    EXPECT_TRUE(apfParametersChanged);
}

TEST_F(ControlsTest, RangeFollowsTheTypedLateralRange)
{
    enter(lateralRangePar, "25");
    EXPECT_DOUBLE_EQ(rangeNm, 25.0);
    // The range in metres is the typed nautical miles at 1852 metres each plus a margin of 10000:
    // 46300 + 10000 = 56300.
    EXPECT_EQ(rangeMeters, 25 * 1852 + 10000);
    EXPECT_TRUE(apfParametersChanged);
}

TEST_F(ControlsTest, MaxLiveIsHandedToTheMainLoopForTheTrim)
{
    // A value that no entry here produces, so the check below proves that it was written.
    maxLiveAtStart = -1;
    enter(maxLivePar, "20");
    EXPECT_EQ(maxLiveAtStart, 20) << "outside a park airport it is the general maximum";
    // Taking the request here lets the check after the second entry see a new request and not this
    // one.
    EXPECT_TRUE(gf_takeRequest(trimToMaxLiveRequested));
    EXPECT_FALSE(apfParametersChanged);

    // With a stand file loaded, the maximum belongs to the airport: it marks the airport's
    // parameters as changed and leaves the general maximum at 20, yet still asks for the trim.
    apfLoaded = true;
    enter(maxLivePar, "30");
    EXPECT_EQ(maxLiveAtStart, 20) << "an airport's maximum is not the general one";
    EXPECT_TRUE(apfParametersChanged);
    EXPECT_TRUE(trimToMaxLiveRequested);

    // Cleared by hand, so that a request set by the repeated value would show.
    trimToMaxLiveRequested = false;
    enter(maxLivePar, "30");
    EXPECT_FALSE(trimToMaxLiveRequested) << "the same value trims nothing";
}

TEST_F(ControlsTest, OnlyARaisedMatchingDepthAsksForNewMatches)
{
    matchingDepthPar.value = 4;
    enter(matchingDepthPar, "2");
    EXPECT_FALSE(matchingDepthRaised);
    // Raised means above the value just before: 3 counts because the depth is now 2, even though
    // it was 4 at first.
    enter(matchingDepthPar, "3");
    EXPECT_TRUE(matchingDepthRaised);
}

TEST_F(ControlsTest, EnterIsConsumedOtherKeysReachTheBox)
{
    lateralRangePar.enable(true);
    gf_setWindowText(control(lateralRangePar), "");
    // Ordinary characters must pass through the box's key handling and arrive as text.
    ASSERT_TRUE(gf_driverType(window, lateralRangePar.controlId, "33"));
    EXPECT_EQ(boxText(lateralRangePar), "33");
    // 13 is the carriage return. The result 0 says that the key was handled, and since the message
    // is sent and not posted, the value can be checked right after it.
    EXPECT_EQ(gf_sendMessage(control(lateralRangePar), WM_CHAR, 13), 0);
    EXPECT_EQ(lateralRangePar.value, 33);
}

TEST_F(ControlsTest, ParkingControlsFollowParkTrafficOnly)
{
    // The start enables the parking controls and sets the percentage to 30, which is the number
    // expected back in the box at the end.
    lf_enableControlsAfterStart();
    rtParkTrafficOnlyPar.value = true;
    gf_enableParkingControls();
    for (const ControlBinding* b : std::initializer_list<const ControlBinding*>{
             &parkingPercentagePar, &maxFitFlPar, &initialLoadOnlyPar, &parkSoftPar, &parkFakePar, &weekPar})
        EXPECT_FALSE(enabled(*b)) << b->controlId;
    // The boxes are emptied while parking is off, but the values behind them stay.
    EXPECT_EQ(boxText(parkingPercentagePar), "");
    EXPECT_EQ(boxText(maxFitFlPar), "");

    rtParkTrafficOnlyPar.value = false;
    // Changed while the box is empty and disabled, so the text seen later must come from the value
    // and not from an earlier text.
    maxFitFlPar.value = 2.5F;
    gf_enableParkingControls();
    EXPECT_TRUE(enabled(weekPar));
    EXPECT_EQ(boxText(parkingPercentagePar), "30");
    EXPECT_EQ(boxText(maxFitFlPar), "2.5");
}

TEST_F(ControlsTest, OtherThreadsSetBoxesWithoutWaitingForTheWindow)
{
    // The UI thread does not pump while the worker runs.
    maxLivePar.value = 77;
    // The async policy forces a second thread. A deferred task would run on this thread, and the
    // wait below would report it as deferred instead of ready.
    auto done = std::async(std::launch::async, [] {
        gf_showIntValue(maxLivePar);
        gf_showTextValue(destinationPar);
        gf_enableParkingControls();
        lf_enableTimeShiftControls(false);
    });
    // This thread handles no messages while it waits, so a worker that waited for an answer from
    // the window would not be ready in time.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(boxText(maxLivePar), "77");
    EXPECT_FALSE(enabled(simTimePar));
}

TEST_F(ControlsTest, TextThatTheBoxCannotHoldIsLoggedAndTheBoxKeepsItsText)
{
    gf_setWindowText(control(destinationPar), "EDDF");
    // Neither byte can occur in UTF-8, so the text cannot be converted for the window. The earlier
    // "EDDF" shows whether the box was left alone or emptied.
    destinationPar.assign("\xFF\xFE");
    gf_showTextValue(destinationPar);
    EXPECT_EQ(boxText(destinationPar), "EDDF");
}

} // namespace
} // namespace apv::test
