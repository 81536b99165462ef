/*
 * Carries one request from form body to parsed answer and offers tolerant readers for the answer's
 * members. gf_rtRequest sets up a libcurl handle, callbackwriter gathers the received bytes in
 * target, and the full text is then parsed as JSON. Failures before parsing come back as an
 * outcome, while malformed JSON throws. The status is the one inside the JSON, not the HTTP
 * response code. The member readers return a fallback for a missing member or a wrong type.
 */
#include "livetraffic/rt_request.h"

#include "foundation/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace apv {

long rtConnectTimeoutSeconds = 10;
long rtLowSpeedTimeSeconds = 30;

std::string gf_rtBaseUrl()
{
    const char* fromEnvironment = std::getenv("APVA_RT_BASE_URL");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0')
        return fromEnvironment;
    return rtServiceBaseUrl;
}

std::string gf_formValue(std::string_view value)
{
    // libcurl allocates the escaped text, so curl_free must release it; the unique_ptr does so
    // even if building the returned string throws.
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size())), &curl_free);
    if (!escaped)
        throw std::bad_alloc();
    return escaped.get();
}

std::size_t callbackwriter(char* contents, std::size_t size, std::size_t count, void* target)
{
    if (target == nullptr)
        return 0;
    const std::size_t bytes = size * count;
    // libcurl calls this from C code, through which no exception may pass, so append's failure is
    // caught here.
    try {
        static_cast<std::string*>(target)->append(contents, bytes);
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("{} in callbackwriter with {} and {}", e.what(), size, count));
    }
    return bytes;
}

namespace {

int lf_abortCheck(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Non-zero aborts the transfer: the reader was told to stop.
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

} // namespace

RtResult gf_rtRequest(CURL*& handle, std::string_view path, const std::string& body, std::string& target,
                      const std::atomic<bool>* abortFlag)
{
    // Starts as NoHandle with status 100, which is what the early return below hands back.
    RtResult result;
    target.clear();
    // The transfer's own handle: a restart's reset may clear the client's
    // copy while this request runs, and the handle must still be freed.
    CURL* const transfer = curl_easy_init();
    handle = transfer;
    if (transfer == nullptr)
        return result;

    const std::string url = gf_rtBaseUrl() + std::string(path);
    curl_easy_setopt(transfer, CURLOPT_URL, url.c_str());
    curl_easy_setopt(transfer, CURLOPT_ACCEPT_ENCODING, "deflate,gzip");
    // libcurl keeps the pointer and does not copy the body, so body must stay unchanged until
    // curl_easy_perform returns.
    curl_easy_setopt(transfer, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(transfer, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(transfer, CURLOPT_WRITEDATA, static_cast<void*>(&target));
    curl_easy_setopt(transfer, CURLOPT_WRITEFUNCTION, &callbackwriter);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe with several
    // threads.
    curl_easy_setopt(transfer, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(transfer, CURLOPT_CONNECTTIMEOUT, rtConnectTimeoutSeconds);
    curl_easy_setopt(transfer, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(transfer, CURLOPT_LOW_SPEED_TIME, rtLowSpeedTimeSeconds);
    if (abortFlag != nullptr) {
        curl_easy_setopt(transfer, CURLOPT_XFERINFOFUNCTION, &lf_abortCheck);
        curl_easy_setopt(transfer, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(abortFlag));
        // libcurl leaves the progress callback uncalled unless NOPROGRESS is 0; without this line
        // the abort flag would have no effect.
        curl_easy_setopt(transfer, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(transfer);
    // Freed before the outcome is looked at, so the early returns and a throwing parse below leave
    // no handle behind.
    curl_easy_cleanup(transfer);
    handle = nullptr;

    if (code != CURLE_OK) {
        result.outcome = RtOutcome::Transport;
        result.error = curl_easy_strerror(code);
        return result;
    }
    if (target.empty()) {
        result.outcome = RtOutcome::Empty;
        return result;
    }
    // On a parse error the exception leaves result unreturned, but target still holds the raw
    // text.
    result.answer = nlohmann::json::parse(target);
    result.outcome = RtOutcome::Answered;
    result.status = gf_rtStatus(result.answer);
    return result;
}

int gf_rtStatus(const nlohmann::json& answer)
{
    return static_cast<int>(gf_intMember(answer, "status", 100));
}

long long gf_intMember(const nlohmann::json& answer, const char* name, long long fallback)
{
    if (!answer.is_object())
        return fallback;
    const auto it = answer.find(name);
    if (it == answer.end())
        return fallback;
    if (it->is_number_unsigned())
        return static_cast<long long>(it->get<unsigned long long>());
    if (it->is_number_integer())
        return it->get<long long>();
    return fallback;
}

std::string gf_textMember(const nlohmann::json& answer, const char* name, const std::string& fallback)
{
    if (!answer.is_object())
        return fallback;
    const auto it = answer.find(name);
    if (it == answer.end() || !it->is_string())
        return fallback;
    return it->get<std::string>();
}

std::int32_t gf_boundedInterval(const nlohmann::json& answer, const char* name)
{
    // 0 or a negative interval would hammer the service; an hour-long one stalls the reader.
    const long long ms = gf_intMember(answer, name, 2000);
    // 500 becomes 1000 and 90000 becomes 60000; a missing or non-integer member arrives here as
    // 2000. The clamp runs before the cast, so the value fits 32 bits.
    return static_cast<std::int32_t>(std::clamp<long long>(ms, 1000, 60000));
}

// An empty text, 0 and false are values here, not empty.
bool gf_isEmptyJson(const nlohmann::json& value)
{
    return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}

} // namespace apv
