// The exit thread: its steps by reason, the restart countdown, the order with
// the run's own thread, and its end message whatever happens.
#include "window_fixture.h"

#include "app/final_exit.h"
#include "app/lifecycle_sleep.h"
#include "app/main_loop.h"
#include "app/request_flags.h"
#include "app/run_thread.h"
#include "app/window_proc.h"
#include "foundation/settings.h"
#include "livetraffic/traffic_client.h"
#include "records/engine_data.h"
#include "shell/exit_request.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace apv::test {
namespace {

using namespace std::chrono_literals;

// The fake clock of the exit thread: every sleep is recorded with the message
// line of that moment, and a test may act at a given sleep.
std::mutex sleepMutex;
std::vector<std::chrono::milliseconds> sleeps;
std::vector<std::string> shownAtSleep;
std::atomic<int> throwAtSleep{-1};
std::atomic<int> closeAtSleep{-1};
// Whether the run's own thread saw its acts leave.
std::atomic<bool> removedByTheRun{false};

void lf_fakeSleep(std::chrono::milliseconds pause)
{
    int index = 0;
    {
        std::lock_guard lock(sleepMutex);
        index = static_cast<int>(sleeps.size());
        sleeps.push_back(pause);
        std::lock_guard message(mainWindow.messageMutex);
        shownAtSleep.push_back(mainWindow.messageText);
    }
    if (index == throwAtSleep)
        throw std::runtime_error("the disk went away");
    if (index == closeAtSleep)
        gf_exit(ExitReason::USER_CLOSED_SIM, 0);
    // The exit's waits for the run's thread hand it real time to see its second,
    // or the whole wait could pass before that thread is scheduled at all.
    if (pause == std::chrono::milliseconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    else
        std::this_thread::yield();
}

class ExitTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        {
            // The fake clock's record starts empty for each test.
            std::lock_guard lock(sleepMutex);
            sleeps.clear();
            shownAtSleep.clear();
        }
        throwAtSleep = -1;
        closeAtSleep = -1;
        removedByTheRun = false;
        lifecycleSleep = lf_fakeSleep;
    }
    void TearDown() override
    {
        {
            std::lock_guard lock(simConnectMutex);
            removeQueue.clear();
        }
        MainWindowTest::TearDown();
    }

    // Pumps until the exit's end or start message and returns every one seen,
    // waiting a little longer for a second one.
    std::vector<UINT> endMessages()
    {
        std::vector<UINT> seen;
        Message m;
        auto limit = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < limit) {
            while (gf_peekMessage(m)) {
                if (m.message == WM_APP_FINAL_EXIT || m.message == WM_APP_STARTUP) {
                    seen.push_back(m.message);
                    if (m.message == WM_APP_FINAL_EXIT)
                        endCode = static_cast<int>(m.wParam);
                    limit = std::min(limit, std::chrono::steady_clock::now() + 300ms);
                } else if (m.message != WM_QUIT) {
                    gf_dispatchMessage(m);
                }
            }
            std::this_thread::sleep_for(1ms);
        }
        // The exit thread's last step comes after its message: no static may
        // go while it still runs.
        while (runningThreads > 0 && std::chrono::steady_clock::now() < limit + 10s)
            std::this_thread::sleep_for(1ms);
        return seen;
    }
    std::string stored(const char* key)
    {
        pugi::xml_document doc;
        doc.load_file(gf_parametersXmlPath().c_str());
        StringParameter probe(key, "<missing>");
        probe.read(doc);
        return probe.value();
    }
    bool storedBool(const char* key)
    {
        pugi::xml_document doc;
        doc.load_file(gf_parametersXmlPath().c_str());
        BoolParameter probe(key, true);
        probe.read(doc);
        return probe.value;
    }
    std::vector<std::string> countdownShown()
    {
        std::lock_guard lock(sleepMutex);
        std::vector<std::string> texts;
        for (const auto& t : shownAtSleep)
            if (t.starts_with("Restarting after") && (texts.empty() || texts.back() != t))
                texts.push_back(t);
        return texts;
    }
    bool logHas(const std::string& text) { return logText().find(text) != std::string::npos; }
    // The exit code the last end message carried.
    int endCode = -1;
};

