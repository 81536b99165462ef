#pragma once
// Questions about one airport's stand file that other subsystems ask without
// loading it as the park airport: its publisher, whether its maker is known,
// whether its stock file suits offline learning. They run on the caller's
// thread and touch nothing of the park airport.
#include "foundation/geodesy.h"
#include "refdata/airports.h"

#include <string>

namespace apv {

// The file's "publisher"; "" when it does not load or has none.
std::string gf_readApfPublisher(const std::string& path);
// "" when the file's maker is known well enough, else what is known of it.
std::string gf_readApfPublisherInfo(const std::string& path);
// The stock file on the download server carries quality factors and at least
// 12 weeks of parked traffic.
bool gf_offlineLearningSuitable(const std::string& icao);
// The distance (nm) from position to the closest stand of the airport's stand
// file, its id into standId; 100 when there is none. The closest-airport
// search asks it through the look-up the parking hooks install.
double gf_readDestApfForClosestStand(const Airport& airport, const LatLon& position, std::string& standId);

} // namespace apv
