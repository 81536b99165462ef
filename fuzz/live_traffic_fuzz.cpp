// Feeds bytes to the traffic reader as the service's answer to every
// request of one reader run: the buffered start-up history, then polled
// answers, each parsed line by line into records; the run stops after the
// fourth answer.
#include "curl_stub.h"
#include "fuzz_support.h"

#include "engine/traffic_apply.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/traffic_box.h"
#include "livetraffic/traffic_client.h"
#include "livetraffic/traffic_reader.h"

#include <cstdint>

using namespace apv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::gf_loadReferenceData();
    rtSleep = [](std::chrono::milliseconds, const std::atomic<bool>*) {};
    trafficClient.setPosition({52.3086, 4.7639});
    gf_trafficRecordSink() = [](LiveRecord&) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TrafficClient& tc = trafficClient;
    tc.reset();
    tc.guid = "fuzz";
    tc.stopRequested = false;
    gf_openStartUpHistory();
    fuzz::gf_answerTransfers({reinterpret_cast<const char*>(data), size}, 4, [&] { tc.stopRequested = true; });
    int code = 0;
    lf_trafficLoop(code);
    gf_closeStartUpHistory();
    return 0;
}
