/*
 * Holds the window records and the message queue, and links them to the chosen backend. Any thread
 * may post, invalidate or change a control's state under layerMutex and then wake the backend. The
 * UI thread brings native controls up to date, takes a message and calls the window's procedure
 * with the lock released. A destroyed window keeps its record and only loses its alive flag, so
 * old handles can still be tested.
 */
#include "platform/window/window_record.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace apv {

// Guards the queue and the record state shared between threads. It is not recursive: release it
// before calling a window procedure or a backend method, except waitForEvents, which expects it
// held.
std::mutex layerMutex;

namespace {
// Set without a lock, so start the layer before other threads use it.
std::unique_ptr<WindowBackendImpl> backend;
std::deque<Message> queue;
std::vector<std::unique_ptr<Window>> windows;   // records live until the process ends

// Only the exact value "1" counts; unset or "true" does not.
bool lf_headlessWanted()
{
    const char* v = std::getenv("APVA_HEADLESS");
    return v != nullptr && std::string(v) == "1";
}

// Takes a posted message, else a paint of a window with a pending update.
bool lf_takeMessage(Message& message)
{
    // Posted messages come first, so a paint waits until the queue is empty and several
    // invalidations merge into one WM_PAINT.
    if (!queue.empty()) {
        message = queue.front();
        queue.pop_front();
        return true;
    }
    for (const auto& w : windows) {
        // The pending flag is left set here; gf_beginPaint clears it. A procedure that handles
        // WM_PAINT without calling gf_beginPaint would be given the same paint again and again.
        // Among several windows, the one created first is served first.
        if (w->alive && w->updatePending && w->kind == WindowKind::TopLevel) {
            message = Message{w.get(), WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

// Brings the native controls in line with state set from any thread.
void lf_syncDirtyControls(std::unique_lock<std::mutex>& lock)
{
    // A copy of the state, because other threads may change the record once the lock is released.
    struct Pending {
        Window* control;
        std::string text;
        bool checked;
        bool enabled;
    };
    std::vector<Pending> pending;
    for (const auto& w : windows) {
        if (w->controlDirty) {
            // Cleared while the lock is still held, so a change made during the native calls marks
            // the control again and is handled on a later pass.
            w->controlDirty = false;
            pending.push_back({w.get(), w->text, w->checked, w->enabled});
        }
    }
    if (pending.empty())
        return;
    // syncControl runs unlocked because native code may call back into functions that take
    // layerMutex. The queue can change meanwhile, so callers look for messages only after this
    // function returns.
    lock.unlock();
    for (auto& p : pending)
        backend->syncControl(*p.control, p.text, p.checked, p.enabled);
    lock.lock();
}
} // namespace

WindowBackendImpl& lf_backend()
{
    // Using the layer before it was started settles on the headless backend; a later
    // gf_startWindowLayer call then just returns that kind.
    if (!backend)
        gf_startWindowLayer(WindowBackend::Headless);
    return *backend;
}

Rect gf_unionRect(const Rect& a, const Rect& b)
{
    // An empty rectangle must not count, or its zero corner would stretch the result to the
    // origin. The union is a bounding box: {0,0,10,10} and {20,20,30,30} give {0,0,30,30}.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

Rect gf_intersectRect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not overlap give crossed edges, which become the zero rectangle:
    // {0,0,10,10} and {20,0,30,10} would otherwise yield left 20 and right 10.
    return r.empty() ? Rect{} : r;
}

WindowBackend gf_startWindowLayer(WindowBackend wanted)
{
    // The first start decides; later calls ignore wanted.
    if (backend)
        return backend->kind();
    if (wanted != WindowBackend::Headless && !(wanted == WindowBackend::Automatic && lf_headlessWanted()))
        backend = gf_makeFltkBackend();
    // Also reached when the FLTK factory returned null, so even an explicit request for Fltk can
    // end up headless. Check the returned kind.
    if (!backend)
        backend = gf_makeHeadlessBackend();
    gf_setControlOps(&gf_windowControlOps());
    return backend->kind();
}

// Automatic here means that no backend has been started yet.
WindowBackend gf_windowBackend() { return backend ? backend->kind() : WindowBackend::Automatic; }

HWND gf_createWindow(const WindowSpec& spec)
{
    auto& b = lf_backend();
    auto record = std::make_unique<Window>();
    record->kind = WindowKind::TopLevel;
    record->rect = Rect{spec.x, spec.y, spec.x + spec.width, spec.y + spec.height};
    record->proc = spec.proc ? spec.proc : gf_defWindowProc;
    record->background = spec.background;
    record->text = spec.title;
    HWND w = record.get();
    {
        std::lock_guard lock(layerMutex);
        windows.push_back(std::move(record));
    }
    // The record is listed and the native window made before WM_CREATE, so the procedure can
    // already add controls to the window while handling it.
    b.createNative(*w);
    if (gf_sendMessage(w, WM_CREATE, 0, spec.createParam) == -1) {
        // The procedure also receives WM_DESTROY after refusing its own WM_CREATE.
        gf_destroyWindow(w);
        return nullptr;
    }
    return w;
}

bool gf_showWindow(HWND window)
{
    if (!gf_isWindow(window))
        return false;
    {
        std::lock_guard lock(layerMutex);
        window->visible = true;
    }
    lf_backend().show(*window);
    // Marks the whole client area with erase, so the first paint covers all of it.
    gf_invalidateRect(window, nullptr, true);
    return true;
}

void gf_destroyWindow(HWND window)
{
    if (!gf_isWindow(window))
        return;
    // Sent while the window and its children are still alive, so the handler can read their state.
    // Afterwards the flags go down together, and the native side is removed last.
    gf_sendMessage(window, WM_DESTROY);
    {
        std::lock_guard lock(layerMutex);
        window->alive = false;
        window->updatePending = false;
        for (HWND c : window->children)
            c->alive = false;
    }
    lf_backend().destroyNative(*window);
}

bool gf_isWindow(HWND window)
{
    if (window == nullptr)
        return false;
    std::lock_guard lock(layerMutex);
    // Reading a destroyed window is fine because its record is never freed.
    return window->alive;
}

void gf_postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(layerMutex);
        queue.push_back(Message{window, message, wParam, lParam});
    }
    // Wakes after the lock is released, so the woken thread can take it at once. With no backend
    // yet, the message simply waits in the queue.
    if (backend)
        backend->wake();
}

void gf_postQuitMessage(int exitCode)
{
    // The quit joins the end of the queue: messages posted earlier are still handled, but pending
    // paints are not, as they rank below it.
    gf_postMessage(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<std::intptr_t>(exitCode)));
}

LRESULT gf_sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Does not test alive, unlike gf_dispatchMessage. The procedure runs on the calling thread and
    // without layerMutex.
    if (window == nullptr || window->proc == nullptr)
        return 0;
    return window->proc(window, message, wParam, lParam);
}

