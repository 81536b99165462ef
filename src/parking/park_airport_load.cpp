// Loading the park airport's stand file into its stands.
#include "parking/park_airport_load.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "parking/app_links.h"
#include "parking/learned_save.h"
#include "parking/park_airports.h"
#include "parking/park_airports_write.h"
#include "parking/quality_factor.h"
#include "parking/stand_choice.h"
#include "parking/stand_file_location.h"
#include "parking/stand_file_reader.h"
#include "parking/stand_updates.h"
#include "records/stands.h"
#include "shell/main_window.h"
#include "shell/user_position_copy.h"
#include "simlink/user_aircraft.h"
#include "simlink/user_stand.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <mutex>

namespace apv {

namespace {

constexpr std::int32_t softLearningQualityLimit = 45;
constexpr std::size_t softLearningStandLimit = 20;

std::string lf_readStandFile(const std::string& path)
{
    try {
        parkApfInfo = ApfInfo{};
        return gf_readApf(path, parkApfInfo, parkQualityFactors);
    } catch (const UserErrorException& e) {
        // A broken stand file is the user's to mend; it must not end the run.
        return e.what();
    } catch (const std::exception& e) {
        return fmt::format("exception in gf_loadParkAirport: {}", e.what());
    }
}

void lf_decideSoftLearning()
{
    const std::int32_t real = gf_realQualityFactor(parkQualityFactors);
    softLearningAllowed = real < softLearningQualityLimit || stands.size() < softLearningStandLimit;
    if (softLearningAllowed) {
        learnSoftPar.enable(true);
    } else if (learnSoftPar.value) {
        learnSoftPar.value = false;
        learnSoftPar.showCheck();
        learnSoftPar.enable(false);
        // Saved with the learned file, so that the airport keeps it.
        gf_callMarkParametersChanged();
    }
}

// The stand the user aircraft stands on becomes the airport's reserved stand
// in the list. An entry of the airport further back moves to the front rather
// than getting a twin; without a stand the entry keeps its reserved stand.
void lf_recordUserStand()
{
    if (!userOnGroundKnown)
        return;
    const UserPosition user = gf_userPositionCopy();
    std::string stand = gf_userStandName({user.latitude, user.longitude});
    if (!stand.empty() && !gf_isStorableStandName(stand))
        stand.clear();
    std::lock_guard lock(parkAirportsMutex);
    const auto found = std::find_if(parkAirports.begin(), parkAirports.end(),
                                    [](const ParkAirport& p) { return p.icao == parkAirport.code; });
    if (found == parkAirports.end()) {
        parkAirports.push_front({parkAirport.code, stand, parkAirport.lat, parkAirport.lon, 0});
        gf_writeParkAirports();
        return;
    }
    parkAirports.splice(parkAirports.begin(), parkAirports, found);
    ParkAirport& front = parkAirports.front();
    if (!stand.empty() && stand != front.reservedStand) {
        front.reservedStand = stand;
        gf_writeParkAirports();
    }
}

void lf_takeReservedStand()
{
    std::string name;
    {
        std::lock_guard lock(parkAirportsMutex);
        if (!parkAirports.empty() && parkAirports.front().icao == parkAirport.code)
            name = parkAirports.front().reservedStand;
    }
    Stand* stand = name.empty() ? nullptr : gf_findStandByName(name);
    if (!name.empty())
        mainWindow.reservedStandOk = stand != nullptr;
    if (stand != nullptr)
        stand->reserved = true;
    std::lock_guard lock(parkAirportsMutex);
    reservedStand = stand != nullptr ? name : std::string();
}

} // namespace

std::string gf_loadParkAirport()
{
    {
        // The simulator link and the traffic reader search the stands meanwhile.
        std::lock_guard lock(userStandMutex);
        stands.clear();
    }
    gf_clearUserStandCache();
    std::string path;
    try {
        path = gf_apfPath(parkAirport.code);
    } catch (const std::exception& e) {
        return fmt::format("exception in gf_loadParkAirport: {}", e.what());
    }
    if (path.empty())
        return fmt::format("{} not found", parkAirport.code);
    gf_saveUnsavedLearningOf(parkAirport.code);
    const std::string error = lf_readStandFile(path);
    if (error.empty()) {
        gf_setStandUpdates(0);
        gf_takeBackUnsavedLearning();
        lf_decideSoftLearning();
        lf_recordUserStand();
        {
            std::lock_guard lock(userStandMutex);
            stands.shrink_to_fit();
        }
        lf_takeReservedStand();
    }
    mainWindow.parkAirportLoaded = error.empty();
    mainWindow.parkAirportName = parkApfInfo.airportName;
    if (!error.empty())
        gf_setStandUpdates(0);
    gf_invalidateRegion(parkingBand);
    return error;
}

} // namespace apv
