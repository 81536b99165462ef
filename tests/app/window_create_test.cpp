// Creating the main window: the saved position, a position on its bound, and
// a window object that never became ready.
#include "shell/main_window.h"
#include "app/window_create.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "platform/window/headless_driver.h"
#include "support/kept_main_window.h"
#include "support/kept_settings.h"
#include "support/temp_dir.h"
#include "support/parameters_file.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace apv::test {
namespace {

// Checks where the main window opens and whether it opens at all, on the headless backend with the
// settings file in a temporary folder. The fixture redirects the settings path before anything is
// saved, so that stored() reads the same file the window code uses. The position rows save
// coordinates, reset the values in memory and create the window, then compare its rectangle and
// the file. Two further tests cover a window object that is not initialised and the first paint.
class WindowCreateTest : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    KeptMainWindow keptMainWindow_;
protected:
    void SetUp() override
    {
        gf_useParametersXmlPath((dir / "parameters.xml").string());
        gf_openLog();
        // The call returns the backend in use, and the tests stop here unless it is the headless
        // one.
        ASSERT_EQ(gf_startWindowLayer(WindowBackend::Headless), WindowBackend::Headless);
    }
    void TearDown() override { gf_closeLog(); }

    std::optional<std::string> stored(const std::string& key) const { return storedParameter(dir / "parameters.xml", key); }

    TempDir dir;
};

struct PositionCase {
    const char* name;
    std::optional<int> savedX;   // nullopt: no parameters.xml at all
    int savedY;
    int x;                       // where the window is created
    int y;
    std::optional<std::string> storedX;   // MAIN_WINDOW_X in the file afterwards
    std::optional<std::string> storedY;
};

class PositionTest : public WindowCreateTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTest, TheWindowOpensWhereItWasSavedUnlessThatIsABound)
{
    const PositionCase& c = GetParam();
    // Without a saved position no file is written, and first_start expects that creating the
    // window does not store one either.
    if (c.savedX) {
        mainWindowXPar.value = *c.savedX;
        mainWindowXPar.save();
        mainWindowYPar.value = c.savedY;
        mainWindowYPar.save();
        // What the program knows at start comes from the file alone.
        mainWindowXPar.value = mainWindowXPar.defaultValue;
        mainWindowYPar.value = mainWindowYPar.defaultValue;
    }
    ASSERT_TRUE(gf_createMainWindow(nullptr, shortName));
    const HWND window = mainWindow.hwnd.load();
    ASSERT_NE(window, nullptr);
    const Rect r = gf_getWindowRect(window);
    EXPECT_EQ(r.left, c.x);
    EXPECT_EQ(r.top, c.y);
    EXPECT_EQ(r.width(), mainWindowWidth);
    EXPECT_EQ(r.height(), mainWindowHeight);
    EXPECT_EQ(stored("MAIN_WINDOW_X"), c.storedX);
    EXPECT_EQ(stored("MAIN_WINDOW_Y"), c.storedY);
}

// A value on or beyond its bound is replaced by the default, in the file as well: x = -30000
// becomes 400, y = 30000 becomes 20. The coordinates are judged separately, so the other one keeps
// its saved value, such as 55 or 123.
INSTANTIATE_TEST_SUITE_P(
    Saved, PositionTest,
    ::testing::Values(PositionCase{"first_start", std::nullopt, 0, 400, 20, std::nullopt, std::nullopt},
                      PositionCase{"inside", -250, 600, -250, 600, "-250", "600"},
                      PositionCase{"left_bound", -30000, 55, 400, 55, "400", "55"},
                      PositionCase{"beyond_left_bound", -40000, 55, 400, 55, "400", "55"},
                      PositionCase{"lower_bound", 123, 30000, 123, 20, "123", "20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowCreateTest, AWindowObjectThatIsNotReadyGetsNoWindow)
{
    mainWindow.initialised = false;
    EXPECT_FALSE(gf_createMainWindow(nullptr, shortName));
    EXPECT_EQ(mainWindow.hwnd.load(), nullptr);
}

TEST_F(WindowCreateTest, TheNewWindowPaintsItsPanelsOnceShown)
{
    ASSERT_TRUE(gf_createMainWindow(nullptr, shortName));
    // The paint only happens once the queue is pumped, so the recorded operations must be read
    // after this.
    gf_driverPumpUntilIdle();
    bool panel = false;
    for (const PaintOp& op : gf_driverTakePaintOps())
        panel = panel || (op.kind == PaintOp::Kind::Fill && op.rect == settingsPanel && op.colour == colours::lightBlue);
    EXPECT_TRUE(panel) << "showing the window asks for its first paint";
}

} // namespace
} // namespace apv::test
