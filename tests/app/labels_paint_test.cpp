// The settings panel labels and the two parking rows.
#include "window_fixture.h"

#include "shell/panel_sources.h"
#include "foundation/settings.h"

namespace apv::test {
namespace {

// Adds a way to set up the park airport. A test paints, looks up a label by its text or position
// and compares colours, so each change of state needs a new paintAll before it can be seen.
class LabelsPaintTest : public MainWindowTest {
protected:
    const PaintOp* label(const std::vector<PaintOp>& ops, int x, int y) { return textAt(ops, x, y); }
    // The hook keeps answering for later paints of the same test. The loaded flag is a separate
    // window value, so a test can flip it afterwards without installing the hook again. The lambda
    // copies just the two pointers, so the strings must outlive it, as literals do.
    void parkAt(const char* code, const char* display, bool loaded)
    {
        gf_panelSources().parkAirport = [code, display] { return ParkAirportView{code, display}; };
        mainWindow.parkAirportLoaded = loaded;
    }
};

TEST_F(LabelsPaintTest, PluralsOfTheTimeShiftParts)
{
    // Only 1 takes the singular; zero is plural like 2.
    const std::pair<int, const char*> cases[] = {{1, "day"}, {0, "days"}, {2, "days"}};
    for (const auto& [days, text] : cases) {
        timeShiftDaysPar.value = days;
        const auto ops = paintAll();
        // The row comes from the setting itself, so the label must stand beside its field wherever
        // that row is laid out.
        ASSERT_NE(label(ops, 788, timeShiftDaysPar.rowY), nullptr);
        EXPECT_EQ(label(ops, 788, timeShiftDaysPar.rowY)->text, text);
    }
    // Greys the labels of its own group; "Log" is checked as a label outside that group which must
    // stay black.
    mainWindow.timeShiftEnabled = false;
    const auto ops = paintAll();
    EXPECT_EQ(findText(ops, "Time shift:")->colour, colours::grey);
    EXPECT_EQ(findText(ops, "Log")->colour, colours::black);
}

// Two ways of showing that something does not apply: the parking labels stay in place and turn
// grey, while the quality factor and the max park text vanish. Running false first proves that
// both texts are there with the same values, so their absence comes from the setting.
TEST_F(LabelsPaintTest, ParkTrafficOnlyGreysTheParkingLabelsAndHidesQualityAndMaxPark)
{
    parkAt("EDDF", "EDDF (FRA)", true);
    mainWindow.qualityFactorText = "0.8";
    mainWindow.maxPark = 40;
    for (bool parkOnly : {false, true}) {
        rtParkTrafficOnlyPar.value = parkOnly;
        const auto ops = paintAll();
        for (const char* text : {"Fake", "Week", "Soft", "wanted: ", "%", "ILO", "Max fit:"}) {
            ASSERT_NE(findText(ops, text), nullptr) << text;
            EXPECT_EQ(findText(ops, text)->colour, parkOnly ? colours::grey : colours::black) << text;
        }
        EXPECT_EQ(findText(ops, "qf: 0.8") != nullptr, !parkOnly);
        EXPECT_EQ(findText(ops, "max park:  40 (=0 %)") != nullptr, !parkOnly);
    }
}

// Each label takes its colour from its own state, and off does not mean the same for all: GUID
// changes turned off is yellow, while the livery scan turned off stays black. With one entry the
// folder text must also use the singular "1 airport".
TEST_F(LabelsPaintTest, StateColouredLabels)
{
    alwaysOnTopPar.value = true;
    guidChangesPar.value = false;
    scanLiveriesPar.value = false;
    initialLoadOnlyPar.value = true;
    maxLivePar.value = 20;
    gf_panelSources().staticParkingBusy = [] { return true; };
    gf_panelSources().tbloEntryCount = [] { return 1; };
    lightAircraftPar.enable(false);
    const auto ops = paintAll();
    EXPECT_EQ(findText(ops, "Stay on top")->colour, colours::yellow);
    EXPECT_EQ(findText(ops, "GUID changes")->colour, colours::yellow);
    EXPECT_EQ(findText(ops, "Scan for liveries")->colour, colours::black);
    EXPECT_EQ(findText(ops, "ILO")->colour, colours::yellow);
    EXPECT_EQ(findText(ops, "max live:")->colour, colours::yellow);
    EXPECT_EQ(findText(ops, "generic max park:")->colour, colours::grey);
    EXPECT_EQ(findText(ops, "Airport parking active")->colour, colours::yellow);
    EXPECT_EQ(findText(ops, "1 airport in TBLO folder")->colour, colours::yellow);
    EXPECT_EQ(findText(ops, "Light aircraft")->colour, colours::grey) << "a disabled check box";
}

struct CountdownCase {
    int minutes;
    bool apfLoaded;
    bool busy;
    bool initialLoadOnly;
    bool parkOnly;
    bool shown;
};

TEST_F(LabelsPaintTest, RenewalCountdownOnlyWhileARenewalIsDue)
{
    // The text shows from 1 to 19 minutes, so 0 and 20 hide it. It also needs a loaded apf and no
    // parking work going on. Initial load only hides it, except together with park traffic only,
    // as in the last row. The main loop sets 20 at a renewal and 19 a minute later, so the text
    // returns one minute after each renewal.
    const CountdownCase cases[] = {
        {5, true, false, false, false, true},   {0, true, false, false, false, false},
        {19, true, false, false, false, true},  {20, true, false, false, false, false},
        {5, false, false, false, false, false}, {5, true, true, false, false, false},
        {5, true, false, true, false, false},   {5, true, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << c.apfLoaded << c.busy << c.initialLoadOnly << c.parkOnly);
        mainWindow.renewalCountdown = c.minutes;
        // Copies the row into the hook, which may outlive this pass of the loop and must not refer
        // to the loop variable.
        gf_panelSources().apfLoaded = [c] { return c.apfLoaded; };
        gf_panelSources().staticParkingBusy = [c] { return c.busy; };
        initialLoadOnlyPar.value = c.initialLoadOnly;
        rtParkTrafficOnlyPar.value = c.parkOnly;
        const auto ops = paintAll();
        EXPECT_EQ(findText(ops, fmt::format("(next in {} min)", c.minutes)) != nullptr, c.shown);
    }
}

// Walks one window through the states in order: no airport, airport known but not loaded, loaded,
// then three values of maxPark. Later steps build on the values set by earlier ones.
TEST_F(LabelsPaintTest, ParkingRowsByAirportState)
{
    EXPECT_EQ(textAt(paintAll(), 5, 399), nullptr) << "no park airport: nothing";

    parkAt("EGLL", "EGLL (LHR)", false);
    auto ops = paintAll();
    ASSERT_NE(textAt(ops, 5, 399), nullptr);
    EXPECT_EQ(textAt(ops, 5, 399)->text, "EGLL (LHR)");
    EXPECT_EQ(textAt(ops, 5, 399)->colour, colours::yellow);
    EXPECT_EQ(textAt(ops, 5, 427), nullptr) << "not loaded: only the code";

    // From here on the code turns green and the other items of both rows appear. The name item is
    // put together from several values: name, info, "(h)" for handmadeMark and the week, giving "
    // Heathrow, stock (h), wk=2" with its leading space.
    mainWindow.parkAirportLoaded = true;
    mainWindow.parkAirportName = "Heathrow";
    mainWindow.parkAirportInfo = "stock";
    mainWindow.handmadeMark = true;
    mainWindow.staticMark = true;
    mainWindow.parkingUpdates = 7;
    mainWindow.standCount = 120;
    mainWindow.parkedLiveCount = 3;
    mainWindow.averageFitLive = 2.5f;
    mainWindow.averageFitStatic = 3.0f;
    mainWindow.maxPark = 0;
    gf_panelSources().rtTrafficWeek = [] { return 2; };
    gf_panelSources().reservedStand = [] { return std::string("512"); };
    ops = paintAll();
    EXPECT_EQ(textAt(ops, 5, 399)->colour, colours::green);
    EXPECT_EQ(textAt(ops, 85, 399)->text, " Heathrow, stock (h), wk=2");
    EXPECT_EQ(textAt(ops, 370, 399)->text, "*S*");
    EXPECT_EQ(textAt(ops, 571, 399)->text, "reserved stand: 512");
    EXPECT_EQ(textAt(ops, 571, 399)->colour, colours::red);
    EXPECT_EQ(textAt(ops, 748, 399)->text, "# updates:    7");
    EXPECT_EQ(textAt(ops, 5, 427)->text, "# stands: 120");
    EXPECT_EQ(textAt(ops, 111, 427)->text, "parked live:   3");
    EXPECT_EQ(textAt(ops, 249, 427)->text, "average fit: 2.5");
    EXPECT_EQ(textAt(ops, 430, 427), nullptr) << "maxPark 0 hides parked static";
    EXPECT_EQ(textAt(ops, 708, 427)->text, "no max park live");

    // A negative value is drawn as a number but still hides the parked static count. So zero and
    // below hide that count, and zero alone gives the text "no max park live".
    mainWindow.maxPark = -2;
    ops = paintAll();
    EXPECT_EQ(textAt(ops, 430, 427), nullptr);
    EXPECT_EQ(textAt(ops, 708, 427)->text, "max park:  -2 (=0 %)");

    // A positive value brings the static count and its average fit back. The fit drops a zero
    // fraction: 3.0 reads "3", while 2.5 above keeps its decimal.
    mainWindow.maxPark = 40;
    mainWindow.parkedStaticCount = 12;
    ops = paintAll();
    EXPECT_EQ(textAt(ops, 430, 427)->text, "parked static:  12");
    EXPECT_EQ(textAt(ops, 571, 427)->text, "average fit: 3");
    weekPar.value = true;
    EXPECT_EQ(textAt(paintAll(), 571, 427), nullptr) << "hidden while WEEK is on";
}

} // namespace
} // namespace apv::test
