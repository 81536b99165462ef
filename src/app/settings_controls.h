#pragma once
// The controls of the settings panel: their creation, the Enter key of the
// number edit boxes, values written into the boxes, and enabling them as the
// run goes on. Boxes are found by id in the window the procedure last saw.
#include "foundation/settings.h"
#include "platform/window/window.h"
#include "shell/setting_values.h"

#include <string>

namespace apv {

// WM_CREATE: the 46 controls of the panel in their fixed order.
void lf_createControls(HWND window, LPARAM creationData);

// The body of a number box's procedure: Enter applies the typed number,
// every other message goes to the box's own procedure.
LRESULT lf_intEditEnter(NumberUIParameter& setting, HWND box, UINT message, WPARAM wParam, LPARAM lParam);
// The MAX_FIT_FL box's procedure.
LRESULT lf_floatEditSubclassProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

// Apply the typed text; true when a new value was applied (an empty box, or a
// number other than the current value). The box shows the value afterwards.
bool procesTbInt(NumberUIParameter& setting);
bool procesTbFloat(FloatUIParameter& setting);

// Airport parking is told a setting changed: it recomputes at the next
// 15-second step, which the message line announces.
void lf_announceResponse();
// Once the start-up's set-up is done.
void lf_enableControlsAfterStart();
// The five time-shift controls, by whether the licence allows a shift.
void lf_enableTimeShiftControls(bool enable);

} // namespace apv