bool gf_peekMessage(Message& message)
{
    std::unique_lock lock(layerMutex);
    lf_syncDirtyControls(lock);
    // Returns true for WM_QUIT as well, unlike gf_getMessage, so the caller must test for it.
    return lf_takeMessage(message);
}

bool gf_getMessage(Message& message)
{
    auto& b = lf_backend();
    // The lock is held from the failed look at the queue until the backend's wait releases it, so
    // a message posted in between cannot go unnoticed.
    std::unique_lock lock(layerMutex);
    for (;;) {
        lf_syncDirtyControls(lock);
        if (lf_takeMessage(message))
            return message.message != WM_QUIT;
        b.waitForEvents(lock);
    }
}

LRESULT gf_dispatchMessage(const Message& message)
{
    // Drops messages for a window destroyed while they were queued, and those posted without a
    // window.
    if (message.hwnd == nullptr || !gf_isWindow(message.hwnd))
        return 0;
    return gf_sendMessage(message.hwnd, message.message, message.wParam, message.lParam);
}

int gf_runMessageLoop()
{
    Message m;
    while (gf_getMessage(m))
        gf_dispatchMessage(m);
    // gf_getMessage fills m with the WM_QUIT message even though it returns false, so the exit
    // code is read from there.
    return static_cast<int>(static_cast<std::intptr_t>(m.wParam));
}

