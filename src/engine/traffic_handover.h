#pragma once
// The hand-over of parsed traffic from the traffic reader to the engine: a
// slot of one batch under a mutex, and the due ticks that spread a batch over
// engine time around its median time stamp.
#include "livetraffic/traffic_records.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace apv {

class TrafficClient;

// The delay of every polled batch; other delays are the start-up history,
// applied at once on the reader thread.
inline constexpr int polledBatchDelaySeconds = 30;

extern std::vector<LiveRecord> trafficBatch;
extern std::mutex trafficBatchMutex;
// Under trafficBatchMutex: the engine accepts batches.
extern bool trafficBatchWanted;

// Stamps client.liveRecords with their due ticks and hands them over; empties
// liveRecords. An empty batch only sets the client's latestTimestamp to 0.
void gf_handOverTrafficBatch(TrafficClient& client, int delaySeconds);

// engineTicks + delay x 100 + trunc((timestamp - median) x 10) x 10 for each record.
void gf_stampDueTicks(std::vector<LiveRecord>& records, int nowTick, int delaySeconds);

void gf_setTrafficBatchWanted(bool wanted);

// The records the tick takes from the slot: at most two, from the back.
inline constexpr std::size_t maxRecordsPerTick = 2;
// The tick's share of the slot: takes up to two records from the back, then
// applies them with the slot's mutex released.
void gf_applyWaitingTraffic();
// The restart's reset: the slot's records handed out, the slot left empty.
std::vector<LiveRecord> gf_takeTrafficBatch();

} // namespace apv
