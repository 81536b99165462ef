#include "livetraffic/rt_client.h"

#include "livetraffic/traffic_client.h"

#include <mutex>

namespace apv {

void gf_initCurl()
{
    // Once per process: the two clients share one libcurl set-up, and it is
    // never torn down while a reader thread might still use it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

RtClient::RtClient() { gf_initCurl(); }

RtClient::~RtClient() = default;

void RtClient::reset()
{
    sessionAnswer.clear();
    guid.clear();
    response.clear();
    switch (jsonRecord.type()) {
    case nlohmann::json::value_t::object:
        jsonRecord = nlohmann::json::object();
        break;
    case nlohmann::json::value_t::array:
        jsonRecord = nlohmann::json::array();
        break;
    case nlohmann::json::value_t::string:
        jsonRecord = "";
        break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        jsonRecord = 0;
        break;
    case nlohmann::json::value_t::boolean:
        jsonRecord = false;
        break;
    default:
        break;
    }
    curl = nullptr;
    toffset = 0;
    ++run;
    stopRequested = false;
}

WeatherClient::WeatherClient() { response.reserve(16384); }

TrafficClient::TrafficClient() { response.reserve(16384); }

WeatherClient weatherClient;
TrafficClient trafficClient;

} // namespace apv
