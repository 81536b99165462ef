/*
 * Checks how a reader's loop is framed and how its ending reaches the rest of the program.
 * lf_readerFrame is given a loop that returns at once or throws, and the tests read the reader
 * state, the thread count, the other client's stop request and the log. Two tests then run the
 * real WeatherReader on its own thread, against a refusing service and with a stop request. The
 * rest covers what RtClient::reset clears and the small helpers for status, form values, received
 * data and base address.
 */
#include "shell/exit_request.h"
#include "app/final_exit.h"
#include "app/lifecycle_sleep.h"
#include "shell/user_position_copy.h"
#include "livetraffic/login.h"
#include "livetraffic/reader_frame.h"
#include "shell/main_window.h"
#include "livetraffic/rt_request.h"
#include "livetraffic/weather_reader.h"
#include "rt_fixture.h"

#include <fmt/format.h>

#include <stdexcept>
#include <thread>

using namespace apv;
using apv::standin::ScriptedAnswer;
using nlohmann::json;

namespace {

class ReaderFrameTest : public test::RtFixture {};

// The code a loop leaves behind and its consequences. A new login leads to a restart and an error
// code to readerError, so no case has both set.
struct EndingCase {
    const char* name;
    int code;
    const ReaderNames* names;
    const char* warning; // empty: no warning
    bool otherStopped;
    bool readerError;   // raised without a new login
    bool restart;       // a new login is needed: restart requested
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class ReaderEnding : public ReaderFrameTest, public ::testing::WithParamInterface<EndingCase> {};

// Runs the frame on the test's own thread with a loop that ends at once, then compares the traces
// it left.
TEST_P(ReaderEnding, ByCode)
{
    const EndingCase& c = GetParam();
    // The 401 case requests a restart, whose exit thread runs this body and writes the "Exiting:
    // RESTART" line waited for below.
    gf_setExitThreadBody(FinalExit);
    // A restart's exit thread need not take its real pauses here.
    lifecycleSleep = [](std::chrono::milliseconds) {};
    std::atomic<ReaderState> state{READER_NO_DATA};
    RtClient other;
    // Starts as READER_STOPPED, so a loop that was never called fails the check for READER_OK.
    ReaderState seenInLoop = READER_STOPPED;
    int seenRunning = 0;
    lf_readerFrame(*c.names, state,
                   [&](int& code) {
                       seenInLoop = state.load();
                       // The frame counts its reader as a running thread before it enters the
                       // loop, and takes it off again at the end.
                       seenRunning = runningThreads.load();
                       code = c.code;
                       return false;
                   },
                   other);
    EXPECT_EQ(seenInLoop, READER_OK);
    EXPECT_EQ(seenRunning, 1);
    // A restart's exit thread counts itself while it runs: let it start, then end.
    for (int i = 0; c.restart && i < 20000 && !logHas("Exiting: RESTART"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Gives the exit thread up to 20000 waits of a millisecond, at least 20 seconds, so a count
    // that never drops fails the test instead of hanging it.
    for (int i = 0; i < 20000 && runningThreads > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(runningThreads.load(), 0);
    EXPECT_EQ(state.load(), READER_STOPPED);
    EXPECT_TRUE(logHas(std::string(10, ' ') + std::string(c.names->logName) + " connected"));
    if (*c.warning != '\0')
        EXPECT_TRUE(logHas(std::string("===> ") + c.warning)) << c.warning;
    else
        EXPECT_EQ(logCount("===> "), 0);
    EXPECT_EQ(other.stopRequested.load(), c.otherStopped);
    EXPECT_EQ(readerError.load(), c.readerError);
    // A restart has run its exit by now and reset the reason: its log line tells.
    if (c.restart)
        EXPECT_TRUE(logHas("Exiting: RESTART"));
    else
        EXPECT_EQ(exitReason.load(), ExitReason::NOT_YET_SET);
    const std::string stopped = fmt::format("The {} has stopped with an error", c.names->stoppedName);
    // Written exactly once, and only when the other reader is stopped as well.
    EXPECT_EQ(logCount(stopped), c.otherStopped ? 1 : 0);
}

// 9999 is the silent ending that leaves the other reader alone. 401 asks for a restart and does
// not raise readerError; the other codes raise it. 400 and 403 have texts of their own, the
// remaining ones are logged with their number, as in "Weather RT API error: 100".
INSTANTIATE_TEST_SUITE_P(
    Codes, ReaderEnding,
    ::testing::Values(
        EndingCase{"StoppedOnRequest", 9999, &weatherReaderNames, "", false, false, false},
        EndingCase{"NoSession", 0, &weatherReaderNames, "Weather RT API error: 0", true, true, false},
        EndingCase{"NeedsLogin", 401, &weatherReaderNames, "re-authentication to RT API is needed, restart APVA",
                   true, false, true},
        EndingCase{"ParameterFault", 400, &weatherReaderNames, "Weather RT API: parameter fault", true, true, false},
        EndingCase{"LicenceType", 403, &weatherReaderNames, "Weather RT API: No data for this license type", true,
                   true, false},
        EndingCase{"NoStatus", 100, &weatherReaderNames, "Weather RT API error: 100", true, true, false},
        EndingCase{"TrafficParameterFault", 400, &trafficReaderNames, "Traffic RT API: parameter fault", true, true,
                   false},
        EndingCase{"TrafficLicenceType", 403, &trafficReaderNames, "Traffic RT API: No data for this license type",
                   true, true, false},
        EndingCase{"TrafficOther", 406, &trafficReaderNames, "Traffic RT API error: 406", true, true, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(ReaderFrameTest, EscapingExceptionStopsTheReaderOnce)
{
    std::atomic<ReaderState> state{READER_NO_DATA};
    RtClient other;
    lf_readerFrame(weatherReaderNames, state,
                   [](int& code) -> bool {
                       // Set before the throw to show that the exception wins: the log must have
                       // the exception line and no "Weather RT API error" for 500.
                       code = 500;
                       throw std::runtime_error("boom");
                   },
                   other);
    EXPECT_TRUE(logHas("===> Weather RT API exception: boom"));
    EXPECT_EQ(logCount("The WeatherReader has stopped with an error"), 1);
    EXPECT_EQ(logCount("Weather RT API error"), 0);
    EXPECT_TRUE(other.stopRequested.load());
    EXPECT_TRUE(readerError.load());
    EXPECT_EQ(state.load(), READER_STOPPED);
    EXPECT_EQ(runningThreads.load(), 0);
}

TEST_F(ReaderFrameTest, LoopThatReturnsTrueKeepsItsState)
{
    std::atomic<ReaderState> state{READER_NO_DATA};
    RtClient other;
    // A return of true skips the ending: the state stays READER_OK, and the code set here has no
    // effect.
    lf_readerFrame(trafficReaderNames, state, [](int& code) { code = 9999; return true; }, other);
    EXPECT_EQ(state.load(), READER_OK);
    EXPECT_EQ(logCount("===> "), 0);
}

TEST_F(ReaderFrameTest, WeatherReaderThreadEndsWhenTheServiceWantsANewLogin)
{
    gf_authenticateRt();
    // Answers each METAR request with 401, so the reader ends by itself and join returns.
    service.scriptAlways(standin::nearestMetarPath, ScriptedAnswer::withStatus(401));
    std::thread reader(WeatherReader);
    reader.join();
    EXPECT_TRUE(logHas("          Weather Reader connected"));
    EXPECT_TRUE(logHas("===> re-authentication to RT API is needed, restart APVA"));
    EXPECT_TRUE(trafficClient.stopRequested.load());
    EXPECT_EQ(mainWindow.weatherState.load(), READER_STOPPED);
    EXPECT_EQ(exitReason.load(), ExitReason::RESTART);
}

TEST_F(ReaderFrameTest, WeatherReaderStoppedByTheOtherReaderIsSilent)
{
    gf_authenticateRt();
    // The hook runs on the reader's thread and the count starts anew here, so the reader stops at
    // its third wait.
    setOnWait([](int n) {
        if (n >= 3)
            weatherClient.stopRequested = true;
    });
    std::thread reader(WeatherReader);
    reader.join();
    EXPECT_EQ(logCount("===> "), 0);
    EXPECT_FALSE(trafficClient.stopRequested.load());
    EXPECT_FALSE(readerError.load());
    EXPECT_EQ(mainWindow.qnhDisplay.load(), 1013);
}

TEST_F(ReaderFrameTest, ResetEndsTheSessionButKeepsIntervals)
{
    RtClient c;
    c.guid = "g";
    c.sessionAnswer = "s";
    c.response = "r";
    c.toffset = 30;
    c.rrl = 5000;
    c.wrrl = 7000;
    c.stopRequested = true;
    // reset empties the record but keeps its JSON kind: an object becomes {}, an array [], text
    // "", a number 0, true false, and null stays null.
    const struct {
        json before;
        json after;
    } records[] = {{json::object({{"a", 1}}), json::object()}, {json::array({1}), json::array()},
                   {"text", ""}, {42, 0}, {2.5, 0}, {true, false}, {nullptr, nullptr}};
    for (const auto& r : records) {
        c.jsonRecord = r.before;
        c.reset();
        EXPECT_EQ(c.jsonRecord, r.after) << r.before.dump();
    }
    EXPECT_TRUE(c.guid.empty());
    EXPECT_TRUE(c.sessionAnswer.empty());
    EXPECT_TRUE(c.response.empty());
    EXPECT_EQ(c.toffset.load(), 0);
    EXPECT_FALSE(c.stopRequested.load());
    EXPECT_EQ(c.curl, nullptr);
    // The two intervals outlive the session; the guid, answers, time offset and stop request do
    // not.
    EXPECT_EQ(c.rrl, 5000);
    EXPECT_EQ(c.wrrl, 7000);
}

// Only a whole number counts as a status, signed or unsigned, and -1 is passed on as it is. 200.0,
// "200", null, a missing member or an answer that is no object give 100.
TEST(RequestFrame, StatusIsAnIntegerOrElse100)
{
    const struct {
        json answer;
        int status;
    } cases[] = {{{{"status", 200}}, 200},     {{{"status", 406u}}, 406},   {{{"status", 200.0}}, 100},
                 {{{"status", "200"}}, 100},   {json::object(), 100},       {json::array({200}), 100},
                 {{{"status", nullptr}}, 100}, {{{"status", -1}}, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(gf_rtStatus(c.answer), c.status) << c.answer.dump();
}

TEST(RequestFrame, FormValuesAreEncoded)
{
    // A raw plus in a form value would be read as a space, and & or = would split it. A space is
    // sent as %20.
    EXPECT_EQ(gf_formValue("a+b&c=d e%"), "a%2Bb%26c%3Dd%20e%25");
    EXPECT_EQ(gf_formValue("Plain-1.2_~"), "Plain-1.2_~");
    EXPECT_EQ(gf_formValue(""), "");
}

TEST(RequestFrame, WriterWithoutTargetFailsTheTransfer)
{
    char data[] = "abc";
    std::string target = "x";
    // libcurl takes a count smaller than it delivered as a write error and ends the transfer, so 0
    // for three bytes makes it fail. With a target the bytes are appended: "x" becomes "xabc".
    EXPECT_EQ(callbackwriter(data, 1, 3, nullptr), 0u);
    EXPECT_EQ(callbackwriter(data, 1, 3, &target), 3u);
    EXPECT_EQ(target, "xabc");
}

// The variable is looked up on each call, so the second check sees the new value without a
// restart. It is removed first because RtFixture sets it for the whole process.
TEST(RequestFrame, BaseUrlFromTheEnvironment)
{
    ::unsetenv("APVA_RT_BASE_URL");
    EXPECT_EQ(gf_rtBaseUrl(), rtServiceBaseUrl);
    ::setenv("APVA_RT_BASE_URL", "http://127.0.0.1:9", 1);
    EXPECT_EQ(gf_rtBaseUrl(), "http://127.0.0.1:9");
}

} // namespace
