/*
 * Keeps the hooks through which the panels read other subsystems, and calls them on the panels'
 * behalf.
 */
#include "shell/panel_sources.h"

namespace apv {

namespace {
template <class T>
T lf_call(const std::function<T()>& hook)
{
    // Calling an empty std::function would throw; T{} gives 0, false or empty texts instead.
    return hook ? hook() : T{};
}
} // namespace

PanelSources& gf_panelSources()
{
    // Built on first use, so it exists whenever the first hook is set.
    static PanelSources sources;
    return sources;
}

ParkAirportView lf_parkAirportView() { return lf_call(gf_panelSources().parkAirport); }
std::string lf_reservedStand() { return lf_call(gf_panelSources().reservedStand); }
int lf_rtTrafficWeek() { return lf_call(gf_panelSources().rtTrafficWeek); }
bool lf_apfLoaded() { return lf_call(gf_panelSources().apfLoaded); }
bool lf_staticParkingBusy() { return lf_call(gf_panelSources().staticParkingBusy); }
int lf_tbloEntryCount() { return lf_call(gf_panelSources().tbloEntryCount); }

} // namespace apv
