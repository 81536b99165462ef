#pragma once
// Child controls of a window, found by their id. The state calls may come from
// any thread and never wait for the UI thread; the visible control follows.
#include "platform/window/window.h"

#include <string>

namespace apv {

// A check box never toggles itself: a click only sends WM_COMMAND, and the
// program sets the new state. An edit box hands every character, Enter (13)
// included, to its window procedure. A push button sends WM_COMMAND.
enum class ControlKind { CheckBox, EditBox, PushButton };

HWND gf_createControl(HWND parent, ControlKind kind, int id, const Rect& rect, const std::string& text);
HWND gf_findControl(HWND parent, int id);
int gf_controlId(HWND control);
bool gf_isControlKind(HWND control, ControlKind kind);
Rect gf_controlRect(HWND control);

void gf_setCheck(HWND control, bool checked);
bool gf_isChecked(HWND control);
void gf_enableWindow(HWND control, bool enabled);
bool gf_isWindowEnabled(HWND control);
void gf_setWindowText(HWND window, const std::string& text);
std::string gf_getWindowText(HWND window);

// The layer's implementation of the settings' control interface.
ControlOps& gf_windowControlOps();

} // namespace apv
