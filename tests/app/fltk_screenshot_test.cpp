// The real window under a private Xvfb display: it paints, its pixels are the
// panels' colours, and a screenshot is kept in the build folder.
#include "app/main_window.h"
#include "app/panel_sources.h"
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

class FltkScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(xvfbPath))
            GTEST_SKIP() << "Xvfb is not installed";
        // A display of this process alone.
        int display = 300 + static_cast<int>(getpid() % 600);
        while (std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock"))
            ++display;
        const std::string name = ":" + std::to_string(display);
        std::string screen = "1400x600x24";
        const char* argv[] = {xvfbPath, name.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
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
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
    return close(rgb[i], c.r) && close(rgb[i + 1], c.g) && close(rgb[i + 2], c.b);
}

TEST_F(FltkScreenshotTest, PaintsThePanelsIntoARealWindow)
{
    gf_useParametersXmlPath((dir / "parameters.xml").string());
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
    const auto painted = [&] {
        return gf_captureClient(window, rgb, width, height) && width == 880 &&
               near(rgb, width, 860, 300, colours::lightBlue) && near(rgb, width, 870, 470, colours::green);
    };
    gf_driverPumpUntil(painted, std::chrono::seconds(20));
    ASSERT_TRUE(painted()) << "the window never showed its panels";
    EXPECT_EQ(height, 516);
    EXPECT_TRUE(near(rgb, width, 410, 100, colours::green)) << "simulator swatch";
    EXPECT_TRUE(near(rgb, width, 440, 100, colours::green)) << "live-traffic swatch";
    EXPECT_TRUE(near(rgb, width, 200, 20, colours::black)) << "title strip";
    EXPECT_TRUE(near(rgb, width, 860, 420, colours::black)) << "parking band";

    gf_showError("93: a sticky error shows red");
    const auto red = [&] { return gf_captureClient(window, rgb, width, height) && near(rgb, width, 870, 470, colours::red); };
    gf_driverPumpUntil(red, std::chrono::seconds(20));
    EXPECT_TRUE(red()) << "the message band turns red for an error";
    gf_clearError();
    gf_showMessage("Apronvista is running", false);
    gf_driverPumpUntil(painted, std::chrono::seconds(20));
    ASSERT_TRUE(gf_captureClient(window, rgb, width, height));

    const std::filesystem::path ppm = std::filesystem::path(APVA_BINARY_DIR) / "window_screenshot.ppm";
    {
        std::ofstream out(ppm, std::ios::binary | std::ios::trunc);
        out << "P6\n" << width << ' ' << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
    const std::filesystem::path png = std::filesystem::path(APVA_BINARY_DIR) / "window_screenshot.png";
    if (std::filesystem::exists("/usr/bin/convert")) {
        const std::string command = "/usr/bin/convert '" + ppm.string() + "' '" + png.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_GT(std::filesystem::file_size(png), 0u);
    }
}

} // namespace
} // namespace apv::test
