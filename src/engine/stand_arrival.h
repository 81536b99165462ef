#pragma once
// The arrival of a live aircraft at a stand and its leaving: what the track
// and the ground movement ask of it.
#include "records/aircraft.h"

namespace apv {

// A report of an act in phase TaxiToStand or Parked compared with its stand;
// true lets the report be queued (the act may be leaving its stand).
bool lf_checkStandApproach(Act& act, TrackPoint& report);

} // namespace apv
