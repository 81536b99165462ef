/*
 * Plays the user against the window layer. Typing and Enter run the edit box's procedure at once,
 * whereas clicks and the close button post messages that take effect only when a pump function
 * dispatches them. The pumps run the same peek and dispatch steps as a message loop, but return to
 * the caller.
 */
#include "platform/window/window_record.h"

#include <utf8.h>

#include <thread>

namespace apv {

namespace {
HWND lf_usableControl(HWND parent, int controlId, WindowKind kind)
{
    HWND c = gf_findControl(parent, controlId);
    if (c == nullptr || c->kind != kind || !gf_isWindowEnabled(c))
        return nullptr;
    return c;
}
} // namespace

bool gf_driverClick(HWND parent, int controlId)
{
    HWND c = gf_findControl(parent, controlId);
    if (c == nullptr || c->kind == WindowKind::EditBox || !gf_isWindowEnabled(c))
        return false;
    gf_nativeControlClicked(c);
    return true;
}

bool gf_driverType(HWND parent, int controlId, const std::string& text)
{
    HWND c = lf_usableControl(parent, controlId, WindowKind::EditBox);
    if (c == nullptr)
        return false;
    std::u32string codes;
    // One code point becomes one WM_CHAR, so "é" is sent as 0xE9 and not as two bytes. Decoding
    // finishes before the first send, so malformed UTF-8 throws with nothing typed.
    utf8::utf8to32(text.begin(), text.end(), std::back_inserter(codes));
    for (char32_t code : codes)
        gf_sendMessage(c, WM_CHAR, static_cast<WPARAM>(code));
    return true;
}

bool gf_driverPressEnter(HWND parent, int controlId)
{
    HWND c = lf_usableControl(parent, controlId, WindowKind::EditBox);
    if (c == nullptr)
        return false;
    gf_sendMessage(c, WM_CHAR, 13);
    return true;
}

void gf_driverClose(HWND window) { gf_nativeCloseClicked(window); }

PumpResult gf_driverPumpUntilIdle()
{
    PumpResult result;
    Message m;
    while (gf_peekMessage(m)) {
        if (m.message == WM_QUIT) {
            // Going through the signed type restores negative codes, such as -1. Messages queued
            // behind the quit stay there.
            result.quitCode = static_cast<int>(static_cast<std::intptr_t>(m.wParam));
            return result;
        }
        gf_dispatchMessage(m);
        ++result.dispatched;
    }
    return result;
}

PumpResult gf_driverPumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    PumpResult total;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const PumpResult r = gf_driverPumpUntilIdle();
        total.dispatched += r.dispatched;
        // Tests whether a code is present, not its value, so exit code 0 stops the pump too.
        if (r.quitCode) {
            total.quitCode = r.quitCode;
            return total;
        }
        // Checked after a pump, so even a zero limit dispatches what is waiting once. done() runs
        // before layerMutex is taken and may therefore call layer functions that lock it.
        if (done() || std::chrono::steady_clock::now() >= end)
            return total;
        // Lets a real backend handle its events (drawing, the close button) meanwhile.
        std::unique_lock lock(layerMutex);
        lf_backend().waitForEvents(lock);
    }
}

} // namespace apv
