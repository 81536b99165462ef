// The frame and the header band as the main window paints them.
#include "window_fixture.h"

#include "app/paint.h"
#include "shell/panel_sources.h"
#include "foundation/settings.h"
#include "foundation/version.h"

namespace apv::test {
namespace {

using HeaderPaintTest = MainWindowTest;

// paintAll gives back the recorded paint operations, so the checks compare rectangles, colours and
// texts from that list instead of pixels. Each text is looked up by its exact drawing position, so
// moving one by a single pixel fails the test just as a changed colour does.
TEST_F(HeaderPaintTest, BandsLinesAndVersionLine)
{
    const auto ops = paintAll();
    EXPECT_EQ(fillOf(ops, titleStrip), colours::black);
    EXPECT_EQ(fillOf(ops, headerBand), colours::black);
    EXPECT_EQ(fillOf(ops, settingsPanel), colours::lightBlue);
    EXPECT_EQ(fillOf(ops, parkingBand), colours::black);
    EXPECT_EQ(fillOf(ops, messageBand), colours::green);
    // A match needs the kind, the whole rectangle and the colour together. The rectangle has equal
    // top and bottom, so for y = 28 it is 0,28 to 880,28, a line across the width. any_of is used
    // because neither the place in the paint order nor other operations at that height matter
    // here.
    for (int y : {28, 113, 449, 392}) {
        const bool found = std::any_of(ops.begin(), ops.end(), [y](const PaintOp& op) {
            return op.kind == PaintOp::Kind::Line && op.rect == Rect{0, y, 880, y} && op.colour == colours::white;
        });
        EXPECT_TRUE(found) << "white line at " << y;
    }
    const auto* version = textAt(ops, 3, 7);
    // The pointer is asserted before it is followed, so a missing text ends the test with a
    // failure instead of a crash.
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text, "Version " + programVersion.toText());
    EXPECT_EQ(version->colour, colours::green);
    ASSERT_NE(textAt(ops, 390, 7), nullptr);
    EXPECT_EQ(textAt(ops, 390, 7)->text, "APVA");
    ASSERT_NE(textAt(ops, 632, 7), nullptr);
    EXPECT_TRUE(version->transparent);
}

struct SwatchCase {
    bool connected;
    bool ready;
    const char* detail;
    // Serves both the swatch and the first simulator line, which must share one colour.
    Colour expected;
};

TEST_F(HeaderPaintTest, SimulatorSwatchAndItsTextsByConnectionState)
{
    // Not connected gives red even when the ready flag is still set. A connection without
    // readiness, or with an empty detail text, stays yellow; green needs all three.
    const SwatchCase cases[] = {
        {false, true, "A320", colours::red},
        {true, false, "A320", colours::yellow},
        {true, true, "", colours::yellow},
        {true, true, "A320", colours::green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connected << c.ready << c.detail);
        mainWindow.simConnected = c.connected;
        mainWindow.simReady = c.ready;
        mainWindow.simDetailText = c.detail;
        mainWindow.simStatusText = "Connected to MSFS";
        const auto ops = paintAll();
        EXPECT_EQ(fillOf(ops, Rect{397, 30, 425, 112}), c.expected);
        // The row without a connection is left out because the same position then holds the
        // edition mode text, which another test covers.
        if (c.connected) {
            ASSERT_NE(textAt(ops, 5, 35), nullptr);
            EXPECT_EQ(textAt(ops, 5, 35)->colour, c.expected);
            EXPECT_EQ(textAt(ops, 5, 35)->text, "Connected to MSFS");
        }
    }
}

// The stand is joined to the status text and not drawn as an item of its own: "MSFS 2020" and
// "A12" become "MSFS 2020, user stand A12". The unknown span shows on the second line, at y = 63,
// which turns yellow although the simulator is connected and ready.
TEST_F(HeaderPaintTest, FirstSimulatorLineCarriesTheUserStandAndAnUnknownSpanIsYellow)
{
    mainWindow.simConnected = true;
    mainWindow.simReady = true;
    mainWindow.simStatusText = "MSFS 2020";
    mainWindow.simDetailText = "Cessna";
    mainWindow.userStandText = "A12";
    mainWindow.userSpanKnown = false;
    const auto ops = paintAll();
    EXPECT_EQ(textAt(ops, 5, 35)->text, "MSFS 2020, user stand A12");
    EXPECT_EQ(textAt(ops, 5, 63)->colour, colours::yellow);
}

TEST_F(HeaderPaintTest, WithoutSimulatorTheEditionModeIsShownAndNoSecondLine)
{
    for (bool is2020 : {true, false}) {
        msfs2020Par.value = is2020;
        // A detail text left over from an earlier connection must not be painted. The null check
        // at 5,63 below proves that the second line depends on the connection and not on the text
        // being empty.
        mainWindow.simDetailText = "stale";
        const auto ops = paintAll();
        const auto* line = textAt(ops, 5, 35);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text, is2020 ? "MSFS 2020 mode" : "MSFS 2024 mode");
        EXPECT_EQ(line->colour, colours::green);
        EXPECT_EQ(textAt(ops, 5, 63), nullptr);
    }
}

