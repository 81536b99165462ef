// The exit request and the central exception reporter.
#include "window_fixture.h"

#include "shell/exit_request.h"
#include "app/lifecycle_sleep.h"
#include "app/window_proc.h"
#include "foundation/errors.h"

#include <filesystem>
#include <thread>

namespace apv::test {
namespace {

// Raises exceptions, competing exit requests, reader stops and a window close, then checks the
// shared exit reason, the error text and the log. An accepted request starts a detached thread
// that reports its end by a posted message, so a test that causes one must drain the message queue
// and wait for runningThreads to reach zero before it returns. The reporter cases build on the
// same fixture because the standard failures among them start a real exit too.
class ExitRequestTest : public MainWindowTest {
protected:
    // Waits for the exit thread's end message (or, after a restart, its start message),
    // so no detached thread outlives the test.
    bool exitThreadEnded()
    {
        bool ended = false;
        Message m;
        // One deadline covers both the wait for the message and the wait for the thread, so a hang
        // gives false after about 20 seconds instead of blocking the test run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ended && std::chrono::steady_clock::now() < end) {
            while (gf_peekMessage(m)) {
                // These two messages are taken from the queue without being dispatched, so neither
                // the final exit nor a new start is carried out inside the test.
                if (m.message == WM_APP_FINAL_EXIT || m.message == WM_APP_STARTUP)
                    ended = true;
                else
                    gf_dispatchMessage(m);
            }
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The thread posts its message just before it ends: let it end.
        while (ended && runningThreads > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ended && runningThreads == 0;
    }
    std::string errorText()
    {
        // Other threads can write the text, so the returned copy is made while the lock is still
        // held.
        std::lock_guard lock(mainWindow.messageMutex);
        return mainWindow.errorText;
    }
};

struct ReporterCase {
    const char* kind;
    void (*raise)();
    // Null where the exact wording can't be fixed; then only the "mainLoop: " prefix is checked.
    const char* shown;
    bool exitRequested;
};

// User errors, format errors and non-standard exceptions show no caller name and leave the program
// running. The other kinds get the "mainLoop: " prefix and request an exit.
const ReporterCase reporterCases[] = {
    {"user error", [] { throw UserErrorException(41, "APVA must be run from the APVA folder!"); },
     "41: APVA must be run from the APVA folder!", false},
    {"format error", [] { throw fmt::format_error("invalid format string"); },
     "std::format error: invalid format string", false},
    {"bad_alloc", [] { throw std::bad_alloc(); }, "mainLoop: std::bad_alloc", true},
    {"out_of_range", [] { throw std::out_of_range("vector::at"); }, "mainLoop: vector::at", true},
    {"sys error", [] { throw SysErrorException(40, "Failed to write file Log.txt"); },
     "mainLoop: sys error 40: Failed to write file Log.txt", true},
    {"conversion", [] { throw win32::Utf8ConversionException("Invalid UTF-8 sequence found in input string.", 1113, 0); },
     "mainLoop: Invalid UTF-8 sequence found in input string.", true},
    {"filesystem", [] {
         // The standard leaves the full what() text of this exception to the library, hence the
         // null text below.
         throw std::filesystem::filesystem_error("remove", std::make_error_code(std::errc::permission_denied));
     },
     nullptr, true},
    {"logic_error", [] { throw std::logic_error("other standard"); }, "mainLoop: other standard", true},
    {"not standard", [] { throw 42; }, "Unknown exception", false},
};

// GoogleTest finds this by name and prints the kind in failure messages instead of the struct's
// raw bytes.
void PrintTo(const ReporterCase& c, std::ostream* os) { *os << c.kind; }

class ReporterTest : public ExitRequestTest, public ::testing::WithParamInterface<ReporterCase> {};

TEST_P(ReporterTest, ShowsByKindAndRequestsExitOnlyForStandardFailures)
{
    const ReporterCase& c = GetParam();
    try {
        c.raise();
    } catch (...) {
        // The exception is not passed along, so the call has to stand inside the catch block,
        // where it is still the current one.
        lf_handleException("mainLoop");
    }
    if (c.shown)
        EXPECT_EQ(errorText(), c.shown);
    else
        EXPECT_EQ(errorText().rfind("mainLoop: ", 0), 0u) << errorText();
    EXPECT_NE(logText().find("Error " + errorText()), std::string::npos);
    if (c.exitRequested) {
        EXPECT_EQ(exitReason.load(), ExitReason::SYSTEM_ERROR);
        // The exit thread writes the "Exiting" line, so the log is read only after that thread has
        // ended.
        ASSERT_TRUE(exitThreadEnded());
        EXPECT_NE(logText().find("Exiting: SYSTEM ERROR\r\n"), std::string::npos);
    } else {
        EXPECT_EQ(exitReason.load(), ExitReason::NOT_YET_SET);
        EXPECT_FALSE(exitRequested.load());
    }
}

INSTANTIATE_TEST_SUITE_P(ByKind, ReporterTest, ::testing::ValuesIn(reporterCases),
                         [](const auto& info) {
                             std::string n = info.param.kind;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "sys error" becomes "sys_error".
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST_F(ExitRequestTest, TwoConcurrentRequestsStartOneExitThread)
{
    {
        // The exit thread cannot log (and so cannot end the request) while we hold the log.
        std::unique_lock hold(logMutex);
        std::thread window([] { gf_exit(ExitReason::USER_CLOSED_SIM, 0); });
        std::thread reader([] { gf_exit(ExitReason::SYSTEM_ERROR, 0); });
        window.join();
        reader.join();
        // Either thread may win the race, so the test accepts both reasons and only requires that
        // the winner stays.
        const ExitReason first = exitReason;
        EXPECT_TRUE(first == ExitReason::USER_CLOSED_SIM || first == ExitReason::SYSTEM_ERROR);
        gf_exit(ExitReason::RESTART, 15);
        EXPECT_EQ(exitReason.load(), first) << "a later request changed the reason";
    }
    // This wait must follow the block above: with logMutex still held, the exit thread could not
    // log and the wait would time out.
    ASSERT_TRUE(exitThreadEnded());
    const std::string log = logText();
    const auto firstLine = log.find("Exiting: ");
    ASSERT_NE(firstLine, std::string::npos);
    // The search resumes one character after the first hit, so a second exit thread's line would
    // be found.
    EXPECT_EQ(log.find("Exiting: ", firstLine + 1), std::string::npos) << log;
}

TEST_F(ExitRequestTest, ReaderStoppedRestartsOrMarksTheReaderError)
{
    gf_readerStopped("WeatherReader", false);
    EXPECT_TRUE(readerError.load());
    EXPECT_EQ(exitReason.load(), ExitReason::NOT_YET_SET);
    EXPECT_NE(logText().find("The WeatherReader has stopped with an error\r\n"), std::string::npos);

    // The restart's countdown need not take its 15 seconds here.
    lifecycleSleep = [](std::chrono::milliseconds) {};
    // The sleep is replaced before this call because the call starts the thread that counts down.
    gf_readerStopped("TrafficReader", true);
    // The reason itself is reset by the restart, which may already have run: the log tells.
    ASSERT_TRUE(exitThreadEnded());
    const std::string log = logText();
    EXPECT_NE(log.find("Exiting: RESTART\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Restarting after 15 seconds"), std::string::npos) << log;
}

TEST_F(ExitRequestTest, ClosingTheWindowRequestsUserClosedAndEnds)
{
    gf_driverClose(window);
    // The exit thread may post its end message while the close is still being pumped.
    PumpResult r = gf_driverPumpUntilIdle();
    EXPECT_EQ(exitReason.load(), ExitReason::USER_CLOSED_SIM);
    EXPECT_TRUE(gf_isWindow(window)) << "the close button only starts the exit";
    // The first pump may already have met the quit; pumping again would then overwrite its code.
    // The condition is always false, so only a quit or the timeout ends this pump.
    if (!r.quitCode)
        r = gf_driverPumpUntil([] { return false; }, std::chrono::seconds(20));
    ASSERT_TRUE(r.quitCode.has_value());
    EXPECT_EQ(*r.quitCode, 0);
    // The exit thread posts its end message just before it ends: let it end.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // exitThreadEnded() would not do here, as the pump has already consumed the end message it
    // looks for.
    while (runningThreads > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(runningThreads.load(), 0);
}

} // namespace
} // namespace apv::test
