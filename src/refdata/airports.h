#pragma once
// The simulator's airports from input/airports_msfs.xml, and their display
// names from input/airports_msfs_names.xml.
#include "foundation/geodesy.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace apv {

struct Airport {
    std::string code; // ICAO; the list's sort key
    std::string iata; // may be empty
    double lat = 0.0;
    double lon = 0.0;
    double alt = 0.0; // feet

    LatLon position() const { return {lat, lon}; }
    // "EGLL (LHR)", "EGLL" without an IATA code, "?" without a code.
    std::string displayText() const;
};

// Sorted by code, filled once per process, read without a lock afterwards.
extern std::vector<Airport> airports;
extern bool airportsRead;
// Only while an add-on airport scan runs.
extern std::unordered_map<std::string, std::string> airportNames;

// Reads the list once per process; UserErrorException 88 when the file cannot
// be read. True when the list is not empty.
bool gf_readAirports();
bool gf_readAirportNames();

std::optional<Airport> gf_findAirport(const std::string& code);
// The text names the airport's code between dashes ("-EGLL-" or "-egll-").
bool gf_textMentionsAirport(const std::string& text, const Airport& airport);

} // namespace apv
