#pragma once
// A working folder with its log, a stand-in simulator on a socket of its own and,
// when a test starts it, the link thread talking to it.
#include "shell/exit_request.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "shell/main_window.h"
#include "simlink/ai_objects.h"
#include "simlink/link_thread.h"
#include "simlink/livery_reports.h"
#include "simlink/queues.h"
#include "simlink/user_aircraft.h"
#include "simulator/simulator.h"
#include "support/kept_global.h"
#include "support/kept_main_window.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace apv::test {

inline bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The exits the link asks for, first one winning as with gf_exit, without
// running the program's exit sequence.
struct ExitRecord {
    ExitReason reason = ExitReason::NOT_YET_SET;
    int seconds = -1;
    int requests = 0;
};
inline ExitRecord recordedExit;
inline void recordExit(ExitReason reason, int seconds)
{
    ++recordedExit.requests;
    if (exitRequested.exchange(true))
        return;
    exitReason = reason;
    recordedExit.reason = reason;
    recordedExit.seconds = seconds;
}

class LinkFixture : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    // What the link's exits and failures leave behind.
    Kept<std::atomic<bool>> keptExitRequested_{exitRequested};
    Kept<std::atomic<ExitReason>> keptExitReason_{exitReason};
    Kept<ExitRecord> keptRecordedExit_{recordedExit};
    Kept<std::atomic<bool>> keptSimConnectDisabled_{simConnectDisabled};
    Kept<std::atomic<int>> keptSimRequestErrors_{simRequestErrors};
    // What a test's aircraft leave in the link's queues and tables.
    Kept<std::vector<PendingCreation>> keptPendingCreations_{pendingCreations};
    Kept<std::vector<std::uint32_t>> keptAddedObjectIds_{addedObjectIds};
    Kept<std::vector<CreationRequest>> keptCreateQueue_{createQueue};
    Kept<std::vector<std::uint32_t>> keptRemoveQueue_{removeQueue};
    Kept<std::vector<ClientEvent>> keptClientEventQueue_{clientEventQueue};
    Kept<std::vector<SimResult>> keptSimResults_{simResults};
    Kept<std::vector<std::string>> keptNotCreatedTitles_{notCreatedTitles};
    Kept<std::list<std::string>> keptNotCreatedLiveries_{notCreatedLiveries};
    Kept<decltype(simLinkRetryWait)> keptRetryWait_{simLinkRetryWait};
    Kept<decltype(simLinkExit)> keptLinkExit_{simLinkExit};
    Kept<std::atomic<bool>> keptWaiting_{waitingForSimulator};
    KeptMainWindow keptMainWindow_;
    Kept<std::array<std::vector<PositionUpdate>, 2>> keptPositionBuffers_{positionBuffers};
    Kept<std::vector<PositionUpdate>*> keptBufferToFill_{positionBufferToFill};
    Kept<std::vector<PositionUpdate>*> keptBufferToSend_{positionBufferToSend};
    Kept<std::atomic<float>> keptFrameRate_{simFrameRate};
    Kept<int> keptFrameCount_{frameCount};
    Kept<std::atomic<bool>> keptFlightRunning_{flightRunning};
protected:
    void SetUp() override
    {
        simLinkExit = recordExit;
        ::setenv("APVA_SIMCONNECT_SOCKET", (dir / "sim.sock").c_str(), 1);
        gf_openLog();
        msfs2020Par.value = true;
    }
    void TearDown() override
    {
        stopLink();
        sim.reset();
        gf_resetUserAircraft(); // where the link's next run starts from
        gf_closeLog();
    }

    standin::SimulatorConfig config()
    {
        standin::SimulatorConfig c;
        c.socketPath = dir / "sim.sock";
        c.liveryTitles = {"Airbus A320 Lufthansa", "Boeing 737-800 KLM"};
        return c;
    }
    void startSim(standin::SimulatorConfig c) { sim = std::make_unique<standin::Simulator>(std::move(c)); }
    void startSim() { startSim(config()); }
    void startLink() { simConnectThread = std::jthread(SimClient); }
    // A stand-in simulator and the link thread talking to it, true once the link is ready.
    bool startSimAndLink(standin::SimulatorConfig c)
    {
        startSim(std::move(c));
        startLink();
        return linkReady();
    }
    bool startSimAndLink() { return startSimAndLink(config()); }
    void stopLink()
    {
        if (simConnectThread.joinable()) {
            simConnectThread.request_stop();
            simConnectThread.join();
        }
    }
    // Connected and every definition made (the priority call is the set-up's last).
    bool linkReady()
    {
        return sim->waitUntil([](const standin::Simulator& s) { return s.countCalls("SetNotificationGroupPriority") > 0; });
    }
    // Calls fail only once the simulator has gone: drops the link's connection
    // and lets our layer see it. A running link thread would close the link on
    // seeing that, so it is stopped first and the link gets a connection of its own.
    void loseSimulator()
    {
        if (simConnectThread.joinable()) {
            stopLink();
            SimConnectHandle h = nullptr;
            ASSERT_EQ(SimConnect_Open(&h, "APVA", nullptr, 0, nullptr, 0), simConnectOk);
            simConnectHandle = h;
            simConnectDisabled = false;
        }
        sim->dropConnection();
        EXPECT_NE(SimConnect_CallDispatch(simConnectHandle, [](SimConnectRecv*, std::uint32_t, void*) {}, nullptr),
                  simConnectOk);
    }
    bool linkEnded()
    {
        return waitFor([] { return runningThreads == 0; }) &&
               waitFor([] { return simConnectThread.joinable(); }) && (simConnectThread.join(), true);
    }

    std::string log() const
    {
        std::string text = readFile(dir / "Log.txt");
        return text;
    }
    std::size_t logCount(const std::string& line) const
    {
        const std::string all = log();
        std::size_t n = 0;
        for (std::size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1))
            ++n;
        return n;
    }
    // Everything the simulator sent before a marker has been dispatched once the marker's log line shows.
    void syncWithLink()
    {
        const std::size_t before = logCount("SIMCON EXCEP 19");
        sim->sendException(19, 0, 0);
        ASSERT_TRUE(waitFor([&] { return logCount("SIMCON EXCEP 19") > before; }));
    }
    // The trace from the first line that starts with the function on.
    std::vector<std::string> traceFrom(const std::string& function) const
    {
        auto t = sim->trace();
        auto it = std::find_if(t.begin(), t.end(), [&](const std::string& l) { return l.rfind(function, 0) == 0; });
        return {it, t.end()};
    }

    TempDir dir;
    std::unique_ptr<standin::Simulator> sim;
};

} // namespace apv::test