struct CountCase {
    // Both -1 and 0 are drawn as "..." in red, so a count of zero looks the same as an unknown
    // one.
    std::int64_t liveries;
    int simaddon;
    // Changes the colour and not the text: a count of 3 with this flag false still reads "#
    // simaddon: 3", but in yellow.
    bool simaddonOk;
    int thirdp;
    const char* liveryText;
    Colour liveryColour;
    const char* simaddonText;
    Colour simaddonColour;
    const char* thirdpText;
    Colour thirdpColour;
};

TEST_F(HeaderPaintTest, CountLineByKnownAndUnknownCounts)
{
    // The unknown colours differ by item: red for liveries, yellow for the other two. The last row
    // mixes a known livery count, a simaddon count that is known but not ok, and an unknown thirdp
    // count, which shows that each item takes its colour from its own values.
    const CountCase cases[] = {
        {-1, 0, true, 0, "# liveries: ...", colours::red, "# simaddon: ...", colours::yellow, "# thirdp: ...",
         colours::yellow},
        {0, 3, true, 2, "# liveries: ...", colours::red, "# simaddon: 3", colours::green, "# thirdp: 2",
         colours::green},
        {1200, 3, false, 0, "# liveries: 1200", colours::green, "# simaddon: 3", colours::yellow,
         "# thirdp: ...", colours::yellow},
    };
    for (const auto& c : cases) {
        // The livery text names the row in a failure; the first two rows share it, so the expected
        // simaddon text tells them apart.
        SCOPED_TRACE(c.liveryText);
        mainWindow.liveryCount = c.liveries;
        mainWindow.simaddonCount = c.simaddon;
        mainWindow.simaddonOk = c.simaddonOk;
        mainWindow.thirdpCount = c.thirdp;
        const auto ops = paintAll();
        ASSERT_NE(textAt(ops, 5, 91), nullptr);
        EXPECT_EQ(textAt(ops, 5, 91)->text, c.liveryText);
        EXPECT_EQ(textAt(ops, 5, 91)->colour, c.liveryColour);
        EXPECT_EQ(textAt(ops, 141, 91)->text, c.simaddonText);
        EXPECT_EQ(textAt(ops, 141, 91)->colour, c.simaddonColour);
        EXPECT_EQ(textAt(ops, 278, 91)->text, c.thirdpText);
        EXPECT_EQ(textAt(ops, 278, 91)->colour, c.thirdpColour);
    }
}

// One row of live traffic state with what must be painted for it. The null texts stand for items
// that must be absent, which is checked as strictly as their presence.
struct RtCase {
    bool starting;
    bool connected;
    ReaderState weather;
    ReaderState traffic;
    // Zero means there is no pressure to show, so the qnh item is left out even with the weather
    // reader ok.
    int qnh;
    Colour swatch;
    const char* weatherWord;   // null: not drawn
    const char* qnhText;
    const char* liveText;
};

