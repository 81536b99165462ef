/*
 * Brings up the main window on the calling thread and then stays in its message loop until the
 * program ends. The order matters: the window layer starts first, the saved position is read
 * before the window is created, and the start message is posted only after the settings folder has
 * been dealt with.
 */
#include "app/window_create.h"

#include "foundation/xml_file.h"
#include "shell/main_window.h"
#include "shell/status_line.h"
#include "app/window_proc.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/paths.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace apv {

namespace {
// A position on one of its bounds is what a minimised or lost window reports:
// start from the default instead.
void lf_resetBoundPosition(NumberParameter& position)
{
    if (position.value == position.minimum || position.value == position.maximum) {
        position.value = position.bounded(position.defaultValue);
        position.save();
    }
}
} // namespace

bool gf_createMainWindow(HINSTANCE, const std::string& name)
{
    bool ready = false;
    // Looks 19 times with 18 pauses of 50 ms between, so it gives up after about 900 ms if the
    // window record is not initialised.
    for (int test = 0; test < 19; ++test) {
        if (mainWindow.initialised.load()) {
            ready = true;
            break;
        }
        if (test < 18)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ready)
        return false;

    pugi::xml_document doc;
    // If the file cannot be loaded, the positions keep the values they already have.
    if (gf_loadXmlFile(doc, gf_parametersXmlPath())) {
        mainWindow.mainWindowXPar.read(doc, false);
        mainWindow.mainWindowYPar.read(doc, false);
        lf_resetBoundPosition(mainWindow.mainWindowXPar);
        lf_resetBoundPosition(mainWindow.mainWindowYPar);
    }

    WindowSpec spec;
    spec.title = name;
    spec.x = mainWindow.mainWindowXPar.value;
    spec.y = mainWindow.mainWindowYPar.value;
    spec.width = mainWindowWidth;
    spec.height = mainWindowHeight;
    spec.proc = wndProc;
    spec.background = colours::black;
    HWND window = gf_createWindow(spec);
    if (window == nullptr)
        return false;
    // Published only once the window exists; initInstance posts the start message to this handle.
    mainWindow.hwnd = window;
    return gf_showWindow(window);
}

int initInstance(HINSTANCE instance)
{
    gf_startWindowLayer();
    if (!gf_createMainWindow(instance, shortName)) {
        // A failure this early may come before the log is open.
        if (gf_logIsOpen())
            gf_log("initInstance failed");
        return windowUnavailableExitCode;
    }
    std::error_code ec;
    if (!std::filesystem::exists(settingsFolder, ec)) {
        std::filesystem::create_directories(settingsFolder, ec);
        if (ec) {
            // Settings can never be saved: say why, and let the user close the window.
            gf_showError(fmt::format("Cannot create the settings folder {}: {}", settingsFolder.string(), ec.message()));
        }
    }
    // The message waits in the queue until the loop below runs, so the start-up thread begins with
    // the loop about to serve the window.
    if (HWND window = mainWindow.hwnd.load())
        gf_postMessage(window, WM_APP_STARTUP);
    return gf_runMessageLoop();
}

} // namespace apv
