#pragma once
// The frame every request to the live-traffic service runs: one form-encoded
// POST on a fresh easy handle, the answer parsed as JSON, its "status" read.
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace apv {

inline constexpr const char* rtServiceBaseUrl = APVA_RT_SERVICE_BASE_URL;

inline constexpr const char* rtAuthPath = "/v4/auth";
inline constexpr const char* rtDeauthPath = "/v4/deauth";
inline constexpr const char* rtNearestMetarPath = "/v4/nearestmetar";
inline constexpr const char* rtWeatherPath = "/v4/weather";
inline constexpr const char* rtTrafficPath = "/v4/traffic";

// A stalled service must not hold a reader, the start-up or the exit for ever.
extern long rtConnectTimeoutSeconds;
extern long rtLowSpeedTimeSeconds; // below 1 byte a second for this long aborts

// rtServiceBaseUrl, or APVA_RT_BASE_URL from the environment when set.
std::string gf_rtBaseUrl();

// A form value URL-encoded, so '+', '&' and '=' reach the service intact.
std::string gf_formValue(std::string_view value);

// The libcurl write callback: appends to the target text; a null target fails the transfer.
std::size_t callbackwriter(char* contents, std::size_t size, std::size_t count, void* target);

enum class RtOutcome {
    NoHandle,      // no easy handle could be had: nothing was sent
    Transport,     // libcurl failed; error holds its text
    Empty,         // the answer text is empty
    Answered,      // answer and status hold the parsed answer
};

struct RtResult {
    RtOutcome outcome = RtOutcome::NoHandle;
    std::string error;
    nlohmann::json answer;
    int status = 100;
};

// One request: empties target, POSTs body to the base URL + path on a new handle
// kept in handle while it runs, appends the answer to target and parses it.
// A parse error throws (nlohmann::json::parse_error). When abortFlag is given
// and becomes set, the transfer is aborted (a transport failure).
RtResult gf_rtRequest(CURL*& handle, std::string_view path, const std::string& body, std::string& target,
                      const std::atomic<bool>* abortFlag = nullptr);

// The answer's "status" when it is a JSON integer, else 100.
int gf_rtStatus(const nlohmann::json& answer);
// A member that is a JSON integer, else fallback.
long long gf_intMember(const nlohmann::json& answer, const char* name, long long fallback);
// A member that is a JSON text, else fallback.
std::string gf_textMember(const nlohmann::json& answer, const char* name, const std::string& fallback);
// An interval in ms from the service: 2000 unless an integer, kept within 1 to 60 seconds.
std::int32_t gf_boundedInterval(const nlohmann::json& answer, const char* name);

// "Empty" as the answer rules use it: null, an empty object or an empty array.
bool gf_isEmptyJson(const nlohmann::json& value);

} // namespace apv
