#pragma once
// The park airports list (my_park_airports.txt) and the park airport taken
// from its front. The data belongs to the main-loop thread; the simulator
// link thread reads the front entry and writes its reserved stand, the UI
// thread puts a typed destination first, and the restart empties the list
// on the exit thread.
#include "foundation/geodesy.h"
#include "refdata/airports.h"

#include <atomic>
#include <list>
#include <mutex>
#include <string>

namespace apv {

struct ParkAirport {
    std::string icao;
    std::string reservedStand; // empty: none
    double lat = 0;
    double lon = 0;
    double distanceNm = 0; // from the user aircraft; 0 when added

    LatLon position() const { return {lat, lon}; }
};

// Sorted by distance once the park airport has been chosen. Every reader and
// writer holds parkAirportsMutex.
extern std::list<ParkAirport> parkAirports;
extern std::mutex parkAirportsMutex;
// The airport the parking works on; an empty code: none.
extern Airport parkAirport;
// The park airport's stand file is loaded.
extern std::atomic<bool> apfLoaded;
// The name of the stand kept free for the user aircraft; empty: none.
extern std::string reservedStand;
// The week of the parked-traffic data the parking used.
extern std::atomic<int> rtTrafficWeek;

// Empties parkAirports and reads my_park_airports.txt and the airports of
// airports/my_thirdparty into it; false when a line named an unknown code.
bool gf_readParkAirports();
// Sorts parkAirports by distance to the user aircraft and loads or changes
// the park airport; start is true once at the run start.
void gf_updateParkAirport(bool start);
// The "Re-read" work: the park airports and reserved stands again; true when
// message is to be shown.
bool gf_checkParkAirports(bool fromMainLoop, std::string& message);
// Puts the airport first in the list (adding it when missing).
void gf_editParkAirportList(const std::string& icao, const LatLon& position);
// Leaves the park airport at the exit: plan and statics gone, MAX_LIVE back.
void gf_leaveParkAirport();

} // namespace apv
