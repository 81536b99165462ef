#pragma once
// What the window's controls change in the parking and the livery catalogue.
// Those subsystems own the data; the entry sets each hook once at start to
// the subsystem's own operation. An unset hook does nothing, which is the
// state before those subsystems run.
#include "foundation/geodesy.h"

#include <functional>
#include <string>

namespace apv {

struct WindowNeighbours {
    // gf_editParkAirportList: the airport goes to the front of the park
    // airports list, which is written anew.
    std::function<void(const std::string& code, const LatLon& position)> editParkAirportList;
    // liveryIndexesBuilt = false: the next start-up builds the livery indexes
    // again (emptying the old ones first).
    std::function<void()> liveryIndexesOutdated;
};

WindowNeighbours& gf_windowNeighbours();

} // namespace apv
