// The real window on FLTK 1.3. FLTK is touched only on the UI thread: other
// threads change the layer's records and wake the UI thread, which brings the
// widgets in line. Paints are drawn into an offscreen image that the window
// copies to the screen, so a paint of one band leaves the others as they were.
#include "platform/window/window_record.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One recorded drawing step. Fill uses both corners, with right and bottom exclusive; Line uses
// both end points; Text uses only x1 and y1, the top left of the text.
struct FlOp {
    enum Kind { Fill, Line, Text } kind;
    int x1, y1, x2, y2;
    unsigned char r, g, b;
    std::string text;
};

// Small enough that each caption ends before the next control of its row, as
// the fixed x positions of the panel expect.
constexpr int textSize = 12;

// Keeps the picture between paints: replay draws a finished paint into the offscreen image, and
// draw copies that image to the screen whenever FLTK asks. The child controls are drawn over it by
// FLTK itself.
class FlMainWindow final : public Fl_Double_Window {
public:
    FlMainWindow(apv::HWND record, int x, int y, int w, int h)
        : Fl_Double_Window(x, y, w, h), record_(record)
    {
    }
    ~FlMainWindow() override
    {
        if (offscreen_)
            fl_delete_offscreen(offscreen_);
    }

    // Draws the operations of one paint into the offscreen image.
    void replay(int cx, int cy, int cw, int ch, const std::vector<FlOp>& ops)
    {
        // Before the window is shown there is no X window to make an offscreen image for, so such
        // a paint is dropped.
        if (!shown())
            return;
        make_current();
        // Made at the first paint and kept at that size, which fits because size_range fixes the
        // window's size. It starts black, like the fallback in draw, so bands not painted yet look
        // the same either way.
        if (!offscreen_) {
            offscreen_ = fl_create_offscreen(w(), h());
            fl_begin_offscreen(offscreen_);
            fl_color(0, 0, 0);
            fl_rectf(0, 0, w(), h());
            fl_end_offscreen();
        }
        fl_begin_offscreen(offscreen_);
        // Limits the steps to the painted band; without it a long text could spill into a
        // neighbouring band that is not being repainted.
        fl_push_clip(cx, cy, cw, ch);
        fl_font(FL_HELVETICA, textSize);
        for (const FlOp& op : ops) {
            fl_color(op.r, op.g, op.b);
            switch (op.kind) {
            // A fill from x 10 to 30 is 20 pixels wide; the right and bottom edges are not drawn.
            case FlOp::Fill: fl_rectf(op.x1, op.y1, op.x2 - op.x1, op.y2 - op.y1); break;
            case FlOp::Line: fl_line(op.x1, op.y1, op.x2, op.y2); break;
            // fl_draw wants the baseline, while y1 is the top of the text. With a font height of
            // 15 and a descent of 3 the baseline lies 12 below y1.
            case FlOp::Text: fl_draw(op.text.c_str(), op.x1, op.y1 + fl_height() - fl_descent()); break;
            }
        }
        fl_pop_clip();
        fl_end_offscreen();
        // Nothing is on the screen yet; this makes FLTK call draw at its next flush.
        damage(FL_DAMAGE_ALL);
    }

    apv::HWND record() const { return record_; }

protected:
    void draw() override
    {
        // Any damage beyond that of the children needs the image copied, which paints over the
        // controls, so all of them are drawn again. When only children changed, update_child
        // redraws just the damaged ones and the picture is left alone.
        if (damage() & ~FL_DAMAGE_CHILD) {
            if (offscreen_) {
                fl_copy_offscreen(0, 0, w(), h(), offscreen_, 0, 0);
            } else {
                fl_color(0, 0, 0);
                fl_rectf(0, 0, w(), h());
            }
            draw_children();
        } else {
            for (int i = 0; i < children(); ++i)
                update_child(*child(i));
        }
    }

private:
    apv::HWND record_;
    Fl_Offscreen offscreen_ = 0;
};

class FlCheck final : public Fl_Check_Button {
public:
    FlCheck(apv::HWND record, int x, int y, int w, int h) : Fl_Check_Button(x, y, w, h), record_(record)
    {
        callback([](Fl_Widget* wd, void*) {
            auto* self = static_cast<FlCheck*>(wd);
            // The program decides the new state: undo FLTK's own toggle.
            self->value(apv::gf_isChecked(self->record_) ? 1 : 0);
            apv::gf_nativeControlClicked(self->record_);
        });
    }

private:
    apv::HWND record_;
};

