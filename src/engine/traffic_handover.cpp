#include "engine/traffic_handover.h"

#include "engine/engine_ticks.h"
#include "engine/traffic_apply.h"
#include "livetraffic/traffic_client.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace apv {

namespace {
constexpr double maxStampTenths = 24.0 * 3600.0 * 10.0;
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
    const double median = stamps[stamps.size() / 2];
    for (LiveRecord& r : records) {
        // A stamp the service got wrong (missing, years off) lies at most a day
        // from the median, so the tick arithmetic cannot overflow.
        const double tenths = std::clamp(std::trunc((r.timestamp - median) * 10.0), -maxStampTenths, maxStampTenths);
        r.point.dueTick = nowTick + delaySeconds * 100 + static_cast<int>(tenths) * 10;
    }
}

void gf_handOverTrafficBatch(TrafficClient& client, int delaySeconds)
{
    std::vector<LiveRecord>& records = client.liveRecords;
    if (records.empty()) {
        client.latestTimestamp = 0;
        return;
    }
    gf_stampDueTicks(records, engineTicks.load(), delaySeconds);
    if (delaySeconds == polledBatchDelaySeconds) {
        bool taken = false;
        {
            std::lock_guard lock(trafficBatchMutex);
            if (trafficBatchWanted && trafficBatch.empty()) {
                trafficBatch.swap(records);
                taken = true;
            }
        }
        // The slot's old vector came back empty; the next answer needs its room,
        // reserved outside the lock the engine takes every tick.
        if (taken)
            records.reserve(384);
    } else {
        for (LiveRecord& r : records)
            lf_applyTrafficRecord(r);
    }
    records.clear();
}

void gf_setTrafficBatchWanted(bool wanted)
{
    std::lock_guard lock(trafficBatchMutex);
    trafficBatchWanted = wanted;
}

void gf_applyWaitingTraffic()
{
    // Applying a record may take simConnectMutex or simResultsMutex (and the
    // window's text locks); trafficBatchMutex is never held with another
    // lock, so the two records leave the slot first and are applied outside it.
    std::array<LiveRecord, maxRecordsPerTick> taken;
    std::size_t count = 0;
    {
        std::lock_guard lock(trafficBatchMutex);
        while (count < taken.size() && !trafficBatch.empty()) {
            taken[count++] = std::move(trafficBatch.back());
            trafficBatch.pop_back();
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        lf_applyTrafficRecord(taken[i]);
}

std::vector<LiveRecord> gf_takeTrafficBatch()
{
    std::vector<LiveRecord> batch;
    std::lock_guard lock(trafficBatchMutex);
    batch.swap(trafficBatch);
    return batch;
}

} // namespace apv
