#pragma once
// The park airports list (my_park_airports.txt) and the park airport taken
// from its front: its choice, loading, leaving and reset. The park airport's
// data belongs to the main-loop thread. The list is reached from three
// threads: the main loop (reading, sorting, loading), the simulator link
// (recording the user's stand as the front entry's reserved stand) and the UI
// thread (a typed destination); each holds parkAirportsMutex around every
// access to the list and the file, and other threads get copies.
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
// The airport the parking works on; an empty code: none. The main loop writes
// it under parkAirportsMutex; other threads read it under that lock.
extern Airport parkAirport;
// The park airport's stand file is loaded.
extern std::atomic<bool> apfLoaded;
// The name of the stand kept free for the user aircraft; empty: none. Set only
// to a stand of stands; written under parkAirportsMutex (the traffic reader
// reads it).
extern std::string reservedStand;
// The week of the parked-traffic data the parking used.
extern std::atomic<int> rtTrafficWeek;
// The chosen park airport is loaded at the next gf_updateParkAirport.
extern bool parkAirportLoadPending;
// The user position at the last sorting of parkAirports.
extern LatLon parkAirportsSortPosition;
// Soft learning may act at the park airport: its real quality factor is
// below 45 or it has fewer than 20 stands.
extern bool softLearningAllowed;

// Empties parkAirports and reads my_park_airports.txt and the airports of
// airports/my_thirdparty into it; false when a line named an unknown code.
bool gf_readParkAirports();
// A park airport is listed under this code.
bool lf_isParkAirport(const std::string& icao);
// Puts the airport first in the list; a new one is also written to the file.
void gf_editParkAirportList(const std::string& icao, const LatLon& position);
// The simulator link's record of the user aircraft's stand as the reserved
// stand of the front entry, when that entry is the park airport: written to
// the file when it changed. A name holding a ',' would break its line and is
// refused (logged).
void gf_recordReservedStand(const std::string& stand);

// The periodic step (every 16 seconds; loadNow once at the run start): the
// list sorted by distance, and the park airport chosen, loaded or left.
void gf_updateParkAirport(bool loadNow);
// The "Re-read" request: the list read again; with apply a reserved stand
// changed in the file is taken over. message gets the text to show when the
// result is true.
bool gf_checkParkAirports(bool apply, std::string& message);
// Stable by distance, nearest first.
void lf_sortParkAirportsByDistance();
// Makes the table's airport of this code the park airport; false, with
// nothing changed, for an unknown code.
bool lf_setParkAirport(const std::string& icao);

// Everything of the park airport out of the simulator, then its reset (the
// learned file saved when it changed). Also the exit's last step of the
// parking; it always completes: a failure is shown and logged.
void gf_leaveParkAirport();
// Saves the learned file when it changed and clears the park airport's data.
// A failed save keeps what was learnt in memory (gf_saveLearnedApf); the
// airport is cleared all the same.
void gf_resetParkAirport();

} // namespace apv
