#pragma once
// The traffic reader's side of the hand-over to the engine: a polled batch
// into the slot, the start-up history applied at once.
namespace apv {

class TrafficClient;

// Stamps client.liveRecords with their due ticks and hands them over; empties
// liveRecords. An empty batch only sets the client's latestTimestamp to 0.
void gf_handOverTrafficBatch(TrafficClient& client, int delaySeconds);

} // namespace apv