LRESULT gf_defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        if (window->kind == WindowKind::TopLevel)
            gf_destroyWindow(window);
        return 0;
    case WM_PAINT: {
        // The empty begin and end pair clears the update region and erases it if asked; without it
        // the same paint would come back.
        PaintInfo info;
        gf_beginPaint(window, info);
        gf_endPaint(window, info);
        return 0;
    }
    case WM_CHAR: {
        if (window->kind != WindowKind::EditBox)
            return 0;
        std::string text = gf_getWindowText(window);
        const auto code = static_cast<char32_t>(wParam);
        // Backspace. Trailing bytes of the form 10xxxxxx go first, then the lead byte: for "é" (C3
        // A9) A9 is removed, then C3. Empty text stays empty.
        if (code == 8) {
            // Drop the last UTF-8 sequence.
            while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
                text.pop_back();
            if (!text.empty())
                text.pop_back();
        } else if (code >= 32 && code != 127) {
            // Encodes the code point as UTF-8, 6 bits per trailing byte. 0xE9 gives C3 A9, 0x20AC
            // gives E2 82 AC and 0x1F600 gives F0 9F 98 80.
            if (code < 0x80) {
                text += static_cast<char>(code);
            } else if (code < 0x800) {
                text += static_cast<char>(0xC0 | (code >> 6));
                text += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                text += static_cast<char>(0xE0 | (code >> 12));
                text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                text += static_cast<char>(0xF0 | (code >> 18));
                text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            return 0;   // Enter and other control characters change nothing
        }
        // Marks the box dirty, so the native box gets the new text on the next peek or get.
        gf_setWindowText(window, text);
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT gf_callWindowProc(WndProc proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(window, message, wParam, lParam) : gf_defWindowProc(window, message, wParam, lParam);
}

// For the UI thread: proc is read and written without layerMutex. The returned value is what a
// subclass hands to gf_callWindowProc.
WndProc gf_setWindowProc(HWND window, WndProc proc)
{
    if (window == nullptr)
        return nullptr;
    WndProc previous = window->proc;
    window->proc = proc ? proc : gf_defWindowProc;
    return previous;
}

void gf_invalidateRect(HWND window, const Rect* rect, bool erase)
{
    if (window == nullptr)
        return;
    {
        std::lock_guard lock(layerMutex);
        if (!window->alive)
            return;
        const Rect client{0, 0, window->rect.width(), window->rect.height()};
        // Clipped to the client area, so a rectangle wholly outside it causes no paint.
        const Rect r = rect ? gf_intersectRect(*rect, client) : client;
        if (r.empty())
            return;
        window->update = window->updatePending ? gf_unionRect(window->update, r) : r;
        window->updatePending = true;
        // Once one caller has asked for an erase, it holds for the whole merged region until
        // gf_beginPaint takes it.
        window->updateErase = window->updateErase || erase;
    }
    if (backend)
        backend->wake();
}

Rect gf_getWindowRect(HWND window)
{
    if (!gf_isWindow(window))
        return {};
    // A top-level window's place comes from the backend, asked without the lock because screenRect
    // may take it. A control returns its stored rectangle.
    if (window->kind == WindowKind::TopLevel)
        return lf_backend().screenRect(*window);
    std::lock_guard lock(layerMutex);
    return window->rect;
}

Rect gf_getClientRect(HWND window)
{
    if (window == nullptr)
        return {};
    std::lock_guard lock(layerMutex);
    return Rect{0, 0, window->rect.width(), window->rect.height()};
}

bool gf_captureClient(HWND window, std::vector<std::uint8_t>& rgb, int& width, int& height)
{
    if (!gf_isWindow(window) || window->kind != WindowKind::TopLevel)
        return false;
    return lf_backend().capture(*window, rgb, width, height);
}

void gf_setTopMost(HWND window, bool topMost)
{
    if (!gf_isWindow(window))
        return;
    {
        std::lock_guard lock(layerMutex);
        window->topMost = topMost;
    }
    lf_backend().setTopMost(*window, topMost);
}

bool gf_isTopMost(HWND window)
{
    if (window == nullptr)
        return false;
    std::lock_guard lock(layerMutex);
    return window->topMost;
}

// Controls ------------------------------------------------------------------

HWND gf_createControl(HWND parent, ControlKind kind, int id, const Rect& rect, const std::string& text)
{
    if (!gf_isWindow(parent))
        return nullptr;
    auto record = std::make_unique<Window>();
    record->kind = kind == ControlKind::CheckBox   ? WindowKind::CheckBox
                   : kind == ControlKind::EditBox ? WindowKind::EditBox
                                                  : WindowKind::PushButton;
    record->parent = parent;
    record->controlId = id;
    record->rect = rect;
    record->proc = gf_defWindowProc;
    record->text = text;
    // Controls count as visible from the start and need no gf_showWindow.
    record->visible = true;
    HWND c = record.get();
    {
        std::lock_guard lock(layerMutex);
        windows.push_back(std::move(record));
    }
    parent->children.push_back(c);
    lf_backend().createNative(*c);
    return c;
}

HWND gf_findControl(HWND parent, int id)
{
    if (parent == nullptr)
        return nullptr;
    std::lock_guard lock(layerMutex);
    // Finds direct children that are alive. With duplicate ids, the one created first wins.
    for (const auto& w : windows)
        if (w->parent == parent && w->controlId == id && w->alive)
            return w.get();
    return nullptr;
}

int gf_controlId(HWND control) { return control ? control->controlId : 0; }

bool gf_isControlKind(HWND control, ControlKind kind)
{
    if (control == nullptr)
        return false;
    switch (kind) {
    case ControlKind::CheckBox: return control->kind == WindowKind::CheckBox;
    case ControlKind::EditBox: return control->kind == WindowKind::EditBox;
    case ControlKind::PushButton: return control->kind == WindowKind::PushButton;
    }
    return false;
}

Rect gf_controlRect(HWND control)
{
    if (control == nullptr)
        return {};
    std::lock_guard lock(layerMutex);
    return control->rect;
}

namespace {
// Applies change under the lock. change returns whether it altered anything; if not, the control
// is not marked and nobody is woken. The native control follows later, when the UI thread next
// peeks or gets a message.
template <class F>
void lf_changeControl(HWND control, F change)
{
    if (control == nullptr)
        return;
    {
        std::lock_guard lock(layerMutex);
        if (!change(*control))
            return;
        if (control->kind != WindowKind::TopLevel)
            control->controlDirty = true;
    }
    if (backend)
        backend->wake();
}
} // namespace

void gf_setCheck(HWND control, bool checked)
{
    lf_changeControl(control, [checked](Window& w) {
        if (w.checked == checked)
            return false;
        w.checked = checked;
        return true;
    });
}

bool gf_isChecked(HWND control)
{
    if (control == nullptr)
        return false;
    std::lock_guard lock(layerMutex);
    return control->checked;
}

void gf_enableWindow(HWND control, bool enabled)
{
    lf_changeControl(control, [enabled](Window& w) {
        if (w.enabled == enabled)
            return false;
        w.enabled = enabled;
        return true;
    });
}

bool gf_isWindowEnabled(HWND control)
{
    if (control == nullptr)
        return false;
    std::lock_guard lock(layerMutex);
    return control->enabled;
}

void gf_setWindowText(HWND window, const std::string& text)
{
    lf_changeControl(window, [&text](Window& w) {
        if (w.text == text)
            return false;
        w.text = text;
        return true;
    });
}

std::string gf_getWindowText(HWND window)
{
    if (window == nullptr)
        return {};
    std::lock_guard lock(layerMutex);
    return window->text;
}

// Events of the native backend ------------------------------------------------

void gf_nativeCloseClicked(HWND window) { gf_postMessage(window, WM_CLOSE); }

void gf_nativeControlClicked(HWND control)
{
    if (control == nullptr || control->parent == nullptr || !gf_isWindowEnabled(control))
        return;
    // The id takes the low 16 bits and the notification the bits above: id 5 gives 5, and id -1
    // arrives as 0xFFFF. The click is posted, so the parent reacts only when the loop reaches it,
    // and the checked state is not changed here.
    const auto wParam = static_cast<WPARAM>(static_cast<unsigned>(control->controlId) & 0xFFFFu) |
                        (static_cast<WPARAM>(BN_CLICKED) << 16);
    gf_postMessage(control->parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(control));
}

// Writes the text directly instead of using gf_setWindowText, which would mark the control dirty
// and send the same text back to the native box.
void gf_nativeEditChanged(HWND control, const std::string& text)
{
    if (control == nullptr)
        return;
    std::lock_guard lock(layerMutex);
    control->text = text;   // the native box already shows it
}

std::vector<PaintOp> gf_driverTakePaintOps() { return lf_backend().takeRecorded(); }

} // namespace apv