TEST(RestartCountdownTextTest, PluralOnlyAboveOne)
{
    const std::pair<int, const char*> cases[] = {
        {45, "Restarting after 45 seconds"}, {2, "Restarting after 2 seconds"}, {1, "Restarting after 1 second"}};
    for (const auto& [left, text] : cases)
        EXPECT_EQ(gf_restartCountdownText(left), text);
}

TEST_F(ExitTest, RestartCountsDownThenStartsAgain)
{
    scanLiveriesPar.value = true;
    scanLiveriesPar.save();
    scanAirportsPar.value = true;
    scanAirportsPar.save();
    gf_exit(ExitReason::RESTART, 3);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_STARTUP});
    EXPECT_EQ(countdownShown(), (std::vector<std::string>{"Restarting after 3 seconds", "Restarting after 2 seconds",
                                                          "Restarting after 1 second"}));
    EXPECT_TRUE(logHas("Exiting: RESTART\r\n"));
    EXPECT_TRUE(logHas("Prepare for a restart ..."));
    EXPECT_TRUE(logHas("Restarting after 3 seconds\r\n\r\n"));
    EXPECT_FALSE(exitRequested);
    EXPECT_EQ(exitReason.load(), ExitReason::NOT_YET_SET);
    EXPECT_TRUE(restartPending);
    // The next start loads the saved scans.
    EXPECT_FALSE(scanLiveriesPar.value);
    EXPECT_FALSE(storedBool("SCAN_LIVERIES"));
    EXPECT_FALSE(storedBool("SCAN_AIRPORTS"));
}

TEST_F(ExitTest, RestartForNewSettingsKeepsTheScans)
{
    scanLiveriesPar.value = true;
    scanLiveriesPar.save();
    gf_exit(ExitReason::RESTART_IPP, 0);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_STARTUP});
    EXPECT_TRUE(countdownShown().empty());
    EXPECT_FALSE(logHas("Prepare for a restart"));
    EXPECT_TRUE(scanLiveriesPar.value);
    EXPECT_TRUE(storedBool("SCAN_LIVERIES"));
}

TEST_F(ExitTest, UserCloseClearsTheRunSettingsAndEnds)
{
    destinationPar.set("EDDF");
    blockCallsignPar.set("DLH123");
    gf_exit(ExitReason::USER_CLOSED_SIM, 0);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_FINAL_EXIT});
    EXPECT_TRUE(logHas("Exiting: USER CLOSED SIM\r\n"));
    EXPECT_TRUE(logHas("User closed APVA\r\n"));
    EXPECT_TRUE(userClosed);
    EXPECT_FALSE(restartPending);
    EXPECT_EQ(stored("DESTINATION"), "");
    EXPECT_EQ(stored("BLOCK_CALLSIGN"), "");
}

TEST_F(ExitTest, SystemErrorWaitsFiveSecondsLonger)
{
    const auto totalFor = [this](ExitReason reason) {
        {
            std::lock_guard lock(sleepMutex);
            sleeps.clear();
        }
        exitRequested = false;
        gf_exit(reason, 0);
        EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_FINAL_EXIT});
        std::lock_guard lock(sleepMutex);
        std::chrono::milliseconds total{0};
        for (auto s : sleeps)
            total += s;
        return total;
    };
    const auto simClosed = totalFor(ExitReason::SIM_WAS_CLOSED);
    const auto systemError = totalFor(ExitReason::SYSTEM_ERROR);
    EXPECT_EQ(systemError - simClosed, 5s);
    EXPECT_TRUE(logHas("Exiting: SYSTEM ERROR\r\n"));
}

