/*
 * Carries the engine's commands to the simulator link through queues that share one mutex. Each
 * push locks, lets gf_dropQueuesWhileDisabled empty everything if the link is off, and appends
 * only if it is on. Positions take another path: the engine fills its own buffer without the mutex
 * and exchanges it for the link's at the end of a tick. Failed requests are counted here as well
 * and can switch the link off.
 */
#include "simlink/queues.h"

#include "records/light_state.h"
#include "shell/exit_request.h"
#include "shell/status_line.h"
#include "simlink/ai_objects.h"
#include "simlink/ids.h"
#include "simlink/link_thread.h"

#include <fmt/format.h>

namespace apv {

std::mutex simConnectMutex;
std::array<std::vector<PositionUpdate>, 2> positionBuffers;
std::vector<PositionUpdate>* positionBufferToFill = &positionBuffers[0];
std::vector<PositionUpdate>* positionBufferToSend = &positionBuffers[1];
std::vector<ClientEvent> clientEventQueue;
std::vector<CreationRequest> createQueue;
std::vector<std::uint32_t> removeQueue;

std::atomic<bool> simConnectDisabled{false};
std::atomic<int> simRequestErrors{0};
std::atomic<float> simFrameRate{0.0f};

// With the link switched off nothing drains the queues, so nothing may stay in them.
bool gf_dropQueuesWhileDisabled()
{
    if (!simConnectDisabled)
        return false;
    // The buffer to fill is left alone because it belongs to the engine's thread;
    // gf_swapPositionBuffers clears it itself.
    positionBufferToSend->clear();
    clientEventQueue.clear();
    createQueue.clear();
    removeQueue.clear();
    return true;
}

namespace {

void lf_appendEvent(std::uint32_t objectId, EventId id, int value)
{
    clientEventQueue.push_back({objectId, gf_id(id), static_cast<std::uint32_t>(value)});
}

} // namespace

void gf_queueCreateAircraft(const CreationRequest& request)
{
    std::lock_guard lock(simConnectMutex);
    if (!gf_dropQueuesWhileDisabled())
        createQueue.push_back(request);
}

void gf_queueLights(std::uint32_t objectId, const LightState& lights)
{
    // One lock spans all seven events, so the link cannot send half a set of lights in one frame
    // and the rest in the next.
    std::lock_guard lock(simConnectMutex);
    if (gf_dropQueuesWhileDisabled())
        return;
    lf_appendEvent(objectId, EventId::NavLightsSet, lights.nav);
    lf_appendEvent(objectId, EventId::BeaconLightsSet, lights.beacon);
    lf_appendEvent(objectId, EventId::LandingLightsSet, lights.landing);
    lf_appendEvent(objectId, EventId::TaxiLightsSet, lights.taxi);
    lf_appendEvent(objectId, EventId::StrobesSet, lights.strobe);
    lf_appendEvent(objectId, EventId::LogoLightsSet, lights.logo);
    lf_appendEvent(objectId, EventId::CabinLightsSet, lights.cabin);
}

void gf_queueNavLights(std::uint32_t objectId, int value)
{
    std::lock_guard lock(simConnectMutex);
    if (!gf_dropQueuesWhileDisabled())
        lf_appendEvent(objectId, EventId::NavLightsSet, value);
}

void gf_queueCabinLights(std::uint32_t objectId, int value)
{
    std::lock_guard lock(simConnectMutex);
    if (!gf_dropQueuesWhileDisabled())
        lf_appendEvent(objectId, EventId::CabinLightsSet, value);
}

void gf_queueRemoveAircraft(std::uint32_t objectId)
{
    std::lock_guard lock(simConnectMutex);
    if (!gf_dropQueuesWhileDisabled())
        removeQueue.push_back(objectId);
}

void gf_queueClientEvent(const ClientEvent& event)
{
    std::lock_guard lock(simConnectMutex);
    if (!gf_dropQueuesWhileDisabled())
        clientEventQueue.push_back(event);
}

void gf_swapPositionBuffers()
{
    std::unique_lock lock(simConnectMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        // The start value 0 also counts as slow, so until a rate has been stored a busy mutex
        // costs the tick its positions. At 60 the engine blocks in lock.lock() instead.
        if (simFrameRate <= 50.0f) {
            positionBufferToFill->clear();
            return;
        }
        lock.lock();
    }
    if (gf_dropQueuesWhileDisabled()) {
        positionBufferToFill->clear();
        return;
    }
    // Only the pointers change places; no update is copied. Positions the link has not sent yet
    // come back in the buffer to fill and are discarded there, so old poses never pile up behind
    // new ones.
    std::swap(positionBufferToFill, positionBufferToSend);
    positionBufferToFill->clear();
}

void gf_simConnectRequestError()
{
    // The atomic increment gives each caller its own count when two threads fail together. A
    // fourth failure passes the test below too and asks for the restart again.
    const int count = ++simRequestErrors;
    if (count < 3)
        return;
    gf_showMessage(fmt::format("SimConnect request error {}, see Log.txt", count));
    simConnectDisabled = true;
    simLinkExit(ExitReason::RESTART, 10);
}

void gf_reserveSimConnectQueues()
{
    std::lock_guard lock(simConnectMutex);
    for (auto& buffer : positionBuffers)
        buffer.reserve(256);
    createQueue.reserve(256);
    removeQueue.reserve(256);
    pendingCreations.reserve(256);
    addedObjectIds.reserve(256);
    simConnectDisabled = false;
}

void gf_resetSimConnectQueues()
{
    std::lock_guard lock(simConnectMutex);
    for (auto& buffer : positionBuffers)
        buffer.clear();
    // After an odd number of swaps the pointers are crossed, so they are set back explicitly.
    positionBufferToFill = &positionBuffers[0];
    positionBufferToSend = &positionBuffers[1];
    clientEventQueue.clear();
    createQueue.clear();
    removeQueue.clear();
    pendingCreations.clear();
    addedObjectIds.clear();
    simRequestErrors = 0;
}

} // namespace apv
