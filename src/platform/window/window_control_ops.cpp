/*
 * Lets code that knows only the ControlOps interface create and change controls of this window
 * layer. Each call forwards to a gf_ function, turning position and size into a Rect on creation.
 * gf_startWindowLayer installs the single object that gf_windowControlOps returns.
 */
#include "platform/window/controls.h"

namespace apv {

namespace {
class WindowControlOps final : public ControlOps {
public:
    HWND createCheckBox(HWND parent, int id, int x, int y, int width, int height, const std::string& text) override
    {
        // Right and bottom are exclusive: x 10 with width 80 gives left 10 and right 90.
        return gf_createControl(parent, ControlKind::CheckBox, id, Rect{x, y, x + width, y + height}, text);
    }
    HWND createEditBox(HWND parent, int id, int x, int y, int width, int height, const std::string& text) override
    {
        return gf_createControl(parent, ControlKind::EditBox, id, Rect{x, y, x + width, y + height}, text);
    }
    HWND createButton(HWND parent, int id, int x, int y, int width, int height, const std::string& text) override
    {
        return gf_createControl(parent, ControlKind::PushButton, id, Rect{x, y, x + width, y + height}, text);
    }
    void setCheck(HWND control, bool checked) override { gf_setCheck(control, checked); }
    bool isChecked(HWND control) override { return gf_isChecked(control); }
    void enable(HWND control, bool enabled) override { gf_enableWindow(control, enabled); }
    void setText(HWND control, const std::string& text) override { gf_setWindowText(control, text); }
    std::string getText(HWND control) override { return gf_getWindowText(control); }
    // Returns the former procedure, which the new one needs for passing on messages it does not
    // handle. A null proc puts gf_defWindowProc in place.
    EditProc subclassEdit(HWND box, EditProc proc) override { return gf_setWindowProc(box, proc); }
};
} // namespace

ControlOps& gf_windowControlOps()
{
    // Built on first use and kept until the program exits, so the pointer given to
    // gf_setControlOps stays valid.
    static WindowControlOps ops;
    return ops;
}

} // namespace apv
