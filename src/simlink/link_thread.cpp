#include "simlink/link_thread.h"

#include "shell/exit_request.h"
#include "shell/status_line.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "simlink/ids.h"
#include "simlink/link_internal.h"
#include "simlink/queues.h"

#include <fmt/format.h>

#include <condition_variable>
#include <mutex>

namespace apv {

std::atomic<SimConnectHandle> simConnectHandle{nullptr};
std::atomic<bool> waitingForSimulator{true};
int frameCount = 0;
std::jthread simConnectThread;
bool simQuitReceived = false;

namespace {

void lf_interruptibleSleep(const std::stop_token& stop, std::chrono::milliseconds pause)
{
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    cv.wait_for(lock, stop, pause, [] { return false; });
}

// A user error ends the thread with its connection still open; the next run's
// link closes it before opening its own, so a restart leaves none behind.
std::atomic<SimConnectHandle> connectionLeftOpen{nullptr};

// Frees the connection; other threads make their requests with the handle under
// the same mutex, and from now on see the link switched off instead of a null handle.
HRESULT lf_releaseConnection()
{
    std::lock_guard lock(simConnectMutex);
    simConnectDisabled = true;
    const HRESULT result = SimConnect_Close(simConnectHandle.exchange(nullptr));
    return result;
}

void lf_closeConnectionLeftOpen()
{
    const SimConnectHandle left = connectionLeftOpen.exchange(nullptr);
    if (!left)
        return;
    std::lock_guard lock(simConnectMutex);
    SimConnectHandle current = left;
    simConnectHandle.compare_exchange_strong(current, nullptr);
    SimConnect_Close(left);
}

// Runs dispatch passes until a stop request; false when the simulator went away.
bool lf_dispatchLoop(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        const HRESULT result = SimConnect_CallDispatch(simConnectHandle, lf_simConnectDispatch, nullptr);
        if (result != simConnectOk || simQuitReceived)
            return false;
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

void (*simLinkRetryWait)(const std::stop_token& stop, std::chrono::milliseconds pause) = lf_interruptibleSleep;
void (*simLinkExit)(ExitReason reason, int seconds) = gf_exit;

void lf_closeSimConnect()
{
    lf_showSimConnected(false);
    const SimConnectHandle h = simConnectHandle;
    for (DataDefinitionId id : {DataDefinitionId::UserTitle, DataDefinitionId::UserAtcModel,
                                DataDefinitionId::UserOnGround, DataDefinitionId::AiPose,
                                DataDefinitionId::UserPosition, DataDefinitionId::AiLevers,
                                DataDefinitionId::AiGroundInfo, DataDefinitionId::StaticCg,
                                DataDefinitionId::LightOnStates})
        SimConnect_ClearDataDefinition(h, gf_id(id));
    for (EventId id : {EventId::Sim, EventId::ObjectAdded, EventId::ObjectRemoved, EventId::Frame,
                       EventId::FlightLoaded})
        SimConnect_UnsubscribeFromSystemEvent(h, gf_id(id));
    if (lf_releaseConnection() != simConnectOk)
        gf_logWarning("SimConnect close failed!");
    if (exitRequested)
        return;
    gf_log(fmt::format("{} Flight Simulator no longer connected, {} will stop ...", gf_timeOfDayText(), "APVA"));
    simLinkExit(ExitReason::SIM_WAS_CLOSED, 0);
}

void SimClient(std::stop_token stop)
{
    ++runningThreads;
    lf_closeConnectionLeftOpen();
    bool firstPass = true;
    try {
        while (!exitRequested && !userClosed && !stop.stop_requested()) {
            if (firstPass) {
                firstPass = false;
                gf_showMessage(fmt::format("Waiting for MSFS {} ...", msfs2020Par.value ? "2020" : "2024"));
                lf_repaintHeader();
            }
            SimConnectHandle opened = nullptr;
            if (SimConnect_Open(&opened, "APVA", nullptr, 0, nullptr, 0) != simConnectOk) {
                simLinkRetryWait(stop, std::chrono::seconds(1));
                continue;
            }
            simConnectHandle = opened;
            simQuitReceived = false;
            waitingForSimulator = false;
            lf_defineSimConnectData();
            // The timer resolution is already fine-grained on this platform.
            if (!lf_dispatchLoop(stop)) {
                // Quit message or lost connection: the program ends unless an exit is under way.
                flightRunning = false;
                lf_closeSimConnect();
                break;
            }
            // A stop request: the connection is closed, so a restart does not leave it open beside a new one.
            lf_releaseConnection();
        }
    } catch (const UserErrorException& e) {
        connectionLeftOpen = simConnectHandle.load();
        gf_showError(e.what());
    } catch (const std::exception& e) {
        gf_showError(e.what());
        flightRunning = false;
        lf_closeSimConnect();
    } catch (...) {
        gf_showError(fmt::format("Exception in {}", "SimClient"));
        flightRunning = false;
        lf_closeSimConnect();
    }
    // Nothing drains the command queues any more: the engine's pushes are dropped from now on.
    simConnectDisabled = true;
    lf_rememberUserStand();
    --runningThreads;
}

} // namespace apv
