// The real window under a private Xvfb display: it paints, its pixels are the
// panels' colours, and a screenshot is kept in the build folder.
#include "shell/main_window.h"
#include "shell/panel_sources.h"
#include "shell/status_line.h"
#include "app/window_create.h"
#include "foundation/parameters_xml.h"
#include "foundation/settings.h"
#include "platform/window/controls.h"
#include "platform/window/headless_driver.h"
#include "support/screenshot.h"
#include "support/temp_dir.h"
#include "support/xvfb_display.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace apv::test {
namespace {

// Fills the main window's shared state with fixed values, opens the window on a virtual display
// and compares single captured pixels with the panel colours. The state and panel sources are set
// before the window is created, so its painting can already use them. One pixel buffer is refilled
// by every capture, so each colour check refers to the latest one. The test goes from normal to
// error and back, then saves the last picture.
class FltkScreenshotTest : public XvfbTest {
protected:
    FltkScreenshotTest() : XvfbTest("1400x600x24") {}

    TempDir dir;
};

TEST_F(FltkScreenshotTest, PaintsThePanelsIntoARealWindow)
{
    // Set before any control is created, so the settings use a file in the temporary folder.
    gf_useParametersXmlPath((dir / "parameters.xml").string());
    // The test needs real pixels, so it stops here if the automatic choice is not FLTK.
    ASSERT_EQ(gf_startWindowLayer(WindowBackend::Automatic), WindowBackend::Fltk);

    MainWindow& w = mainWindow;
    w.simConnected = true;
    w.simReady = true;
    w.simStatusText = "MSFS 2020 connected";
    w.simDetailText = "Airbus A320 Neo Asobo";
    w.userStandText = "GATE A 12";
    w.rtStarting = false;
    w.rtConnected = true;
    w.licenseText = "RT professional license";
    w.weatherState = READER_OK;
    w.trafficState = READER_NO_DATA;
    w.qnhDisplay = 1013;
    w.liveCount = 17;
    w.liveryCount = 1243;
    w.simaddonCount = 412;
    w.thirdpCount = 3;
    w.parkAirportLoaded = true;
    w.parkAirportName = "Frankfurt Main";
    w.parkAirportInfo = "stock";
    w.qualityFactorText = "0.92";
    w.standCount = 231;
    w.parkedLiveCount = 4;
    w.maxPark = 60;
    w.maxParkPercent = 30;
    w.parkedStaticCount = 58;
    w.averageFitStatic = 3.5f;
    w.renewalCountdown = 12;
    // The panels ask these functions for their data, so fixed answers stand in for a loaded
    // airport and traffic week.
    gf_panelSources().parkAirport = [] { return ParkAirportView{"EDDF", "EDDF (FRA)"}; };
    gf_panelSources().apfLoaded = [] { return true; };
    gf_panelSources().rtTrafficWeek = [] { return 3; };

    ASSERT_TRUE(gf_createMainWindow(nullptr, shortName));
    HWND window = w.hwnd.load();
    // A few controls, to see them sit on the painted panel.
    msfs2020Par.createCheckBox(window, nullptr, 5);
    alwaysOnTopPar.createCheckBox(window, nullptr, 748);
    autoRangePar.createCheckBox(window, nullptr, 323);
    lateralRangePar.createEditBox(window, nullptr, 217, 34, nullptr);
    gf_setWindowText(lateralRangePar.hwnd.load(), "40");
    gf_showMessage("Apronvista is running", false);

    std::vector<std::uint8_t> rgb;
    int width = 0;
    int height = 0;
    // Each call captures afresh. The width is tested before the pixels, so none is looked up in a
    // failed capture or with a wrong row length.
    const auto painted = [&] {
        return gf_captureClient(window, rgb, width, height) && width == 880 &&
               near(rgb, width, 860, 300, colours::lightBlue) && near(rgb, width, 870, 470, colours::green);
    };
    gf_driverPumpUntil(painted, std::chrono::seconds(20));
    // The pump's result is not used; this call decides, and it also refills the buffer for the
    // checks below.
    ASSERT_TRUE(painted()) << "the window never showed its panels";
    // Height is left out of the condition above, so a wrong one fails here at once instead of as a
    // timeout.
    EXPECT_EQ(height, 516);
    EXPECT_TRUE(near(rgb, width, 410, 100, colours::green)) << "simulator swatch";
    EXPECT_TRUE(near(rgb, width, 440, 100, colours::green)) << "live-traffic swatch";
    EXPECT_TRUE(near(rgb, width, 200, 20, colours::black)) << "title strip";
    EXPECT_TRUE(near(rgb, width, 860, 420, colours::black)) << "parking band";

    gf_showError("93: a sticky error shows red");
    // This is the same point, 870 by 470, that painted() requires to be green, so the two
    // conditions can't both hold for one capture.
    const auto red = [&] { return gf_captureClient(window, rgb, width, height) && near(rgb, width, 870, 470, colours::red); };
    gf_driverPumpUntil(red, std::chrono::seconds(20));
    EXPECT_TRUE(red()) << "the message band turns red for an error";
    // The error is sticky, so it is cleared before the message is shown again; otherwise the band
    // would stay red.
    gf_clearError();
    gf_showMessage("Apronvista is running", false);
    gf_driverPumpUntil(painted, std::chrono::seconds(20));
    // Takes the picture to be saved after the error has gone, replacing the red one in the buffer.
    ASSERT_TRUE(gf_captureClient(window, rgb, width, height));

    const SavedScreenshot saved = saveScreenshot(APVA_BINARY_DIR, "window_screenshot", rgb, width, height);
    // An empty path means there is no PNG to check, and the test passes without one.
    if (!saved.png.empty()) {
        EXPECT_EQ(saved.convertStatus, 0);
        EXPECT_GT(std::filesystem::file_size(saved.png), 0u);
    }
}

} // namespace
} // namespace apv::test
