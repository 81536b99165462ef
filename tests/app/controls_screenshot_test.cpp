// The whole window with every settings control under a private Xvfb display;
// the picture is kept in the build folder as controls_screenshot.png.
#include "shell/main_window.h"
#include "app/settings_controls.h"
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

namespace apv::test {
namespace {

class ControlsScreenshotTest : public XvfbTest {
protected:
    // Displays away from the other window tests' range.
    ControlsScreenshotTest() : XvfbTest("1000x600x24") {}

    TempDir dir;
};

TEST_F(ControlsScreenshotTest, TheWindowShowsEveryControlOnItsPanel)
{
    gf_useParametersXmlPath((dir / "parameters.xml").string());
    ASSERT_EQ(gf_startWindowLayer(WindowBackend::Automatic), WindowBackend::Fltk);
    ASSERT_TRUE(gf_createMainWindow(nullptr, shortName));
    const HWND window = mainWindow.hwnd.load();

    // The boxes as the settings load fills them, then the run's enabling.
    for (NumberUIParameter* p : {&matchingDepthPar, &lateralRangePar, &autoRangeAboveHeightPar, &maxLivePar,
                                 &customMaxParkPar, &airportRangePar, &airportHeightPar})
        gf_showIntValue(*p);
    gf_showFloatValue(maxFitFlPar);
    blockCallsignPar.assign("DLH4A");
    gf_showTextValue(blockCallsignPar);
    destinationPar.assign("EDDF");
    gf_showTextValue(destinationPar);
    allInstallPathPar.assign("/home/pilot/MSFS/Packages");
    gf_showTextValue(allInstallPathPar);
    timeShiftHoursPar.value = 2;
    lf_enableControlsAfterStart();
    rereadButton.enable(true);
    flushStaticButton.enable(true);
    gf_showMessage("Apronvista is running", false);

    std::vector<std::uint8_t> rgb;
    int width = 0;
    int height = 0;
    const Rect maxLiveBox = gf_controlRect(maxLivePar.hwnd.load());
    const auto drawn = [&] {
        return gf_captureClient(window, rgb, width, height) && width == 880 &&
               near(rgb, width, 860, 300, colours::lightBlue) &&
               near(rgb, width, maxLiveBox.right - 4, maxLiveBox.top + 8, colours::white);
    };
    gf_driverPumpUntil(drawn, std::chrono::seconds(20));
    ASSERT_TRUE(drawn()) << "the window never showed its panel with the boxes";
    // Let the last control changes reach the screen.
    gf_driverPumpUntil([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_TRUE(gf_captureClient(window, rgb, width, height));

    const SavedScreenshot saved = saveScreenshot(APVA_BINARY_DIR, "controls_screenshot", rgb, width, height);
    if (!saved.png.empty()) {
        EXPECT_EQ(saved.convertStatus, 0);
    }
}

} // namespace
} // namespace apv::test
