#pragma once
// One traffic record applied to the live aircraft: an update of the act with
// the same hex id, ignored, or a new act.
#include "livetraffic/traffic_records.h"

#include <functional>

namespace apv {

// Engine thread (from the tick) or the traffic reader (the start-up history).
void lf_applyTrafficRecord(LiveRecord& record);

// Until the acts of the engine exist, the records go here; unset, they are dropped.
using TrafficRecordSink = std::function<void(LiveRecord&)>;
TrafficRecordSink& gf_trafficRecordSink();

} // namespace apv
