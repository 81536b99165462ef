#pragma once
// The two long-lived clients of the live-traffic service.
#include "shell/reader_state.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <string>

namespace apv {

class RtClient {
public:
    RtClient();
    RtClient(const RtClient&) = delete;
    RtClient& operator=(const RtClient&) = delete;
    virtual ~RtClient();

    // Ends the session state for a restart; the intervals stay.
    void reset();

    std::string guid;
    nlohmann::json jsonRecord;
    CURL* curl = nullptr;
    std::string response;
    std::atomic<std::int32_t> toffset{0};
    std::int32_t rrl = 2000;
    std::int32_t wrrl = 2000;
    std::atomic<bool> stopRequested{false};
    // Counts the resets. A reader belongs to the run it started in: one of an
    // earlier run, still in a request at the restart, ends after it.
    std::atomic<std::uint32_t> run{0};
    std::string sessionAnswer;
};

class WeatherClient : public RtClient {
public:
    WeatherClient();

    // Written by the weather reader, read by the main loop.
    std::atomic<bool> weatherShown{false};
    std::string metarIcao;
    std::int32_t qnh = 1013;
    std::atomic<bool> weatherOk{false};
};

extern WeatherClient weatherClient;

// libcurl's one-time set-up; the clients' constructors call it.
void gf_initCurl();

} // namespace apv
