// The program's entry: one instance, the log, and the close signals.
#include "window_fixture.h"

#include "app/close_signals.h"
#include "app/entry.h"
#include "app/run_thread.h"
#include "shell/exit_request.h"
#include "app/window_proc.h"
#include "platform/single_instance.h"
#include "simlink/link_thread.h"
#include "support/kept_environment.h"

#include <csignal>
#include <thread>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

// An flock belongs to the open file description, so a lock taken through a separate open stands in
// the way of wWinMain even within the same process. The second instance must give up before it
// opens or renames a log, as the first one is still writing there.
TEST(EntryTest, SecondInstanceEndsAtOnceAndLeavesTheLogAlone)
{
    const KeptEnvironment keptRuntimeDir{"XDG_RUNTIME_DIR"};
    TempDir dir;
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    writeFile(dir / "Log.txt", "the first instance's log\r\n");
    // The first instance: the same lock, held through a descriptor of its own.
    const int fd = ::open((dir / gf_instanceLockFileName(instanceMutexName)).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes a lock that is already held fail here at once instead of blocking the test for
    // good.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(wWinMain(nullptr, nullptr, nullptr, 1), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("APVA is running already"), std::string::npos) << said;
    EXPECT_EQ(readFile(dir / "Log.txt"), "the first instance's log\r\n");
    EXPECT_FALSE(fs::exists(dir / "Log0.txt"));
    EXPECT_FALSE(gf_logIsOpen());
    ::close(fd);
}

TEST(EntryTest, UnwritableLogEndsWithItsOwnExitCode)
{
    const KeptEnvironment keptRuntimeDir{"XDG_RUNTIME_DIR"};
    TempDir dir;
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    // A directory under the log's name defeats the opening even for root, whom file permissions
    // would not stop.
    fs::create_directory(dir / "Log.txt"); // nothing can open it as a file
    testing::internal::CaptureStderr();
    const int code = wWinMain(nullptr, nullptr, nullptr, 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, logUnavailableExitCode);
    EXPECT_NE(said.find("Log.txt"), std::string::npos) << said;
    EXPECT_FALSE(gf_logIsOpen());
}

// A run that never ended may still be assigning the simulator link's thread:
// the process ends without touching it.
TEST(EntryTest, TheProcessEndLeavesTheLinkOfARunThatNeverEnded)
{
    // Runs the child as a fresh start of the test program instead of a bare fork, which would
    // carry over only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const StartUpThreadMark stillRunning;
            simConnectThread = std::jthread([](std::stop_token stop) {
                // The thread ends only when someone asks it to stop, and then leaves the process
                // with code 9. If gf_endProcess stopped the link, or let the destructor of the
                // global jthread do so, the exit code could be 9 instead of the expected 3.
                while (!stop.stop_requested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::_Exit(9);
            });
            gf_endProcess(3);
        },
        testing::ExitedWithCode(3), "");
}

class CloseSignalTest : public MainWindowTest {};

TEST_F(CloseSignalTest, TermIntAndHupCloseTheWindowLikeTheCloseButton)
{
    // Each signal runs through the whole close once, so the exit state is reset at the top of
    // every round; a request left over from the round before would otherwise still stand.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        exitRequested = false;
        exitReason = ExitReason::NOT_YET_SET;
        gf_routeCloseSignals();
        const int before = gf_closeSignalsTaken();
        ASSERT_EQ(::kill(::getpid(), signal), 0);
        bool ended = false;
        Message m;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ended && std::chrono::steady_clock::now() < limit) {
            while (!ended && gf_peekMessage(m)) {
                // The final message is taken out here and not dispatched: its handler would close
                // the log and quit, but the log is read below and the window has to serve the next
                // signal.
                if (m.message == WM_APP_FINAL_EXIT) {
                    ended = true;
                    EXPECT_EQ(m.wParam, 0u) << "a close ends with exit code 0";
                } else
                    gf_dispatchMessage(m);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The final message may arrive before the closing threads are done. Waiting for them and
        // for the signal count keeps this round from running into the next; both loops share the
        // one limit of 60 seconds.
        while ((runningThreads > 0 || gf_closeSignalsTaken() == before) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(ended) << signal;
        EXPECT_EQ(gf_closeSignalsTaken(), before + 1);
        EXPECT_EQ(exitReason.load(), ExitReason::USER_CLOSED_SIM);
        EXPECT_NE(logText().find("Exiting: USER CLOSED SIM"), std::string::npos);
    }
}

} // namespace
} // namespace apv::test
