#pragma once
// Our small window system: top-level windows and child controls with window
// procedures, one FIFO message queue that any thread may post to, and paint
// messages made from an accumulated update region. Only the UI thread (the one
// that started the layer) creates windows, dispatches messages and paints.
#include "foundation/control_ops.h"

#include <cstdint>
#include <string>
#include <vector>

namespace apv {

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WndProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Message ids. Only the private range's base is fixed by the program's
// protocol (its start and end messages are WM_APP+1 and WM_APP+2).
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_PAINT = 0x0003;
inline constexpr UINT WM_CLOSE = 0x0004;
inline constexpr UINT WM_QUIT = 0x0005;
inline constexpr UINT WM_CHAR = 0x0006;      // wParam: the character's code point (13 for Enter)
inline constexpr UINT WM_COMMAND = 0x0007;   // wParam: control id | notification << 16; lParam: the control
inline constexpr UINT WM_APP = 0x8000;

// Notification of a WM_COMMAND sent by a click.
inline constexpr unsigned BN_CLICKED = 0;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// left, top, right, bottom; right and bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
Rect gf_unionRect(const Rect& a, const Rect& b);
Rect gf_intersectRect(const Rect& a, const Rect& b);

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Colour&) const = default;
};

struct Message {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

enum class WindowBackend { Automatic, Fltk, Headless };

// Starts the layer on the calling thread, which becomes the UI thread, and
// installs the control operations. Automatic picks the headless backend when
// APVA_HEADLESS=1 is set or no display can be opened. Returns the backend used.
WindowBackend gf_startWindowLayer(WindowBackend wanted = WindowBackend::Automatic);
WindowBackend gf_windowBackend();

struct WindowSpec {
    std::string title;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    WndProc proc = nullptr;
    Colour background{0, 0, 0};   // erases the update region before a paint
    LPARAM createParam = 0;       // passed with WM_CREATE
};

// Creates a fixed-size top-level window with caption and close button. WM_CREATE
// reaches the procedure before this returns; a result of -1 fails the creation.
// The window stays hidden until gf_showWindow.
HWND gf_createWindow(const WindowSpec& spec);
bool gf_showWindow(HWND window);
// Sends WM_DESTROY and hides the window. UI thread.
void gf_destroyWindow(HWND window);
bool gf_isWindow(HWND window);

// Any thread; never blocks on the UI thread. A null window posts a message
// that only the loop sees.
void gf_postMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
void gf_postQuitMessage(int exitCode);
// Calls the window's procedure at once. UI thread.
LRESULT gf_sendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Waits for the next message: posted ones first in order, then WM_PAINT for a
// window with a pending update region. False on WM_QUIT (its exit code in wParam).
bool gf_getMessage(Message& message);
// Like gf_getMessage without waiting: false when nothing is there.
bool gf_peekMessage(Message& message);
LRESULT gf_dispatchMessage(const Message& message);
// gf_getMessage and gf_dispatchMessage until WM_QUIT; returns its exit code.
int gf_runMessageLoop();

// The procedure every window falls back to: WM_CLOSE destroys, WM_PAINT
// validates, WM_CHAR edits an edit box's text.
LRESULT gf_defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT gf_callWindowProc(WndProc proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Replaces the window's procedure and returns the former one (subclassing).
WndProc gf_setWindowProc(HWND window, WndProc proc);

// Adds rect (client coordinates; null: the whole window) to the update region.
// Any thread; a null window does nothing.
void gf_invalidateRect(HWND window, const Rect* rect, bool erase);
// The window's rectangle on the screen.
Rect gf_getWindowRect(HWND window);
Rect gf_getClientRect(HWND window);
// The window's client area as shown on the screen, 3 bytes a pixel, rows top
// down; false when the backend shows nothing (headless).
bool gf_captureClient(HWND window, std::vector<std::uint8_t>& rgb, int& width, int& height);
void gf_setTopMost(HWND window, bool topMost);
bool gf_isTopMost(HWND window);

} // namespace apv