class FlEdit final : public Fl_Input {
public:
    FlEdit(apv::HWND record, int x, int y, int w, int h) : Fl_Input(x, y, w, h), record_(record)
    {
        // Reports each change of the text at once, not only when the box loses the focus.
        when(FL_WHEN_CHANGED);
        callback([](Fl_Widget* wd, void*) {
            auto* self = static_cast<FlEdit*>(wd);
            apv::gf_nativeEditChanged(self->record_, self->value());
        });
    }
    int handle(int event) override
    {
        // Both Enter keys are caught before Fl_Input sees them. Returning 1 tells FLTK that the
        // key is used up, so it does nothing else with it.
        if (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
            apv::gf_sendMessage(record_, apv::WM_CHAR, 13);   // the box's procedure catches Enter
            return 1;
        }
        return Fl_Input::handle(event);
    }

private:
    apv::HWND record_;
};

class FlPush final : public Fl_Button {
public:
    FlPush(apv::HWND record, int x, int y, int w, int h) : Fl_Button(x, y, w, h), record_(record)
    {
        callback([](Fl_Widget* wd, void*) { apv::gf_nativeControlClicked(static_cast<FlPush*>(wd)->record_); });
    }

private:
    apv::HWND record_;
};

// Asks the window manager through the _NET_WM_STATE message to the root window; whether it obeys
// is up to the manager. Data 0 is 1 to add the state and 0 to remove it, and data 3 marks the
// sender as a normal application. A window not shown yet has no X id, so the request is dropped
// and show makes it again.
void flSetAbove(Fl_Window* win, bool on)
{
    if (!win->shown())
        return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = fl_xid(win);
    ev.xclient.message_type = XInternAtom(fl_display, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = on ? 1 : 0;
    ev.xclient.data.l[1] = static_cast<long>(XInternAtom(fl_display, "_NET_WM_STATE_ABOVE", False));
    ev.xclient.data.l[3] = 1;
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    // Xlib buffers its requests; without the flush this one could wait until other traffic goes
    // out.
    XFlush(fl_display);
}

// FLTK ends the program when it cannot open the display, so the display is tried here first with a
// connection of its own, which is closed again.
bool flDisplayAvailable()
{
    const char* d = std::getenv("DISPLAY");
    if (d == nullptr || *d == '\0')
        return false;
    Display* probe = XOpenDisplay(nullptr);
    if (probe == nullptr)
        return false;
    XCloseDisplay(probe);
    return true;
}

} // namespace

namespace apv {

namespace {

class FltkBackend final : public WindowBackendImpl {
public:
    FltkBackend()
    {
        fl_open_display();
        Fl::lock();   // enables Fl::awake; the UI thread keeps the lock
    }
    WindowBackend kind() const override { return WindowBackend::Fltk; }

    void createNative(apv::Window& w) override
    {
        // A new widget joins whichever FLTK group is current. With none current, a control gets
        // its parent only from the add below.
        Fl_Group::current(nullptr);
        if (w.kind == WindowKind::TopLevel) {
            auto* win = new FlMainWindow(&w, w.rect.left, w.rect.top, w.rect.width(), w.rect.height());
            // The window's constructor made it the current group; end stops later widgets from
            // joining it unasked.
            win->end();
            win->copy_label(gf_getWindowText(&w).c_str());
            // Equal smallest and largest sizes make the window fixed, which the offscreen image
            // relies on.
            win->size_range(w.rect.width(), w.rect.height(), w.rect.width(), w.rect.height());
            // Replaces FLTK's default, which would hide the window by itself; the layer decides
            // what a close click does.
            win->callback([](Fl_Widget* wd, void*) {
                if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
                    return;   // Escape is no close button
                gf_nativeCloseClicked(static_cast<FlMainWindow*>(wd)->record());
            });
            w.native = win;
            return;
        }
        // The parent's record must already have its native window when a control is made; without
        // one the control is created but added to no window.
        auto* parent = static_cast<FlMainWindow*>(w.parent->native);
        const Rect r = w.rect;
        Fl_Widget* widget = nullptr;
        switch (w.kind) {
        case WindowKind::CheckBox: widget = new FlCheck(&w, r.left, r.top, r.width(), r.height()); break;
        case WindowKind::EditBox: {
            auto* edit = new FlEdit(&w, r.left, r.top, r.width(), r.height());
            edit->textsize(12);
            edit->value(gf_getWindowText(&w).c_str());
            widget = edit;
            break;
        }
        case WindowKind::PushButton:
            widget = new FlPush(&w, r.left, r.top, r.width(), r.height());
            widget->labelsize(12);
            // The label is copied because the string it comes from is a temporary.
            widget->copy_label(gf_getWindowText(&w).c_str());
            break;
        case WindowKind::TopLevel: break;
        }
        if (widget == nullptr)
            return;
        if (!gf_isWindowEnabled(&w))
            widget->deactivate();
        if (parent)
            parent->add(widget);
        w.native = widget;
    }

