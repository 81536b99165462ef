#pragma once
// The traffic reader's client. The traffic records and their parsing build on it.
#include "livetraffic/rt_client.h"

#include <atomic>
#include <cstdint>

namespace apv {

class TrafficClient : public RtClient {
public:
    TrafficClient();

    // QNH in hectopascals for the altitude correction; written by the weather reader.
    std::atomic<std::int32_t> qnh{1013};
};

extern TrafficClient trafficClient;

} // namespace apv
