// The window procedure as far as painting and ending the program need it; the
// controls and their commands join it with the settings controls.
#include "app/window_proc.h"

#include "app/exit_request.h"
#include "app/main_window.h"
#include "app/paint.h"
#include "app/status_line.h"
#include "foundation/log.h"
#include "platform/window/paint.h"

namespace apv {

std::atomic<HWND> wndProcHwnd{nullptr};

LRESULT wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    wndProcHwnd = window;
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_PAINT: {
        PaintInfo info;
        HDC dc = gf_beginPaint(window, info);
        lf_paintMainWindow(dc);
        gf_endPaint(window, info);
        return 0;
    }
    case WM_CLOSE:
        gf_showMessage("Close window button clicked, closing APVA ...", false);
        gf_exit(ExitReason::USER_CLOSED_SIM, 0);
        return 0;
    case WM_DESTROY:
        gf_postQuitMessage(0);
        return 0;
    case WM_APP_STARTUP:
        return 0;
    case WM_APP_FINAL_EXIT:
        gf_closeLog();
        gf_postQuitMessage(0);
        return 0;
    default:
        return gf_defWindowProc(window, message, wParam, lParam);
    }
}

} // namespace apv
