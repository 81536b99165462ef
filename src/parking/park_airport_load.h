#pragma once
// Loading the park airport's stand file. Main-loop thread.
#include <string>

namespace apv {

// Reads the stand file of parkAirport and its learned file into stands,
// parkApfInfo and parkQualityFactors, decides whether soft learning may act
// there, records the user's stand as the airport's reserved stand and takes
// the reserved stand over: "" on success, else the error text for the caller
// to show. Nothing of the reading throws out of it: a stand file that breaks
// a rule of the format (error 65, 94) gives that error's text.
std::string gf_loadParkAirport();

} // namespace apv
