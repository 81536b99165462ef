#pragma once
// Painting inside WM_PAINT: solid fills, 1-pixel lines and polylines with a
// pen, and text at a top-left point. Drawing is clipped to the paint's region.
#include "platform/window/window.h"

#include <span>
#include <string_view>

namespace apv {

struct DeviceContext;
using HDC = DeviceContext*;

struct Brush {
    Colour colour;
};
struct Pen {
    Colour colour;
    int width = 1;
};
inline Brush gf_createSolidBrush(Colour colour) { return Brush{colour}; }
inline Pen gf_createPen(Colour colour, int width = 1) { return Pen{colour, width}; }

struct PaintInfo {
    Rect paintRect;   // the update region being painted
    bool erase = false;
};

// Takes the update region (it is then valid again) and erases it when asked.
HDC gf_beginPaint(HWND window, PaintInfo& info);
void gf_endPaint(HWND window, const PaintInfo& info);

void gf_fillRect(HDC dc, const Rect& rect, const Brush& brush);
void gf_selectPen(HDC dc, const Pen& pen);
void gf_moveTo(HDC dc, int x, int y);
// A line from the current point to (x, y), which becomes the current point.
void gf_lineTo(HDC dc, int x, int y);
void gf_polyline(HDC dc, std::span<const Point> points);
void gf_setTextColour(HDC dc, Colour colour);
enum class BackgroundMode { Opaque, Transparent };
void gf_setBackgroundMode(HDC dc, BackgroundMode mode);
// Text with its top-left corner at (x, y) in the default font.
void gf_textOut(HDC dc, int x, int y, std::u16string_view text);

} // namespace apv
