#pragma once
// Drives the headless backend the way a user would, for tests: clicks, typing,
// Enter, the close button, and the paint operations the program drew.
#include "platform/window/window.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace apv {

struct PaintOp {
    enum class Kind { Fill, Line, Text };
    Kind kind = Kind::Fill;
    HWND window = nullptr;
    Rect rect;            // Fill: the rectangle; Line: from (left, top) to (right, bottom)
    Colour colour;
    Point at;             // Text: top-left point
    std::string text;     // Text: UTF-8
    bool transparent = false;
};

// False when the control is missing or disabled (nothing happens then).
bool gf_driverClick(HWND parent, int controlId);
bool gf_driverType(HWND parent, int controlId, const std::string& utf8);
bool gf_driverPressEnter(HWND parent, int controlId);
// The close button of the caption.
void gf_driverClose(HWND window);

struct PumpResult {
    int dispatched = 0;
    std::optional<int> quitCode;   // set when WM_QUIT was taken
};
// Dispatches every waiting message and paint on the calling (UI) thread.
PumpResult gf_driverPumpUntilIdle();
// Pumps until done() holds, WM_QUIT arrives or the limit passes.
PumpResult gf_driverPumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// The operations drawn since the last take, oldest first.
std::vector<PaintOp> gf_driverTakePaintOps();

} // namespace apv
