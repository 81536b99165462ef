// The settings' edit boxes as the subsystems see them: values written into
// them and read from them, found by id in the window the procedure last saw.
#include "shell/setting_values.h"

#include "shell/main_window.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "foundation/utf16.h"
#include "platform/window/controls.h"

#include <fmt/format.h>

namespace apv {

std::atomic<HWND> wndProcHwnd{nullptr};

namespace {

// The box's text the way a fixed buffer of limit UTF-16 units reads it: a cut
// through a surrogate pair cannot be converted back and throws.
std::string lf_boxText(int controlId, std::size_t limit)
{
    const std::string text = gf_getWindowText(lf_controlOf(controlId));
    std::u16string wide = win32::utf8ToUtf16(text);
    if (wide.size() <= limit)
        return text;
    wide.resize(limit);
    return win32::utf16ToUtf8(wide);
}

void lf_setBoxText(int controlId, const std::string& text)
{
    try {
        win32::utf8ToUtf16(text);   // the box takes only what the platform can show
        gf_setWindowText(lf_controlOf(controlId), text);
    } catch (const std::exception& e) {
        gf_log(e.what());
    }
}

} // namespace

HWND lf_controlOf(int controlId) { return gf_findControl(wndProcHwnd.load(), controlId); }

std::optional<std::string> lf_readBoxText(int controlId, std::size_t limit)
{
    try {
        return lf_boxText(controlId, limit);
    } catch (const std::exception& e) {
        gf_log(e.what());
        return std::nullopt;
    }
}

void gf_showIntValue(const NumberUIParameter& setting)
{
    lf_setBoxText(setting.controlId, fmt::format("{}", setting.value.load()));
    gf_invalidateRegion(settingsPanel);
}

void gf_showFloatValue(const FloatUIParameter& setting)
{
    lf_setBoxText(setting.controlId, gf_numberText(setting.value));
    gf_invalidateRegion(settingsPanel);
}

void gf_showTextValue(const StringUIParameter& setting)
{
    lf_setBoxText(setting.controlId, setting.value());
    gf_invalidateRegion(settingsPanel);
}

void lf_clearEditText(int controlId) { lf_setBoxText(controlId, ""); }

std::string lf_readEditText(int controlId) { return lf_readBoxText(controlId, 2047).value_or(std::string()); }

void gf_enableParkingControls()
{
    const bool enabled = !rtParkTrafficOnlyPar.value;
    parkingPercentagePar.enable(enabled);
    maxFitFlPar.enable(enabled);
    initialLoadOnlyPar.enable(enabled);
    parkSoftPar.enable(enabled);
    parkFakePar.enable(enabled);
    weekPar.enable(enabled);
    if (enabled) {
        gf_showIntValue(parkingPercentagePar);
        gf_showFloatValue(maxFitFlPar);
    } else {
        lf_clearEditText(parkingPercentagePar.controlId);
        lf_clearEditText(maxFitFlPar.controlId);
    }
    gf_invalidateRegion(settingsPanel);
}

} // namespace apv
