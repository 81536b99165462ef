#pragma once
// The painters of the main window; UI thread, inside WM_PAINT.
#include "platform/window/paint.h"

#include <string>

namespace apv {

// The third text of the version line.
inline constexpr const char* productLine = "live traffic for MSFS";

void lf_paintMainWindow(HDC dc);
void lf_paintHeaderPanel();
void lf_paintLabels();
void lf_paintParkingStatus();
// Top-left at (x, y) on the paint's device context, transparent background.
// Invalid UTF-8 is not drawn but logged.
void lf_drawText(int x, int y, const std::string& text, Colour colour);
void lf_drawTextEnabled(int x, int y, const std::string& text, bool enabled);
std::string lf_airportsFolderText(int count, const std::string& plural, const std::string& folder);

// Recounts the live and parked aircraft for the header and the parking band.
void lf_updateStatusCounts();

} // namespace apv
