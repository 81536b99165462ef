#pragma once
// The four edit boxes that hold texts: the blocked callsign, the destination,
// the callsign whose object id is looked up and the simulator's package path.
#include "foundation/geodesy.h"
#include "foundation/settings.h"
#include "platform/window/window.h"

#include <string>

namespace apv {

// The body of a text box's procedure: Enter runs the box's check and action,
// every other message goes to the box's own procedure.
LRESULT lf_textEditEnter(StringUIParameter& setting, HWND box, UINT message, WPARAM wParam, LPARAM lParam);

void lf_blockCallsign();
void lf_unblockCallsign();
void lf_lookUpCallsign();
void lf_newDestination();
// Stores the destination and puts its airport first among the park airports.
void lf_setDestination(const std::string& code, const LatLon& position);
// setting: MSFS_INSTALL_PATH or MSFS_2024_INSTALL_PATH.
void lf_newSimPath(StringParameter& setting, const std::string& text);
void lf_restartForNewPath();

// a to z become A to Z; every other byte stays.
std::string lf_upperCase(std::string text);

} // namespace apv
