/*
 * Pulls the live and parked counts from the panel sources and repaints the header or parking band
 * only when a number kept for it has changed.
 */
#include "shell/main_window.h"
#include "app/paint.h"
#include "shell/panel_sources.h"

namespace apv {

namespace {
// An unset hook counts as 0, since calling an empty std::function would throw.
int lf_count(const std::function<int()>& hook) { return hook ? hook() : 0; }
} // namespace

void lf_updateStatusCounts()
{
    const PanelSources& sources = gf_panelSources();
    MainWindow& w = mainWindow;
    const int parkedLive = lf_count(sources.parkedLiveCount);
    const int live = lf_count(sources.liveInSimNotParked);
    if (live != w.liveCount) {
        w.liveCount = live;
        gf_invalidateRegion(headerBand);
    }
    const int parkedStatic = lf_count(sources.staticInSimCount);
    if (parkedLive != w.parkedLiveCount || parkedStatic != w.parkedStaticCount) {
        w.parkedLiveCount = parkedLive;
        w.parkedStaticCount = parkedStatic;
        gf_invalidateRegion(parkingBand);
    }
}

} // namespace apv
