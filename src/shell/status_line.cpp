#include "shell/status_line.h"

#include "shell/main_window.h"
#include "foundation/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace apv {

namespace {
constexpr int messageLifetime = 25;
}

void gf_showError(std::string_view text)
{
    std::lock_guard lock(mainWindow.messageMutex);
    mainWindow.messageText.clear();
    mainWindow.messageShownAt = 0;
    mainWindow.errorText = text;
    gf_log(fmt::format("Error {}", text));
    gf_invalidateRegion(messageBand);
}

void gf_showMessage(std::string_view text, bool log)
{
    std::lock_guard lock(mainWindow.messageMutex);
    if (mainWindow.errorText.empty()) {
        mainWindow.messageText = text;
        mainWindow.messageShownAt = text.empty() ? 0 : std::max(1, mainWindow.messageClock.load());
        if (log && !text.empty())
            gf_log(text);
    }
    gf_invalidateRegion(messageBand);
}

void gf_clearMessage() { gf_showMessage({}, false); }

void gf_clearError()
{
    {
        std::lock_guard lock(mainWindow.messageMutex);
        mainWindow.errorText.clear();
    }
    gf_clearMessage();
}

void gf_ageStatusMessage()
{
    const int clock = mainWindow.messageClock.fetch_add(1) + 1;
    // Tested and cleared under one lock: a text another thread shows meanwhile
    // starts its own age and must not be taken for the expired one.
    std::lock_guard lock(mainWindow.messageMutex);
    if (mainWindow.messageShownAt > 0 && clock - mainWindow.messageShownAt >= messageLifetime) {
        mainWindow.messageText.clear();
        mainWindow.messageShownAt = 0;
        gf_invalidateRegion(messageBand);
    }
}

} // namespace apv
