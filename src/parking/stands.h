#pragma once
// The stands of the park airport, from its stand file.
#include "foundation/geodesy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace apv {

struct Stand {
    std::string name;
    std::int32_t id = 0;
    bool occupied = false;
    LatLon position;
};

// Main-loop thread; empty while no stand file is loaded.
extern std::vector<Stand> stands;

} // namespace apv
