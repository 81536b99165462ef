#pragma once
// What the settings' window controls need of the window layer. The layer sits
// above the foundation, so it installs its implementation at start; until it
// does (and in tests without a window) control calls do nothing.
#include <cstdint>
#include <string>

namespace apv {

// A window or child control of the window layer; the layer completes the type.
struct Window;
using HWND = Window*;
// The module instance that window creation carries; the layer ignores it.
using HINSTANCE = void*;
// An edit box's message handler; the program installs its own to catch Enter
// and passes every other message on to the one it replaced.
using EditProc = std::intptr_t (*)(HWND box, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

struct ControlOps {
    virtual ~ControlOps() = default;
    virtual HWND createCheckBox(HWND parent, int id, int x, int y, int width, int height,
                                const std::string& text) = 0;
    virtual HWND createEditBox(HWND parent, int id, int x, int y, int width, int height,
                               const std::string& text) = 0;
    virtual HWND createButton(HWND parent, int id, int x, int y, int width, int height,
                              const std::string& text) = 0;
    virtual void setCheck(HWND control, bool checked) = 0;
    virtual bool isChecked(HWND control) = 0;
    virtual void enable(HWND control, bool enabled) = 0;
    // Any thread; never blocks the caller.
    virtual void setText(HWND control, const std::string& text) = 0;
    virtual std::string getText(HWND control) = 0;
    // Replaces the box's message handler and gives the former one (null when
    // the layer has none to hand back).
    virtual EditProc subclassEdit(HWND box, EditProc proc) { return nullptr; }
};

// Null until the window layer installs itself.
ControlOps* gf_controlOps();
void gf_setControlOps(ControlOps* ops);

} // namespace apv
