#pragma once
// Simulation variables of the stand-in by name: data blocks are built and read
// in the order and types of the client's definition, so a wrong layout on the
// client's side shows as wrong values.
#include "simulator/scenario.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace apv::standin {

struct AiObjectState;

struct Datum {
    std::string name;
    std::string units;
    bool hasUnits = false;
    std::uint32_t type = 0;
};

// Whose variables a block carries: the user aircraft or one AI object.
struct VariableSource {
    const UserAircraft* user = nullptr;
    const AiObjectState* ai = nullptr;
    std::int64_t zulu = 0; // UTC seconds since 1970
    double airportElevation = 0;
};

std::string gf_encodeBlock(const std::vector<Datum>& definition, const VariableSource& source);
// Writes the settable variables of the block into the object; false when the
// block's size does not fit the definition.
bool gf_decodeBlock(const std::vector<Datum>& definition, std::string_view block, AiObjectState& object);
std::size_t gf_blockSize(const std::vector<Datum>& definition, const VariableSource& source);

double gf_distanceMeters(double lat1, double lon1, double lat2, double lon2);

} // namespace apv::standin
