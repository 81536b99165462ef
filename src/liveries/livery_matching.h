#pragma once
// The choice of an installed livery for an aircraft, and its summary.
#include "engine/aircraft.h"

namespace apv {

// Puts the chosen title into the aircraft's liveryTitle (empty when none).
void gf_matchLiveLivery(AircraftInfo& aircraft);
void gf_matchStaticLivery(AircraftInfo& aircraft);
void gf_logLiveryMatchingSummary();

} // namespace apv
