#pragma once
// Inside the layer: the window record and the backend interface.
#include "platform/window/controls.h"
#include "platform/window/headless_driver.h"
#include "platform/window/paint.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace apv {

struct DeviceContext {
    HWND window = nullptr;
    Rect clip;
    Pen pen;
    Point current;
    Colour textColour{0, 0, 0};
    BackgroundMode background = BackgroundMode::Opaque;
};

enum class WindowKind { TopLevel, CheckBox, EditBox, PushButton };

struct Window {
    WindowKind kind = WindowKind::TopLevel;
    HWND parent = nullptr;
    int controlId = 0;
    Rect rect;                  // top level: screen; control: parent's client
    WndProc proc = nullptr;     // UI thread only
    Colour background{0, 0, 0};
    std::vector<HWND> children; // UI thread only
    DeviceContext dc;
    void* native = nullptr;     // the backend's object

    // Under layerMutex: the fields other threads read and write.
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool alive = true;
    bool visible = false;
    bool topMost = false;
    bool updatePending = false;
    bool updateErase = false;
    Rect update;
    bool controlDirty = false;  // state changed; the native control must follow
};

// Guards the queue and the shared fields of every window record.
extern std::mutex layerMutex;

class WindowBackendImpl {
public:
    virtual ~WindowBackendImpl() = default;
    virtual WindowBackend kind() const = 0;
    virtual void createNative(Window& window) = 0;
    virtual void show(Window& window) = 0;
    virtual void destroyNative(Window& window) = 0;
    // UI thread: make the native control show the record's state (no layerMutex held).
    virtual void syncControl(Window& control, const std::string& text, bool checked, bool enabled) = 0;
    // Any thread: the UI thread's wait ends soon.
    virtual void wake() = 0;
    // UI thread: waits for events or a wake; lock is held on entry and on return.
    virtual void waitForEvents(std::unique_lock<std::mutex>& lock) = 0;
    virtual void beginPaint(Window& window, const Rect& clip) = 0;
    virtual void endPaint(Window& window) = 0;
    virtual void fill(Window& window, const Rect& rect, Colour colour) = 0;
    virtual void line(Window& window, Point from, Point to, Colour colour) = 0;
    virtual void text(Window& window, Point at, const std::string& utf8, Colour colour, bool transparent) = 0;
    virtual void setTopMost(Window& window, bool topMost) = 0;
    virtual Rect screenRect(Window& window) = 0;
    virtual bool capture(Window&, std::vector<std::uint8_t>&, int&, int&) { return false; }
    // The operations recorded since the last take (headless only).
    virtual std::vector<PaintOp> takeRecorded() { return {}; }
};

WindowBackendImpl& lf_backend();
std::unique_ptr<WindowBackendImpl> gf_makeHeadlessBackend();
// Null when no display can be opened.
std::unique_ptr<WindowBackendImpl> gf_makeFltkBackend();

// Called by the FLTK backend from its event handling (UI thread).
void gf_nativeCloseClicked(HWND window);
void gf_nativeControlClicked(HWND control);
void gf_nativeEditChanged(HWND control, const std::string& text);

} // namespace apv
