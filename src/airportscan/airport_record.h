#pragma once
// The airport record of a BGL file (id 0x0056): its code, its altitude and
// the helipads and parking stands of its subrecords.
#include "airportscan/bgl_record.h"
#include "foundation/geodesy.h"
#include "records/stands.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace apv {

// What one airport record's reading keeps while it reads the subrecords;
// it belongs to that reading alone.
struct AirportRecordState {
    int helipadCounter = 1; // the number of the next helipad
    std::vector<LatLon> helipadPositions;
    std::set<std::string> usedNames;
    bool suffixGiven = false; // some stand's name got a suffix letter
};

// The packed text of an identifier: base 38 digits above bit 5. valid: the
// text is four characters without a blank.
std::string lf_decodeIdentifierOrRegionCode(std::uint32_t packed, bool& valid);

// Millimetres to whole feet; 0 outside -20..10000 feet.
std::int32_t lf_airportAltitudeFeet(std::int32_t millimetres);

// Reads the record's altitude and, from its subrecords, the helipads and the
// first parking list into airport.stands (re-lettering suffixed names).
// airport.icao and airport.airportName are set already. The record holds at
// least its code.
void lf_readAirportRecord(const BglRecord& record, AirportFile& airport, const std::filesystem::path& bglFile);

} // namespace apv
