#include "shell/status_line.h"

#include "shell/main_window.h"
#include "foundation/log.h"
#include "platform/window/window.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

namespace apv {

namespace {
constexpr int messageLifetime = 25;

// Without a display nobody sees the message band: what it shows goes to
// stderr as well, one line for each new text. Under mainWindow.messageMutex.
std::string echoedText;

void lf_echoBand()
{
    const std::string& shown = mainWindow.errorText.empty() ? mainWindow.messageText : mainWindow.errorText;
    if (shown == echoedText)
        return;
    echoedText = shown;
    if (shown.empty() || gf_windowBackend() != WindowBackend::Headless)
        return;
    std::string line = mainWindow.errorText.empty() ? shown : "Error " + shown;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    fmt::print(stderr, "{}\n", line);
    std::fflush(stderr);
}
} // namespace

void gf_showError(std::string_view text)
{
    std::lock_guard lock(mainWindow.messageMutex);
    mainWindow.messageText.clear();
    mainWindow.messageShownAt = 0;
    mainWindow.errorText = text;
    gf_log(fmt::format("Error {}", text));
    lf_echoBand();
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
        lf_echoBand();
    }
    gf_invalidateRegion(messageBand);
}

void gf_clearMessage() { gf_showMessage({}, false); }

void gf_clearError()
{
    {
        std::lock_guard lock(mainWindow.messageMutex);
        mainWindow.errorText.clear();
        lf_echoBand();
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
        lf_echoBand();
        gf_invalidateRegion(messageBand);
    }
}

} // namespace apv
