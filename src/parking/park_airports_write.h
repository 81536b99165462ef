#pragma once
// Saving the park airport's entry of the park airports list. Besides the
// main-loop thread, the simulator link thread (the user's stand) and the UI
// thread (a new destination) do it, so every caller holds parkAirportsMutex
// around the list's front entry and the file.
#include "parking/park_airports.h"

#include <string>

namespace apv {

inline constexpr const char* parkAirportsFileText = "my_park_airports.txt";

// Writes the front entry of parkAirports (with its reserved stand) into
// my_park_airports.txt, creating the file when it is missing. The file is
// replaced through a temporary file; it keeps one line an airport, sorted,
// with CR LF line ends. The caller holds parkAirportsMutex; the list must not
// be empty.
void gf_writeParkAirports();

// A stand name that a line of my_park_airports.txt can hold: no ','. Logs
// the refusal.
bool gf_isStorableStandName(const std::string& name);

} // namespace apv
