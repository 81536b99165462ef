#include "app/exit_request.h"
#include "app/main_window.h"
#include "app/window_proc.h"
#include "foundation/log.h"

namespace apv {

// Until the exit sequence lands: log the reason, end the request and end the program.
void FinalExit(int seconds)
{
    gf_log("Exiting: " + gf_exitReasonName(exitReason));
    exitRequested = false;
    gf_postMessage(mainWindow.hwnd.load(), WM_APP_FINAL_EXIT);
}

} // namespace apv
