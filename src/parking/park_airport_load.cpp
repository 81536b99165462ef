// Loading the park airport's stand file into its stands.
#include "parking/park_airport_load.h"

#include "foundation/errors.h"
#include "parking/park_airports.h"
#include "parking/stand_file_location.h"
#include "parking/stand_file_reader.h"
#include "parking/user_stand.h"
#include "shell/main_window.h"

#include <fmt/format.h>

#include <mutex>

namespace apv {

std::string gf_loadParkAirport()
{
    {
        std::lock_guard lock(userStandMutex);
        stands.clear();
    }
    gf_clearUserStandCache();
    const std::string path = gf_apfPath(parkAirport.code);
    if (path.empty())
        return fmt::format("{} not found", parkAirport.code);
    parkApfInfo = ApfInfo{};
    std::string error;
    try {
        error = gf_readApf(path, parkApfInfo, parkQualityFactors);
    } catch (const UserErrorException& e) {
        // A broken stand file is the user's to mend; it must not end the run.
        error = e.what();
    }
    if (error.empty()) {
        std::lock_guard lock(userStandMutex);
        stands.shrink_to_fit();
    }
    mainWindow.parkAirportLoaded = error.empty();
    mainWindow.parkAirportName = parkApfInfo.airportName;
    gf_invalidateRegion(parkingBand);
    return error;
}

} // namespace apv
