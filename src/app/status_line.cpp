#include "app/status_line.h"

#include "foundation/log.h"

#include <fmt/format.h>

#include <mutex>
#include <string>

namespace apv {

// Until the main window record lands the status line lives here.
namespace {
std::mutex statusMutex;
std::string statusError;
std::string statusMessage;
} // namespace

void gf_showError(std::string_view text)
{
    std::lock_guard lock(statusMutex);
    statusMessage.clear();
    statusError = text;
    gf_log(fmt::format("Error {}", text));
}

void gf_showMessage(std::string_view text, bool log)
{
    std::lock_guard lock(statusMutex);
    if (!statusError.empty())
        return;
    statusMessage = text;
    if (log && !text.empty())
        gf_log(text);
}

void gf_clearMessage() { gf_showMessage({}, false); }

} // namespace apv
