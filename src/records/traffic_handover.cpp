/*
 * Passes traffic records from the reader to the engine. Records get a due tick from their time
 * stamps, and batches wait in one mutex-guarded slot that the engine empties a few at a time or
 * all at once. Records for immediate use bypass the slot through a replaceable function pointer.
 */
#include "records/traffic_handover.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace apv {

namespace {
constexpr double maxStampTenths = 24.0 * 3600.0 * 10.0;
std::atomic<TrafficRecordApply> trafficRecordApply{nullptr};
} // namespace

std::vector<LiveRecord> trafficBatch;
std::mutex trafficBatchMutex;
bool trafficBatchWanted = false;

void gf_stampDueTicks(std::vector<LiveRecord>& records, int nowTick, int delaySeconds)
{
    if (records.empty())
        return;
    std::vector<double> stamps;
    stamps.reserve(records.size());
    for (const LiveRecord& r : records)
        stamps.push_back(r.timestamp);
    std::sort(stamps.begin(), stamps.end());
    // With an even count this is the upper of the two middle stamps.
    const double median = stamps[stamps.size() / 2];
    for (LiveRecord& r : records) {
        // A stamp the service got wrong (missing, years off) lies at most a day
        // from the median, so the tick arithmetic cannot overflow.
        const double tenths = std::clamp(std::trunc((r.timestamp - median) * 10.0), -maxStampTenths, maxStampTenths);
        // A tick is 10 ms, so a tenth of a second is 10 ticks. At tick 5000 with a delay of 30, a
        // record 1.27 s after the median is due at 5000 + 3000 + 120 = 8120.
        r.point.dueTick = nowTick + delaySeconds * 100 + static_cast<int>(tenths) * 10;
    }
}

void gf_setTrafficBatchWanted(bool wanted)
{
    std::lock_guard lock(trafficBatchMutex);
    trafficBatchWanted = wanted;
}

std::size_t gf_takeWaitingTraffic(std::array<LiveRecord, maxRecordsPerTick>& taken)
{
    std::size_t count = 0;
    std::lock_guard lock(trafficBatchMutex);
    // Whatever does not fit stays in the slot for the next call.
    while (count < taken.size() && !trafficBatch.empty()) {
        taken[count++] = std::move(trafficBatch.back());
        trafficBatch.pop_back();
    }
    return count;
}

std::vector<LiveRecord> gf_takeTrafficBatch()
{
    std::vector<LiveRecord> batch;
    std::lock_guard lock(trafficBatchMutex);
    batch.swap(trafficBatch);
    return batch;
}

TrafficRecordApply gf_setTrafficRecordApply(TrafficRecordApply apply) { return trafficRecordApply.exchange(apply); }

void gf_applyTrafficRecordAtOnce(LiveRecord& record)
{
    // Loaded once, so the pointer tested is the one called even if another thread swaps it.
    if (const TrafficRecordApply apply = trafficRecordApply.load())
        apply(record);
}

} // namespace apv
