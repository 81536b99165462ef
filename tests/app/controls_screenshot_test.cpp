// The whole window with every settings control under a private Xvfb display;
// the picture is kept in the build folder as controls_screenshot.png.
#include "app/main_window.h"
#include "app/settings_controls.h"
#include "app/status_line.h"
#include "app/window_create.h"
#include "foundation/parameters_xml.h"
#include "foundation/settings.h"
#include "platform/window/controls.h"
#include "platform/window/headless_driver.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace apv::test {
namespace {

const char* xvfbPath = "/usr/bin/Xvfb";

class ControlsScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(xvfbPath))
            GTEST_SKIP() << "Xvfb is not installed";
        // A display of this process alone, away from the other window tests' range.
        int display = 1000 + static_cast<int>(getpid() % 900);
        while (std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock"))
            ++display;
        const std::string name = ":" + std::to_string(display);
        const char* argv[] = {xvfbPath, name.c_str(), "-screen", "0", "1000x600x24", "-nolisten", "tcp", nullptr};
        ASSERT_EQ(posix_spawn(&xvfb_, xvfbPath, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(display);
        for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(std::filesystem::exists(socket)) << "Xvfb did not start";
        setenv("DISPLAY", name.c_str(), 1);
    }
    void TearDown() override
    {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }

    pid_t xvfb_ = 0;
    TempDir dir;
};

bool near(const std::vector<std::uint8_t>& rgb, int width, int x, int y, Colour c)
{
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
    return close(rgb[i], c.r) && close(rgb[i + 1], c.g) && close(rgb[i + 2], c.b);
}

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

    const std::filesystem::path ppm = std::filesystem::path(APVA_BINARY_DIR) / "controls_screenshot.ppm";
    {
        std::ofstream out(ppm, std::ios::binary | std::ios::trunc);
        out << "P6\n" << width << ' ' << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
    if (std::filesystem::exists("/usr/bin/convert")) {
        const std::filesystem::path png = std::filesystem::path(APVA_BINARY_DIR) / "controls_screenshot.png";
        const std::string command = "/usr/bin/convert '" + ppm.string() + "' '" + png.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

} // namespace
} // namespace apv::test
