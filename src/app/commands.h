#pragma once
// What each check box and push button of the settings panel does.
#include "shell/exit_request.h"
#include "platform/window/window.h"

namespace apv {

// WM_COMMAND: the control id is the low 16 bits of wParam.
void lf_onCommand(HWND window, WPARAM wParam);

// The exit or restart the controls ask for; gf_exit unless replaced (tests
// record the request instead of ending the run).
using ExitRequester = void (*)(ExitReason reason, int seconds);
extern ExitRequester exitRequester;
void lf_requestExit(ExitReason reason, int seconds);

} // namespace apv
