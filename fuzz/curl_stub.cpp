// The network-free libcurl transfers of the fuzz targets.
#include "curl_stub.h"

#include <curl/curl.h>

#include <cstdarg>
#include <string>

namespace apv::fuzz {

namespace {

// The write callback and its data belong to one handle, while the answer, the count left and the
// end callback are shared by all handles and set by gf_answerTransfers. Each perform spends one
// answer and passes it to its handle's callback. The shared values have no lock, so arm the stub
// while no transfer is running.
struct StubHandle {
    curl_write_callback write = nullptr;
    void* writeData = nullptr;
};

std::string answerText;
int answersLeft = 0;
int transfers = 0;
std::function<void()> onLast;

} // namespace

void gf_answerTransfers(std::string_view answer, int count, std::function<void()> afterLast)
{
    answerText = answer;
    answersLeft = count;
    transfers = 0;
    onLast = std::move(afterLast);
}

int gf_transfersMade() { return transfers; }

} // namespace apv::fuzz

using namespace apv::fuzz;

#undef curl_easy_setopt
#undef curl_easy_getinfo

// libcurl's own signatures put an enum before the "...": va_start takes it as
// libcurl does.
#pragma clang diagnostic ignored "-Wvarargs"

extern "C" CURL* curl_easy_init() { return new StubHandle; }

extern "C" void curl_easy_cleanup(CURL* handle) { delete static_cast<StubHandle*>(handle); }

extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    auto* h = static_cast<StubHandle*>(handle);
    va_list args;
    va_start(args, option);
    // Other options report success and their argument stays unread.
    if (option == CURLOPT_WRITEFUNCTION)
        h->write = va_arg(args, curl_write_callback);
    else if (option == CURLOPT_WRITEDATA)
        h->writeData = va_arg(args, void*);
    va_end(args);
    return CURLE_OK;
}

extern "C" CURLcode curl_easy_perform(CURL* handle)
{
    auto* h = static_cast<StubHandle*>(handle);
    ++transfers;
    // The transfer is already counted here: with four answers armed, a fifth perform fails, yet
    // gf_transfersMade returns 5.
    if (answersLeft <= 0)
        return CURLE_COULDNT_CONNECT;
    --answersLeft;
    std::string piece = answerText; // the callback may not keep the caller's bytes
    // Rounds down: 5 bytes go as 2 and 3, a single byte goes as the second piece alone, and an
    // empty answer never reaches the callback.
    const std::size_t half = piece.size() / 2;
    CURLcode result = CURLE_OK;
    if (h->write != nullptr) {
        if (half > 0 && h->write(piece.data(), 1, half, h->writeData) != half)
            result = CURLE_WRITE_ERROR;
        else if (piece.size() > half &&
                 h->write(piece.data() + half, 1, piece.size() - half, h->writeData) != piece.size() - half)
            result = CURLE_WRITE_ERROR;
    }
    // The count fell before the delivery, so this runs even when the callback refused a piece.
    if (answersLeft == 0 && onLast)
        onLast();
    return result;
}

extern "C" void curl_easy_reset(CURL* handle) { *static_cast<StubHandle*>(handle) = StubHandle{}; }

extern "C" CURLcode curl_easy_getinfo(CURL*, CURLINFO info, ...)
{
    va_list args;
    va_start(args, info);
    if (info == CURLINFO_RESPONSE_CODE)
        *va_arg(args, long*) = 200;
    va_end(args);
    return CURLE_OK;
}
