#pragma once
// What the painted panels read of the parking, the add-on airport scan and the
// traffic engine. Those subsystems own the data; each hook hands out a copy on
// the UI thread. An unset hook reads as "nothing there" (no park airport, no
// aircraft), which is the state before those subsystems run.
#include <functional>
#include <string>

namespace apv {

struct ParkAirportView {
    std::string code;          // empty: no park airport
    std::string displayText;   // the code, with " (IATA)" when it has one
};

struct PanelSources {
    std::function<ParkAirportView()> parkAirport;
    std::function<std::string()> reservedStand;
    std::function<int()> rtTrafficWeek;
    std::function<bool()> apfLoaded;
    std::function<bool()> staticParkingBusy;
    std::function<int()> tbloEntryCount;
    // The status counts; the first and the last also refresh the two averages.
    std::function<int()> parkedLiveCount;
    std::function<int()> liveInSimNotParked;
    std::function<int()> staticInSimCount;
};

// Set once at start, before the window paints.
PanelSources& gf_panelSources();

ParkAirportView lf_parkAirportView();
std::string lf_reservedStand();
int lf_rtTrafficWeek();
bool lf_apfLoaded();
bool lf_staticParkingBusy();
int lf_tbloEntryCount();

} // namespace apv
