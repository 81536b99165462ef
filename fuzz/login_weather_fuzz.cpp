// Feeds bytes to the login and to the weather reader as the service's answer
// to each of their requests: the login (its status, session, intervals and
// expiry), then the nearest-METAR and weather requests of the reader's loop
// and the QNH kept from them; the loop stops after the fourth answer.
#include "curl_stub.h"
#include "fuzz_support.h"

#include "livetraffic/licence_file.h"
#include "livetraffic/login.h"
#include "livetraffic/rt_client.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/traffic_client.h"
#include "livetraffic/weather_reader.h"

#include <cstdint>
#include <exception>

using namespace apv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::gf_workFolder();
    rtSleep = [](std::chrono::milliseconds, const std::atomic<bool>*) {};
    rtNow = [] { return std::int64_t{1700000000}; };
    rtLicenseKey = "K3y+with&odd=chars";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    weatherClient.reset();
    trafficClient.reset();
    weatherClient.stopRequested = false;
    fuzz::gf_answerTransfers(answer, 1);
    try {
        gf_authenticateRt();
    } catch (const std::exception&) {
        // The refusals of the login are the program's own errors.
    }
    weatherClient.guid = "fuzz";
    fuzz::gf_answerTransfers(answer, 4, [] { weatherClient.stopRequested = true; });
    int code = 0;
    lf_weatherLoop(code);
    return 0;
}