TEST_F(HeaderPaintTest, LiveTrafficSwatchLicenceAndReaderStates)
{
    // Starting wins over connected: the first row has both and gets black, yet its texts are
    // drawn. Without a connection everything goes, whatever the readers report. A reader without
    // data still has its items drawn, while a stopped one loses them: stopped weather takes the
    // qnh with it, stopped traffic takes the live count. Numbers are padded on the left, so 998
    // gets one more space than 1013.
    const RtCase cases[] = {
        {true, true, READER_OK, READER_OK, 1013, colours::black, "Weather", "qnh: 1013", "live:   7"},
        {false, false, READER_OK, READER_OK, 1013, colours::red, nullptr, nullptr, nullptr},
        {false, true, READER_NO_DATA, READER_STOPPED, 998, colours::green, "Weather", "qnh:  998", nullptr},
        {false, true, READER_STOPPED, READER_NO_DATA, 998, colours::green, nullptr, nullptr, "live:   7"},
        {false, true, READER_OK, READER_OK, 0, colours::green, "Weather", nullptr, "live:   7"},
    };
    mainWindow.licenseText = "RT standard license";
    mainWindow.liveCount = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.starting << c.connected << c.weather << c.traffic << c.qnh);
        mainWindow.rtStarting = c.starting;
        mainWindow.rtConnected = c.connected;
        mainWindow.weatherState = c.weather;
        mainWindow.trafficState = c.traffic;
        mainWindow.qnhDisplay = c.qnh;
        const auto ops = paintAll();
        EXPECT_EQ(fillOf(ops, Rect{425, 30, 453, 112}), c.swatch);
        // The licence line follows the connection alone; neither reader state has a say in it.
        EXPECT_EQ(textAt(ops, 458, 35) != nullptr, c.connected);
        const auto* weather = textAt(ops, 458, 63);
        // Compares presence with expected absence in both directions. After it the plain null test
        // is enough, because a text missing by mistake has already ended the test.
        ASSERT_EQ(weather != nullptr, c.weatherWord != nullptr);
        if (weather) {
            EXPECT_EQ(weather->colour, c.weather == READER_OK ? colours::green : colours::yellow);
        }
        const auto* qnh = textAt(ops, 642, 63);
        ASSERT_EQ(qnh != nullptr, c.qnhText != nullptr);
        if (qnh) {
            EXPECT_EQ(qnh->text, c.qnhText);
        }
        const auto* live = textAt(ops, 642, 91);
        ASSERT_EQ(live != nullptr, c.liveText != nullptr);
        if (live) {
            EXPECT_EQ(live->text, c.liveText);
        }
        // The traffic line at 458,91 needs a connection and a reader that is not stopped. With no
        // data it is still there.
        EXPECT_EQ(textAt(ops, 458, 91) != nullptr, c.connected && c.traffic != READER_STOPPED);
    }
}

TEST_F(HeaderPaintTest, InvalidUtf8IsNotDrawnButLoggedAndPaintingGoesOn)
{
    mainWindow.simConnected = true;
    // The byte c3 opens a two-byte UTF-8 sequence, but 28 is a plain bracket and cannot continue
    // it, so the conversion has to fail.
    mainWindow.simStatusText = std::string("bad \xc3\x28 text");
    const auto ops = paintAll();
    EXPECT_EQ(textAt(ops, 5, 35), nullptr);
    EXPECT_NE(textAt(ops, 5, 91), nullptr) << "the next item is still drawn";
    // The log gets the raw bytes of the text ahead of the error, so the offending item can be
    // found there.
    EXPECT_NE(logText().find("bad \xc3\x28 text conversion exception Invalid UTF-8 sequence found in input string., "
                             "error code: 1113"),
              std::string::npos)
        << logText();
}

// lf_updateStatusCounts reads the counts through the panel source hooks and stores them in the
// window. The first call changes them; the second finds equal values and must leave nothing for
// the message pump to dispatch.
TEST_F(HeaderPaintTest, StatusCountsInvalidateOnlyWhenTheyChange)
{
    gf_panelSources().liveInSimNotParked = [] { return 4; };
    gf_panelSources().parkedLiveCount = [] { return 2; };
    gf_panelSources().staticInSimCount = [] { return 0; };
    lf_updateStatusCounts();
    EXPECT_EQ(mainWindow.liveCount, 4);
    EXPECT_EQ(mainWindow.parkedLiveCount, 2);
    // Drains what the first call caused. Without this the pump below would count those messages as
    // well, and the zero would prove nothing.
    gf_driverPumpUntilIdle();
    gf_driverTakePaintOps();
    lf_updateStatusCounts();
    EXPECT_EQ(gf_driverPumpUntilIdle().dispatched, 0) << "unchanged counts repaint nothing";
}

} // namespace
} // namespace apv::test
