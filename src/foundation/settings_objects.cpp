/*
 * Carries out the settings' logging, bounded changes and control work. Window calls go through the
 * ControlOps that gf_controlOps returns; when that is null, or the control does not exist, the
 * control steps are skipped while values can still change. A control has to be created first,
 * since its handle in hwnd is what enable, showCheck and gf_toggleBoolParameter later act on.
 */
#include "foundation/settings_objects.h"

#include "foundation/log.h"

#include <fmt/format.h>

namespace apv {

void BoolParameter::log() const { gf_logLine(fmt::format("{}={}", key, value.load() ? "true" : "false")); }
void NumberParameter::log() const { gf_logLine(fmt::format("{}={}", key, value.load())); }
void StringParameter::log() const { gf_logLine(fmt::format("{}={}", key, value())); }

void NumberParameter::set(int n)
{
    // The bounds apply before the save: with MATCHING_DEPTH's 1 to 4, set(9) puts 4 in the value.
    value = bounded(n);
    save();
}

void StringParameter::set(std::string text)
{
    assign(std::move(text));
    save();
}

void ControlBinding::createEditBox(HWND parent, HINSTANCE, int x, int width, EditProc proc)
{
    ControlOps* ops = gf_controlOps();
    if (ops == nullptr)
        return;
    const HWND box = ops->createEditBox(parent, controlId, x, rowY, width, 16, "");
    hwnd = box;
    if (box == nullptr)
        return;
    savedProc = ops->subclassEdit(box, proc);
    ops->enable(box, false);
}

void ControlBinding::enable(bool on) const
{
    ControlOps* ops = gf_controlOps();
    const HWND control = hwnd.load();
    if (ops != nullptr && control != nullptr)
        ops->enable(control, on);
}

void BoolUIParameter::createCheckBox(HWND parent, HINSTANCE, int x)
{
    ControlOps* ops = gf_controlOps();
    if (ops == nullptr)
        return;
    // Two pixels down centres the 12-pixel box against the 16-pixel edit boxes of the same row: on
    // row 147 it spans 149 to 161, an edit box 147 to 163.
    const HWND box = ops->createCheckBox(parent, controlId, x, rowY + 2, 12, 12, "");
    hwnd = box;
    if (box == nullptr)
        return;
    ops->setCheck(box, value);
    ops->enable(box, true);
}

void BoolUIParameter::showCheck() const
{
    ControlOps* ops = gf_controlOps();
    const HWND box = hwnd.load();
    if (ops != nullptr && box != nullptr)
        ops->setCheck(box, value);
}

void ParameterButton::create(HWND parent, HINSTANCE, int x, int width)
{
    ControlOps* ops = gf_controlOps();
    if (ops == nullptr)
        return;
    const HWND button = ops->createButton(parent, controlId, x, rowY, width, 20, key);
    hwnd = button;
    if (button != nullptr)
        ops->enable(button, false);
}

bool gf_toggleBoolParameter(HWND, std::uintptr_t commandId, BoolUIParameter& setting)
{
    // Only the low 16 bits name the control: 0x1800B is masked to 0x800B, which is 32779, LOG's
    // id.
    if ((commandId & 0xFFFFU) != setting.controlId)
        return false;
    ControlOps* ops = gf_controlOps();
    const HWND box = setting.hwnd.load();
    // Without a control the value stands in for its mark.
    const bool marked = (ops != nullptr && box != nullptr) ? ops->isChecked(box) : setting.value.load();
    const bool now = !marked;
    if (ops != nullptr && box != nullptr)
        ops->setCheck(box, now);
    setting.value = now;
    setting.save();
    return true;
}

} // namespace apv
