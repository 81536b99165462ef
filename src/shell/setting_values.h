#pragma once
// The settings' edit boxes as the subsystems see them. Any thread: writing a
// box never waits for the UI thread.
#include "foundation/settings.h"
#include "platform/window/window.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

namespace apv {

// The window handle of the procedure's latest message; the boxes are found in it.
extern std::atomic<HWND> wndProcHwnd;

// The window's controls by their setting (null while none exists).
HWND lf_controlOf(int controlId);

// Write the current value into the setting's box and repaint the panel.
void gf_showIntValue(const NumberUIParameter& setting);
void gf_showFloatValue(const FloatUIParameter& setting);
void gf_showTextValue(const StringUIParameter& setting);
void lf_clearEditText(int controlId);
// The box's text (at most 2047 UTF-16 units); empty when it cannot be read.
std::string lf_readEditText(int controlId);
// The box's text as a buffer of limit UTF-16 units reads it; nothing when it
// cannot be read (the failure is logged).
std::optional<std::string> lf_readBoxText(int controlId, std::size_t limit);

// The parking controls follow RT_PARKTRAFFIC_ONLY.
void gf_enableParkingControls();

} // namespace apv
