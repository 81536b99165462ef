/*
 * Carries out painting between gf_beginPaint and gf_endPaint. The begin call moves the window's
 * update region into PaintInfo and resets the window's own DeviceContext; drawing calls then read
 * pen, colours and position from it and pass the work to the backend. Only fills are cut to the
 * clip here; lines and text are passed on whole.
 */
#include "platform/window/window_record.h"

#include <utf8.h>

#include <stdexcept>

namespace apv {

HDC gf_beginPaint(HWND window, PaintInfo& info)
{
    {
        // The region is cleared before drawing starts, so an invalidation that arrives during the
        // paint stays pending and leads to another WM_PAINT. Without a pending update the clip is
        // empty and gf_fillRect draws nothing.
        std::lock_guard lock(layerMutex);
        info.paintRect = window->updatePending ? window->update : Rect{};
        info.erase = window->updateErase;
        window->updatePending = false;
        window->updateErase = false;
        window->update = Rect{};
    }
    DeviceContext& dc = window->dc;
    // Pen, colours and position from the previous paint do not carry over.
    dc = DeviceContext{};
    dc.window = window;
    dc.clip = info.paintRect;
    lf_backend().beginPaint(*window, info.paintRect);
    if (info.erase)
        lf_backend().fill(*window, info.paintRect, window->background);
    return &dc;
}

void gf_endPaint(HWND window, const PaintInfo&)
{
    lf_backend().endPaint(*window);
    // Drawing through an HDC kept after this point does nothing, as the drawing calls test
    // dc->window.
    window->dc.window = nullptr;
}

void gf_fillRect(HDC dc, const Rect& rect, const Brush& brush)
{
    if (dc == nullptr || dc->window == nullptr)
        return;
    const Rect r = gf_intersectRect(rect, dc->clip);
    if (!r.empty())
        lf_backend().fill(*dc->window, r, brush.colour);
}

void gf_selectPen(HDC dc, const Pen& pen)
{
    if (dc)
        dc->pen = pen;
}

void gf_moveTo(HDC dc, int x, int y)
{
    if (dc)
        dc->current = Point{x, y};
}

void gf_lineTo(HDC dc, int x, int y)
{
    if (dc == nullptr || dc->window == nullptr)
        return;
    lf_backend().line(*dc->window, dc->current, Point{x, y}, dc->pen.colour);
    dc->current = Point{x, y};
}

void gf_polyline(HDC dc, std::span<const Point> points)
{
    if (dc == nullptr || dc->window == nullptr || points.size() < 2)
        return;
    // Joins neighbours, so 4 points give 3 lines. Unlike gf_lineTo it leaves the current point
    // alone.
    for (std::size_t i = 1; i < points.size(); ++i)
        lf_backend().line(*dc->window, points[i - 1], points[i], dc->pen.colour);
}

void gf_setTextColour(HDC dc, Colour colour)
{
    if (dc)
        dc->textColour = colour;
}

void gf_setBackgroundMode(HDC dc, BackgroundMode mode)
{
    if (dc)
        dc->background = mode;
}

void gf_textOut(HDC dc, int x, int y, std::u16string_view text)
{
    if (dc == nullptr || dc->window == nullptr || text.empty())
        return;
    std::string utf8;
    try {
        utf8::utf16to8(text.begin(), text.end(), std::back_inserter(utf8));
    } catch (const utf8::exception&) {
        return;   // an unpaired surrogate: nothing to draw, as the system would refuse it
    }
    lf_backend().text(*dc->window, Point{x, y}, utf8, dc->textColour,
                      dc->background == BackgroundMode::Transparent);
}

} // namespace apv