TEST_F(ExitTest, AnEndForAnErrorCarriesItsOwnExitCode)
{
    const std::pair<ExitReason, int> cases[] = {
        {ExitReason::USER_CLOSED_SIM, 0}, {ExitReason::SIM_WAS_CLOSED, 1}, {ExitReason::SYSTEM_ERROR, 5}};
    for (const auto& [reason, code] : cases) {
        exitRequested = false;
        endCode = -1;
        gf_exit(reason, 0);
        EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_FINAL_EXIT}) << gf_exitReasonName(reason);
        EXPECT_EQ(endCode, code) << gf_exitReasonName(reason);
    }
}

TEST_F(ExitTest, TimeShiftIsPutBackWhenTheSimulatorTimeIsNotKept)
{
    timeShiftDaysPar.set(2);
    timeShiftHoursPar.set(3);
    timeShiftMinsPar.set(4);
    keepSimTimePar.value = false;
    simTimePar.value = true;
    gf_exit(ExitReason::SIM_WAS_CLOSED, 0);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_FINAL_EXIT});
    EXPECT_FALSE(simTimePar.value);
    for (const NumberUIParameter* p : {&timeShiftDaysPar, &timeShiftHoursPar, &timeShiftMinsPar})
        EXPECT_EQ(p->value, p->bounded(0)) << p->key;
}

TEST_F(ExitTest, AFailureInTheExitStillEndsTheProgram)
{
    throwAtSleep = 0;
    gf_exit(ExitReason::SIM_WAS_CLOSED, 0);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_FINAL_EXIT});
    std::lock_guard lock(mainWindow.messageMutex);
    EXPECT_EQ(mainWindow.errorText, "FinalExit: the disk went away");
    EXPECT_FALSE(exitRequested);
}

TEST_F(ExitTest, AFailedRestartEndsInsteadOfLeavingTheWindowOpen)
{
    throwAtSleep = 0;
    gf_exit(ExitReason::RESTART, 5);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_FINAL_EXIT});
    EXPECT_EQ(endCode, 0) << "a restart's end is no error of its own";
}

TEST_F(ExitTest, CloseDuringTheCountdownEndsTheProgramOnce)
{
    // Sleep 0 is the half second after the logout, 1 the second after the
    // removals, then the countdown's slices: a close in its second second.
    closeAtSleep = 13;
    gf_exit(ExitReason::RESTART, 45);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_FINAL_EXIT});
    EXPECT_LE(countdownShown().size(), 3u);
    EXPECT_TRUE(logHas("Exiting: USER CLOSED SIM\r\n"));
}

// The run's thread as the main loop behaves: it ends when the exit asks it
// to, whether or not a simulator second comes.
std::vector<std::chrono::milliseconds> sleepsBeforeRunEnded;

void lf_fakeRun(std::atomic<bool>& started)
{
    StartUpThreadMark mark;
    started = true;
    while (!runEndRequested)
        std::this_thread::sleep_for(1ms);
    std::lock_guard lock(sleepMutex);
    sleepsBeforeRunEnded = sleeps;
}

TEST_F(ExitTest, RestartWaitsForTheRunToEnd)
{
    std::atomic<bool> started{false};
    std::thread run(lf_fakeRun, std::ref(started));
    while (!started)
        std::this_thread::sleep_for(1ms);
    gf_exit(ExitReason::RESTART, 0);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_STARTUP});
    run.join();
    EXPECT_FALSE(gf_startUpThreadRunning());
    EXPECT_FALSE(logHas("has not ended"));
    EXPECT_FALSE(runEndRequested) << "the next run starts without the request";
    // Until the run had ended the exit only waited for it: no logout, no
    // removal, no pause of its own steps.
    for (auto pause : sleepsBeforeRunEnded)
        EXPECT_EQ(pause, 20ms);
}

// The run's thread as its main loop serves the window's requests: it owns the
// acts and notes whether they had left when it ended.

