#pragma once
// The command queues from the engine to the simulator link; the result queue
// back is records/sim_results_push.h. Lock order: simResultsMutex may be held
// while taking simConnectMutex, never the other way round.
#include "records/commands.h"
#include "records/sim_results_push.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace apv {

struct LightState;

// Guards the command queues and every SimConnect request made outside the link's dispatch.
extern std::mutex simConnectMutex;
// A, the engine's to fill, and B, the link's to send, at start and after a restart.
extern std::array<std::vector<PositionUpdate>, 2> positionBuffers;
extern std::vector<PositionUpdate>* positionBufferToFill; // the engine's thread only
extern std::vector<PositionUpdate>* positionBufferToSend; // under simConnectMutex
extern std::vector<ClientEvent> clientEventQueue;
extern std::vector<CreationRequest> createQueue;
extern std::vector<std::uint32_t> removeQueue;

// Set by the third failed request and when the link thread ends; while set the
// queues are emptied unsent. Cleared by gf_reserveSimConnectQueues.
extern std::atomic<bool> simConnectDisabled;
extern std::atomic<int> simRequestErrors;
// The simulator's frame rate of every 30th frame.
extern std::atomic<float> simFrameRate;

// Engine side: wait for simConnectMutex, append, release.
void gf_queueCreateAircraft(const CreationRequest& request);
void gf_queueLights(std::uint32_t objectId, const LightState& lights);
void gf_queueNavLights(std::uint32_t objectId, int value);
void gf_queueCabinLights(std::uint32_t objectId, int value);
void gf_queueRemoveAircraft(std::uint32_t objectId);
void gf_queueClientEvent(const ClientEvent& event);

// End of an engine tick: hands the positions collected in the buffer to fill
// to the link. When the link holds the mutex and the simulator runs at 50
// frames a second or less, this tick's positions are dropped rather than waited for.
void gf_swapPositionBuffers();

// With simConnectMutex held: while the link is switched off, empties the
// buffer to send and the command queues unsent and returns true.
bool gf_dropQueuesWhileDisabled();

// One failed SimConnect request; the third switches the link off and asks for a restart.
void gf_simConnectRequestError();
// Run start: room for 256 entries in every queue; the link is switched on.
void gf_reserveSimConnectQueues();
// Restart reset: queues emptied, A to fill and B to send, error count 0.
void gf_resetSimConnectQueues();

} // namespace apv
