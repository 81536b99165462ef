#pragma once
// The hand-over of parsed traffic from the traffic reader to the engine: a
// slot of one batch under a mutex, the due ticks that spread a batch over
// engine time around its median time stamp, and the engine's entry for
// records applied at once.
#include "records/traffic_records.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace apv {

// The delay of every polled batch; other delays are the start-up history,
// applied at once on the reader thread.
inline constexpr int polledBatchDelaySeconds = 30;

extern std::vector<LiveRecord> trafficBatch;
extern std::mutex trafficBatchMutex;
// Under trafficBatchMutex: the engine accepts batches.
extern bool trafficBatchWanted;

// engineTicks + delay x 100 + trunc((timestamp - median) x 10) x 10 for each record.
void gf_stampDueTicks(std::vector<LiveRecord>& records, int nowTick, int delaySeconds);

void gf_setTrafficBatchWanted(bool wanted);

// The records the tick takes from the slot: at most two, from the back.
inline constexpr std::size_t maxRecordsPerTick = 2;
// Up to maxRecordsPerTick records from the back of the slot, taken out under
// its mutex into taken; returns how many.
std::size_t gf_takeWaitingTraffic(std::array<LiveRecord, maxRecordsPerTick>& taken);
// The restart's reset: the slot's records handed out, the slot left empty.
std::vector<LiveRecord> gf_takeTrafficBatch();

// Where a record handed over at once goes: the start-up history, applied on
// the reader's thread before the main loop ticks. The engine's entry, set at
// start by the program; unset, such records are dropped.
using TrafficRecordApply = void (*)(LiveRecord& record);
// Returns the entry set before.
TrafficRecordApply gf_setTrafficRecordApply(TrafficRecordApply apply);
void gf_applyTrafficRecordAtOnce(LiveRecord& record);

} // namespace apv
