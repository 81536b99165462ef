#include "app/close_signals.h"

#include "shell/main_window.h"
#include "platform/window/window.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <pthread.h>

namespace apv {

namespace {
std::atomic<int> signalsTaken{0};

sigset_t lf_closeSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // A closed terminal: the run must still log out, remove its aircraft and save.
    sigaddset(&set, SIGHUP);
    return set;
}

void lf_takeCloseSignals(sigset_t set)
{
    for (;;) {
        int taken = 0;
        if (sigwait(&set, &taken) != 0)
            continue;
        // A signal during start-up waits for the window: the close then runs the
        // same exit as the close button.
        HWND window = mainWindow.hwnd.load();
        while (window == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            window = mainWindow.hwnd.load();
        }
        gf_postMessage(window, WM_CLOSE);
        ++signalsTaken;
    }
}
} // namespace

void gf_routeCloseSignals()
{
    static std::atomic<bool> routed{false};
    if (routed.exchange(true))
        return;
    const sigset_t set = lf_closeSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(lf_takeCloseSignals, set).detach();
}

int gf_closeSignalsTaken() { return signalsTaken.load(); }

} // namespace apv
