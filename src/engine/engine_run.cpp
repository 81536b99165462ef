// The engine's start of a run and its reset before a restart.
#include "engine/engine_tick.h"
#include "engine/parked_limits.h"
#include "foundation/paths.h"
#include "livetraffic/qnh.h"
#include "livetraffic/traffic_client.h"
#include "parking/learning.h"
#include "parking/park_airports.h"
#include "parking/parking_plan.h"
#include "parking/stand_updates.h"
#include "parking/static_parking.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "records/traffic_handover.h"
#include "shell/main_window.h"
#include "simlink/queues.h"
#include "simlink/user_stand.h"

#include <filesystem>
#include <mutex>

namespace apv {

namespace {

constexpr std::size_t actsRoom = 512;
constexpr std::size_t staticsRoom = 256;
constexpr std::size_t standsRoom = 512;
constexpr std::size_t simResultsRoom = 256;
constexpr std::size_t newObjectsRoom = 128;
constexpr std::size_t awaitingRoom = 64;
constexpr std::size_t planRoom = 256;
constexpr std::size_t ghostsRoom = 64;
constexpr std::size_t liveStayersRoom = 256;

// Test and removal throw the file-system error: a file that cannot go is no
// state to run in.
void lf_deleteCallsignFile()
{
    if (std::filesystem::exists(callsign2ObjectIdFile))
        std::filesystem::remove(callsign2ObjectIdFile);
}

void lf_zeroCount(std::atomic<std::int32_t>& count, const Rect& area)
{
    if (count.exchange(0) != 0)
        gf_invalidateRegion(area);
}

} // namespace

void gf_startEngine()
{
    acts.reserve(actsRoom);
    statics.reserve(staticsRoom);
    {
        // The simulator link and the traffic reader search the stands on their threads.
        std::lock_guard lock(userStandMutex);
        stands.reserve(standsRoom);
    }
    {
        std::lock_guard lock(simResultsMutex);
        simResults.reserve(simResultsRoom);
        newObjectQueue.reserve(newObjectsRoom);
    }
    actsAwaitingCreation.reserve(awaitingRoom);
    parkingPlan.reserve(planRoom);
    liveStayers.reserve(liveStayersRoom);
    removedGhostCallsigns.reserve(ghostsRoom);
    removedGhostCallsigns.clear();
    lf_deleteCallsignFile();
}

void gf_clearEngine()
{
    {
        // The simulator link and the traffic reader read the park airport on
        // their threads; the window may be putting a typed destination first.
        std::lock_guard lock(parkAirportsMutex);
        parkAirport = Airport{};
        parkAirports.clear();
    }
    trafficClient.setAirportElevation(std::nullopt);
    lf_zeroCount(mainWindow.liveCount, headerBand);
    lf_zeroCount(mainWindow.parkedLiveCount, parkingBand);
    lf_zeroCount(mainWindow.parkedStaticCount, parkingBand);
    {
        std::lock_guard lock(simResultsMutex);
        simResults.clear();
        newObjectQueue.clear();
    }
    removedGhostCallsigns.clear();
    parkingPlan.clear();
    hexIdLiveries.clear();
    actsAwaitingCreation.clear();
    identityCheckQueue.clear();
    objectIdsToRemove.clear();
    liveCreationRequests.clear();
    staticCreationRequests.clear();
    liveStayers.clear();
    statics.clear();
    // Only the slot's swap holds its mutex: it is never held with another lock.
    gf_takeTrafficBatch();
    lf_deleteCallsignFile();
    if (staticParkingBusy.exchange(false))
        gf_invalidateRegion(parkingBand);
    parkAirportLoadPending = false;
    softLearningAllowed = false;
    recentLearning.clear();
    acts.clear();
    {
        std::lock_guard lock(userStandMutex);
        stands.clear();
    }
    gf_clearUserStandCache();
    currentQnh = 1013;
    parkApfInfo = ApfInfo{};
    parkApfInfo.altitude = -1;
    gf_setStandUpdates(0);
    unmatchedTypes.clear();
}

} // namespace apv
