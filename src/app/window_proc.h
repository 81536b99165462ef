#pragma once
// The main window's procedure and its two private messages.
#include "platform/window/window.h"
#include "shell/setting_values.h"

#include <atomic>
#include <thread>

namespace apv {

inline constexpr UINT WM_APP_STARTUP = WM_APP + 1;      // 0x8001: start (or restart) the run
inline constexpr UINT WM_APP_FINAL_EXIT = WM_APP + 2;   // 0x8002: end the program, wParam its exit code

// The latest start-up thread; it runs detached.
extern std::jthread startUpThread;
// What WM_APP_STARTUP runs on a new thread: the start-up sequence
// (lf_startUpAPVA), set by the entry before the window is created. Null:
// nothing starts.
using StartUpEntry = void (*)();
extern StartUpEntry startUpEntry;

LRESULT wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// After the position was saved: a coordinate on its bound (a minimised or
// lost window) gets its previous value back.
void lf_keepWindowPosition(int previousX, int previousY);

} // namespace apv
