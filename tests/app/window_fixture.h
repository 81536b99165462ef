#pragma once
// A main window on the headless backend in a fresh working folder, with the
// log open, and helpers to read what a paint drew.
#include "shell/exit_request.h"
#include "shell/main_window.h"
#include "shell/panel_sources.h"
#include "shell/status_line.h"
#include "app/final_exit.h"
#include "app/window_create.h"
#include "app/kept_run_state.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "platform/window/headless_driver.h"
#include "support/kept_engine.h"
#include "support/kept_global.h"
#include "support/kept_main_window.h"
#include "support/kept_reference_data.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace apv::test {

class MainWindowTest : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    KeptMainWindow keptMainWindow_;
    // The requests the controls raise, the exits a test asks for and the
    // hooks it puts in place.
    KeptRunState keptRunState_;
    // The engine's collections and the reference data a run or a scan fills.
    KeptEngine keptEngine_;
    KeptReferenceData keptReferenceData_;
    // Where the panels read what they show; paint tests point it at their own.
    Kept<PanelSources> keptPanelSources_{gf_panelSources()};

protected:
    void SetUp() override
    {
        gf_useParametersXmlPath((dir / "parameters.xml").string());
        gf_setExitThreadBody(FinalExit);
        gf_openLog();
        gf_clearError(); // a test before may have shown one
        gf_clearMessage();
        ASSERT_EQ(gf_startWindowLayer(WindowBackend::Headless), WindowBackend::Headless);
        ASSERT_TRUE(gf_createMainWindow(nullptr, shortName));
        window = mainWindow.hwnd.load();
        gf_driverPumpUntilIdle();
        gf_driverTakePaintOps();
    }
    void TearDown() override { gf_closeLog(); }

    // Paints the whole window and returns what it drew.
    std::vector<PaintOp> paintAll()
    {
        gf_invalidateRect(window, nullptr, true);
        gf_driverPumpUntilIdle();
        return gf_driverTakePaintOps();
    }

    static const PaintOp* findText(const std::vector<PaintOp>& ops, const std::string& text)
    {
        auto it = std::find_if(ops.begin(), ops.end(), [&](const PaintOp& op) {
            return op.kind == PaintOp::Kind::Text && op.text == text;
        });
        return it == ops.end() ? nullptr : &*it;
    }
    static const PaintOp* textAt(const std::vector<PaintOp>& ops, int x, int y)
    {
        auto it = std::find_if(ops.begin(), ops.end(), [&](const PaintOp& op) {
            return op.kind == PaintOp::Kind::Text && op.at == Point{x, y};
        });
        return it == ops.end() ? nullptr : &*it;
    }
    // The colour of the last fill that covers exactly rect.
    static std::optional<Colour> fillOf(const std::vector<PaintOp>& ops, const Rect& rect)
    {
        std::optional<Colour> c;
        for (const auto& op : ops)
            if (op.kind == PaintOp::Kind::Fill && op.rect == rect)
                c = op.colour;
        return c;
    }
    std::string logText() const { return readFile(dir / "Log.txt"); }

    TempDir dir;
    HWND window = nullptr;
};

} // namespace apv::test
