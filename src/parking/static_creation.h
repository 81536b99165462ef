#pragma once
// Static aircraft made from plan entries one at a time, and the number of
// statics wanted at the park airport. Main-loop thread.
#include "foundation/geodesy.h"
#include "records/aircraft.h"

#include <cstdint>
#include <string>

namespace apv {

// A static to stand on a stand: the info is taken over, the rest at its start values.
AiAircraft gf_initStaticAircraft(AircraftInfo&& info, std::uint32_t standId, const LatLon& standPosition,
                                 double standHeading, bool cargoStand);

// The statics wanted at the park airport by the parking percentage and the
// custom maximum; the window shows it.
int gf_wantedStatics();

// A static's callsign is the callsign it was made from followed by '*': true
// when the callsign or the coupled callsign (one not empty) names it so.
bool gf_namesStatic(const std::string& callsign, const std::string& coupledCallsign, const AiAircraft& parked);

} // namespace apv