    void show(apv::Window& w) override
    {
        if (auto* win = static_cast<FlMainWindow*>(w.native)) {
            win->show();
            Fl::flush();
            // A wish for topmost made before the window was shown was dropped by flSetAbove, so it
            // is sent now that the X window exists.
            if (gf_isTopMost(&w))
                flSetAbove(win, true);
        }
    }

    void destroyNative(apv::Window& w) override
    {
        if (w.kind == WindowKind::TopLevel && w.native)
            static_cast<FlMainWindow*>(w.native)->hide();
    }

    // Brings one widget in line with the state passed in. Setting a value from the program runs no
    // FLTK callback, so this does not come back as a click or an edit.
    void syncControl(apv::Window& c, const std::string& text, bool checked, bool enabled) override
    {
        auto* widget = static_cast<Fl_Widget*>(c.native);
        if (widget == nullptr)
            return;
        switch (c.kind) {
        case WindowKind::CheckBox: static_cast<Fl_Check_Button*>(widget)->value(checked ? 1 : 0); break;
        case WindowKind::EditBox: {
            auto* edit = static_cast<Fl_Input*>(widget);
            // Setting even the same text would move the caret to the end, which would disturb a
            // user who is typing in the middle.
            if (text != edit->value())
                edit->value(text.c_str());
            break;
        }
        case WindowKind::PushButton: widget->copy_label(text.c_str()); break;
        case WindowKind::TopLevel: break;
        }
        if (enabled)
            widget->activate();
        else
            widget->deactivate();
        widget->redraw();
    }

    void wake() override
    {
        // Only the first call since the last wait sends an awake; changes that follow before the
        // UI thread waits again are covered by it.
        if (!wakePending_.exchange(true))
            Fl::awake();
    }

    void waitForEvents(std::unique_lock<std::mutex>& lock) override
    {
        // Cleared before the lock is released: a change made from then on sends a new awake, which
        // ends the wait. Clearing it after the wait could swallow a wake that came in between.
        wakePending_ = false;
        // The lock is given up for the wait so that other threads can change the records
        // meanwhile. It is held again on return, and the wait ends after half a second even
        // without an event.
        lock.unlock();
        Fl::wait(0.5);
        lock.lock();
    }

    // Between beginPaint and endPaint the drawing calls only collect steps in ops_. endPaint
    // replays them in one go, in the order they were made, so later steps cover earlier ones.
    void beginPaint(apv::Window&, const Rect& clip) override
    {
        clip_ = clip;
        ops_.clear();
    }
    void endPaint(apv::Window& w) override
    {
        if (auto* win = static_cast<FlMainWindow*>(w.native))
            win->replay(clip_.left, clip_.top, clip_.width(), clip_.height(), ops_);
        ops_.clear();
    }
    void fill(apv::Window&, const Rect& r, Colour c) override
    {
        ops_.push_back(FlOp{FlOp::Fill, r.left, r.top, r.right, r.bottom, c.r, c.g, c.b, {}});
    }
    void line(apv::Window&, Point a, Point b, Colour c) override
    {
        ops_.push_back(FlOp{FlOp::Line, a.x, a.y, b.x, b.y, c.r, c.g, c.b, {}});
    }
    void text(apv::Window&, Point at, const std::string& utf8, Colour c, bool) override
    {
        ops_.push_back(FlOp{FlOp::Text, at.x, at.y, 0, 0, c.r, c.g, c.b, utf8});
    }

    void setTopMost(apv::Window& w, bool topMost) override
    {
        if (auto* win = static_cast<FlMainWindow*>(w.native))
            flSetAbove(win, topMost);
    }

    Rect screenRect(apv::Window& w) override
    {
        auto* win = static_cast<FlMainWindow*>(w.native);
        if (win == nullptr)
            return {};
        return Rect{win->x(), win->y(), win->x() + win->w(), win->y() + win->h()};
    }

    bool capture(apv::Window& w, std::vector<std::uint8_t>& rgb, int& width, int& height) override
    {
        auto* win = static_cast<FlMainWindow*>(w.native);
        if (win == nullptr || !win->shown())
            return false;
        // Pending redraws are carried out first, so that the picture read back is up to date.
        Fl::flush();
        win->make_current();
        width = win->w();
        height = win->h();
        // Three bytes a pixel, without padding: 200 by 100 pixels take 60000 bytes.
        rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3u, 0);
        return fl_read_image(rgb.data(), 0, 0, width, height) != nullptr;
    }

private:
    std::atomic<bool> wakePending_{false};
    Rect clip_;
    std::vector<FlOp> ops_;
};

} // namespace

// Null means that no display can be opened, and the caller has to do without this backend. The
// check comes first because the FltkBackend constructor opens the display through FLTK.
std::unique_ptr<WindowBackendImpl> gf_makeFltkBackend()
{
    if (!flDisplayAvailable())
        return nullptr;
    return std::make_unique<FltkBackend>();
}

} // namespace apv
