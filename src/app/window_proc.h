#pragma once
// The main window's procedure and its two private messages.
#include "platform/window/window.h"

#include <atomic>

namespace apv {

inline constexpr UINT WM_APP_STARTUP = WM_APP + 1;      // 0x8001: start (or restart) the run
inline constexpr UINT WM_APP_FINAL_EXIT = WM_APP + 2;   // 0x8002: end the program

// The window handle of the procedure's latest message.
extern std::atomic<HWND> wndProcHwnd;

LRESULT wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace apv
