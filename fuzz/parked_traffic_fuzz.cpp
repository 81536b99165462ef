// Feeds bytes to the parked-traffic query as the service's answer for every
// part of the park airport's box: each line parsed into a record, then aged,
// sorted and made unique.
#include "curl_stub.h"
#include "fuzz_support.h"

#include "livetraffic/parked_traffic.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/traffic_client.h"

#include <cstdint>

using namespace apv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::gf_loadReferenceData();
    rtSleep = [](std::chrono::milliseconds, const std::atomic<bool>*) {};
    rtNow = [] { return std::int64_t{1700000000}; };
    gf_trafficParkingHooks().parkAirport = [] { return ParkAirportPlace{"EHAM", {52.3086, 4.7639}, -11}; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TrafficClient& tc = trafficClient;
    tc.reset();
    tc.guid = "fuzz";
    tc.parkedRecords.clear();
    fuzz::gf_answerTransfers({reinterpret_cast<const char*>(data), size}, 4);
    gf_fetchParkedTraffic();
    return 0;
}
