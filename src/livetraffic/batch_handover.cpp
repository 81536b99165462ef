#include "livetraffic/batch_handover.h"

#include "livetraffic/traffic_client.h"
#include "records/engine_ticks.h"
#include "records/traffic_handover.h"

#include <mutex>

namespace apv {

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
            gf_applyTrafficRecordAtOnce(r);
    }
    records.clear();
}

} // namespace apv
