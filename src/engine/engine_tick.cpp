#include "engine/engine_tick.h"

#include "shell/main_window.h"
#include "shell/user_position_copy.h"
#include "engine/engine_data.h"
#include "engine/engine_ticks.h"
#include "engine/removals.h"
#include "engine/sim_results_process.h"
#include "engine/traffic_handover.h"
#include "foundation/paths.h"
#include "parking/park_airports.h"
#include "parking/stands.h"
#include "simlink/queues.h"
#include "simlink/user_aircraft.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace apv {

namespace {

constexpr int removalEveryTicks = 10;
constexpr int userPositionEveryTicks = 100;

void lf_deleteCallsignFile()
{
    std::error_code ec;
    std::filesystem::remove(callsign2ObjectIdFile, ec);
}

void lf_handOneRemoval()
{
    if (objectIdsToRemove.empty())
        return;
    const std::uint32_t id = objectIdsToRemove.front();
    objectIdsToRemove.pop_front();
    gf_queueRemoveAircraft(id);
}

} // namespace

void gf_startEngine()
{
    engineTicks = 0;
    acts.reserve(256);
    statics.reserve(256);
    lf_deleteCallsignFile();
}

// Motion, creations and the in-range request come with the engine's aircraft;
// this tick keeps the results drained, the removals and the positions flowing.
void gf_engineTick()
{
    const int tick = ++engineTicks;
    gf_compactAircraft();
    gf_processSimResults();
    if (tick % removalEveryTicks == 0)
        lf_handOneRemoval();
    if (tick % userPositionEveryTicks == 0)
        gf_setUserPositionCopy(gf_requestUserPosition());
    gf_applyWaitingTraffic();
    gf_swapPositionBuffers();
}

void gf_clearEngine()
{
    gf_leaveParkAirport();
    {
        std::lock_guard lock(simResultsMutex);
        simResults.clear();
    }
    {
        std::lock_guard lock(simConnectMutex);
        createQueue.clear();
        removeQueue.clear();
        clientEventQueue.clear();
    }
    statics.clear();
    {
        // The window may be putting a typed destination first meanwhile.
        std::lock_guard lock(parkAirportsMutex);
        parkAirports.clear();
    }
    stands.clear();
    acts.clear();
    identityCheckQueue.clear();
    objectIdsToRemove.clear();
    unmatchedTypes.clear();
    lf_deleteCallsignFile();
    mainWindow.liveCount = 0;
    mainWindow.parkedLiveCount = 0;
    mainWindow.parkedStaticCount = 0;
    gf_invalidateRegion(headerBand);
    gf_invalidateRegion(parkingBand);
}

} // namespace apv
