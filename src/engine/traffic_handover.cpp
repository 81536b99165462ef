#include "engine/traffic_handover.h"

#include "engine/engine_ticks.h"
#include "engine/traffic_apply.h"
#include "livetraffic/traffic_client.h"

#include <algorithm>
#include <cmath>

namespace apv {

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
        const int tenths = static_cast<int>(std::trunc((r.timestamp - median) * 10.0));
        r.point.dueTick = nowTick + delaySeconds * 100 + tenths * 10;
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
        std::lock_guard lock(trafficBatchMutex);
        if (trafficBatchWanted && trafficBatch.empty()) {
            trafficBatch = std::move(records);
            // The moved-from vector gave its room away; the next answer needs it back.
            records = std::vector<LiveRecord>();
            records.reserve(384);
        }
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
    std::lock_guard lock(trafficBatchMutex);
    for (int i = 0; i < 2 && !trafficBatch.empty(); ++i) {
        lf_applyTrafficRecord(trafficBatch.back());
        trafficBatch.pop_back();
    }
}

} // namespace apv
