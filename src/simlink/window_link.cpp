/*
 * Stores the link's connected and ready states and its status text in mainWindow and invalidates
 * the header band after each, so it is redrawn.
 */
#include "shell/main_window.h"
#include "simlink/link_internal.h"

namespace apv {

void lf_repaintHeader() { gf_invalidateRegion(headerBand); }

void lf_showSimConnected(bool connected)
{
    mainWindow.simConnected = connected;
    lf_repaintHeader();
}

void lf_showSimReady(bool ready)
{
    mainWindow.simReady = ready;
    lf_repaintHeader();
}

void lf_showSimStatusText(const std::string& text)
{
    mainWindow.simStatusText = text;
    lf_repaintHeader();
}

} // namespace apv