void lf_fakeLoop(std::atomic<bool>& started, bool serves)
{
    StartUpThreadMark mark;
    started = true;
    while (!runEndRequested) {
        if (serves)
            lf_serveWindowRequests();
        std::this_thread::sleep_for(1ms);
    }
    // As the main loop does: the request may have come after the last look.
    if (serves)
        lf_serveRunAircraftRemoval();
    removedByTheRun = std::all_of(acts.begin(), acts.end(), [](const Act& a) { return a.simState == SimState::Removing; });
}

void lf_actsInTheSimulator()
{
    for (std::uint32_t id : {101U, 102U}) {
        Act act;
        act.hexId = 20000 + id;
        act.objectId = id;
        act.simState = SimState::InSim;
        acts.push_back(act);
    }
}

std::vector<std::uint32_t> lf_removalsHandedToTheLink()
{
    std::lock_guard lock(simConnectMutex);
    return removeQueue;
}

TEST_F(ExitTest, TheRunsOwnThreadRemovesItsAircraft)
{
    lf_actsInTheSimulator();
    std::atomic<bool> started{false};
    std::thread run(lf_fakeLoop, std::ref(started), true);
    while (!started)
        std::this_thread::sleep_for(1ms);
    gf_exit(ExitReason::USER_CLOSED_SIM, 0);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_FINAL_EXIT});
    run.join();
    EXPECT_TRUE(removedByTheRun) << "removed before the run ended, on its thread";
    EXPECT_EQ(lf_removalsHandedToTheLink(), (std::vector<std::uint32_t>{101, 102})) << "all at once, unpaced";
    EXPECT_TRUE(objectIdsToRemove.empty());
    EXPECT_FALSE(runAircraftRemovalRequested);
}

TEST_F(ExitTest, ARunThatEndedBeforeItsLoopLookedLeavesTheRemovalToTheExit)
{
    lf_actsInTheSimulator();
    std::atomic<bool> started{false};
    std::thread run(lf_fakeLoop, std::ref(started), false);
    while (!started)
        std::this_thread::sleep_for(1ms);
    gf_exit(ExitReason::USER_CLOSED_SIM, 0);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_FINAL_EXIT});
    run.join();
    EXPECT_FALSE(removedByTheRun);
    EXPECT_EQ(lf_removalsHandedToTheLink(), (std::vector<std::uint32_t>{101, 102}));
    for (const Act& a : acts)
        EXPECT_EQ(a.simState, SimState::Removing);
}

// A run stuck in its login: it starts the simulator link and writes the
// readers' GUIDs while the exit goes on.
void lf_runStillLoggingIn(std::atomic<bool>& started, std::atomic<bool>& ends)
{
    StartUpThreadMark mark;
    simConnectThread = std::jthread([](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(1ms);
    });
    for (int i = 0; !ends; ++i) {
        weatherClient.guid = "guid-" + std::to_string(i);
        started = true;
        std::this_thread::sleep_for(1ms);
    }
}

TEST_F(ExitTest, ARunThatDoesNotEndKeepsWhatItOwnsAndTurnsARestartIntoTheEnd)
{
    std::atomic<bool> started{false};
    std::atomic<bool> ends{false};
    std::thread run(lf_runStillLoggingIn, std::ref(started), std::ref(ends));
    while (!started)
        std::this_thread::sleep_for(1ms);
    gf_exit(ExitReason::RESTART, 10);
    EXPECT_EQ(endMessages(), std::vector<UINT>{WM_APP_FINAL_EXIT});
    EXPECT_TRUE(logHas("The run did not end, APVA ends instead of restarting"));
    EXPECT_TRUE(logHas("The run has not ended: its login, its aircraft and the simulator link are left as they are"));
    EXPECT_TRUE(trafficClient.stopRequested);
    {
        std::lock_guard lock(sleepMutex);
        EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 3s), 0) << "no logout";
    }
    ends = true;
    run.join();
    EXPECT_TRUE(simConnectThread.joinable());
    EXPECT_FALSE(simConnectThread.get_stop_token().stop_requested());
    simConnectThread.request_stop();
    simConnectThread.join();
}

} // namespace
} // namespace apv::test
