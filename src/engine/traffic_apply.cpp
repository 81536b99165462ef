#include "engine/traffic_apply.h"

namespace apv {

TrafficRecordSink& gf_trafficRecordSink()
{
    static TrafficRecordSink sink;
    return sink;
}

void lf_applyTrafficRecord(LiveRecord& record)
{
    // The acts (update by hex id, same callsign and type, creation) come with the engine.
    if (const TrafficRecordSink& sink = gf_trafficRecordSink())
        sink(record);
}

} // namespace apv
