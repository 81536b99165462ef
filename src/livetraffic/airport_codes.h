#pragma once
// The airport codes of the traffic lines: the service names airports by their
// IATA codes, the rest of the system (flight plans, stand files) by ICAO codes.
#include <string>
#include <string_view>

namespace apv {

// The ICAO code for a code of the service: the airport whose IATA code it is,
// else the code itself when an airport has it as its ICAO code; empty when no
// airport of the airports list has it.
std::string gf_icaoForServiceCode(std::string_view code);

// An ICAO code of the airports list.
bool gf_isKnownAirportCode(std::string_view code);

} // namespace apv
