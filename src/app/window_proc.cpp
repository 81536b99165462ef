// The main window's procedure: controls, painting, the close button, the
// commands, and the two private messages that start and end the program.
#include "app/window_proc.h"

#include "app/commands.h"
#include "shell/exit_request.h"
#include "shell/main_window.h"
#include "app/paint.h"
#include "app/settings_controls.h"
#include "shell/status_line.h"
#include "foundation/log.h"
#include "foundation/time.h"
#include "platform/window/paint.h"

#include <chrono>
#include <thread>

namespace apv {

std::jthread startUpThread;
StartUpEntry startUpEntry = nullptr;

namespace {

void lf_startStartUpThread()
{
    if (startUpEntry == nullptr)
        return;
    try {
        startUpThread = std::jthread(startUpEntry);
        // A joinable jthread is stopped and joined when it is assigned to or destroyed. Detaching
        // prevents that, so a later start message can store a new thread here without blocking the
        // window.
        startUpThread.detach();
    } catch (const std::system_error& e) {
        // Without the start-up thread nothing can run: say so and end.
        gf_showError(std::string("The start-up thread cannot be started: ") + e.what());
        gf_exit(ExitReason::SYSTEM_ERROR, 0);
    }
}

// Runs while the window still exists, because its rectangle is the position to save. The old
// coordinates are read before set replaces them, so that lf_keepWindowPosition can put them back.
// The quit message comes last, after the closing time is logged and the log closed.
void lf_finalExit(HWND window, int exitCode)
{
    const Rect screen = gf_getWindowRect(window);
    const int previousX = mainWindow.mainWindowXPar.value;
    const int previousY = mainWindow.mainWindowYPar.value;
    mainWindow.mainWindowXPar.set(screen.left);
    mainWindow.mainWindowYPar.set(screen.top);
    lf_keepWindowPosition(previousX, previousY);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    if (gf_logIsOpen()) {
        gf_log(gf_timeText(now));
        gf_closeLog();
    }
    gf_postQuitMessage(exitCode);
}

} // namespace

void lf_keepWindowPosition(int previousX, int previousY)
{
    // Each coordinate is judged by itself: an x on its bound is put back while a usable y is kept.
    for (auto [position, previous] : {std::pair{&mainWindow.mainWindowXPar, previousX},
                                      std::pair{&mainWindow.mainWindowYPar, previousY}}) {
        if (position->value == position->minimum || position->value == position->maximum)
            position->set(previous);
    }
}

LRESULT wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    wndProcHwnd = window;
    switch (message) {
    case WM_CREATE:
        lf_createControls(window, lParam);
        return 0;
    case WM_PAINT: {
        // Windows keeps sending WM_PAINT until the region is marked as painted, so the begin and
        // end calls must stay paired around the drawing.
        PaintInfo info;
        HDC dc = gf_beginPaint(window, info);
        lf_paintMainWindow(dc);
        gf_endPaint(window, info);
        return 0;
    }
    // Not passed to the default procedure, which would destroy the window at once; the final exit
    // still needs it to read its position.
    case WM_CLOSE:
        gf_showMessage("Close window button clicked, closing APVA ...", false);
        gf_exit(ExitReason::USER_CLOSED_SIM, 0);
        return 0;
    case WM_DESTROY:
        gf_postQuitMessage(0);
        return 0;
    case WM_COMMAND:
        lf_onCommand(window, wParam);
        return 0;
    case WM_APP_STARTUP:
        // The start-up sequence gets its own thread because this one must go on serving messages.
        lf_startStartUpThread();
        return 0;
    case WM_APP_FINAL_EXIT:
        // The exit thread sends the program's exit code with the message.
        lf_finalExit(window, static_cast<int>(wParam));
        return 0;
    default:
        return gf_defWindowProc(window, message, wParam, lParam);
    }
}

} // namespace apv
