#pragma once
// Loading the park airport's stand file. Main-loop thread.
#include <string>

namespace apv {

// Reads the stand file of parkAirport and its learned file into stands,
// parkApfInfo and parkQualityFactors: "" on success, else the error text
// for the caller to show. A stand file that breaks a rule of the format
// (error 65, 94) gives that error's text: the run goes on without the
// airport's stands.
std::string gf_loadParkAirport();

} // namespace apv
