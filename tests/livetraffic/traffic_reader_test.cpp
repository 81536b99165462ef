/*
 * Drives the live-traffic reader loop against a scripted service and checks what goes out, what
 * comes back and how the loop ends. A run first asks for the buffered history, whose records go
 * straight to the record sink with a due tick; then it polls, and polled records land in the
 * shared batch slot. Tests script their answers first and then run the loop, usually on the test's
 * own thread, where a hook called at each wait sets the client's stop flag. Client, slot, ticks
 * and hooks are globals, so they are set up afresh before each test.
 */
#include "engine/traffic_apply.h"
#include "livetraffic/login.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/traffic_box.h"
#include "livetraffic/traffic_reader.h"
#include "records/engine_ticks.h"
#include "records/traffic_handover.h"
#include "rt_fixture.h"
#include "shell/main_window.h"
#include "shell/run_state.h"
#include "shell/user_position_copy.h"
#include "support/program_links.h"
#include "traffic_lines.h"

#include <thread>

using namespace apv;
using apv::standin::ScriptedAnswer;
using nlohmann::json;

namespace {

const LatLon schiphol{52.3086, 4.7639};

// Logged in at the stand-in, the user at Schiphol, the park airport there too.
class TrafficReaderTest : public test::RtFixture {
    // The hooks below reach into this fixture: they go with it, and so does the batch.
    test::KeptProgramLinks links_; // the history reaches the engine
    test::Kept<TrafficRecordSink> keptSink_{gf_trafficRecordSink()};
    test::Kept<TrafficParkingHooks> keptHooks_{gf_trafficParkingHooks()};
    // A batch left over from one test would make the slot look full to the next, and a polled
    // batch is dropped when the slot is full.
    test::Kept<std::vector<LiveRecord>> keptBatch_{trafficBatch};
    test::Kept<decltype(engineTicks)> keptTicks_{engineTicks};

protected:
    // The order counts: position, box and hooks are in place before the login, and the login gives
    // the guid without which the loop returns at once. An empty guid therefore ends the test here.
    void SetUp() override
    {
        RtFixture::SetUp();
        placeUser(schiphol, 40);
        gf_trafficParkingHooks().parkAirport = [] { return ParkAirportPlace{"EHAM", schiphol, -11}; };
        gf_trafficRecordSink() = [this](LiveRecord& r) {
            std::lock_guard lock(appliedMutex);
            applied.push_back(r);
        };
        // Base of the due ticks the tests expect: 100 ticks are one second, so a record due in 12
        // seconds has dueTick 700 + 1200 = 1900.
        engineTicks = 700;
        gf_authenticateRt();
        ASSERT_FALSE(trafficClient.guid.empty());
    }

    void placeUser(const LatLon& p, double range)
    {
        UserPosition u;
        u.latitude = p.lat;
        u.longitude = p.lon;
        gf_setUserPositionCopy(u);
        trafficClient.setPosition(p);
        rangeNm = range;
        gf_updateTrafficBox();
    }

    // Runs the loop on this thread; the client is told to stop at the given wait.
    int runLoop(int stopAtWait)
    {
        // Waits count from 1. The first comes before the first poll and one follows each poll, so
        // a stop at wait n leaves room for n - 1 polls, runLoop(2) for one. A box sent in two
        // halves needs more waits.
        setOnWait([stopAtWait](int n) {
            if (n >= stopAtWait)
                trafficClient.stopRequested = true;
        });
        int code = 0;
        // The return value does not tell why the loop ended; code does: 9999 for a requested stop,
        // otherwise the service's status, or 100 for an answer without a usable one.
        EXPECT_FALSE(lf_trafficLoop(code));
        return code;
    }

    std::vector<LiveRecord> batch()
    {
        std::lock_guard lock(trafficBatchMutex);
        return trafficBatch;
    }

    std::mutex appliedMutex;
    std::vector<LiveRecord> applied;
};

// Builds the data object of an answer. Each line is filed under its own first element, the hex id,
// which has to be a string; of two lines with the same hex just the later one would stay.
json lf_lines(std::initializer_list<json> lines)
{
    json data = json::object();
    for (const json& l : lines)
        data[l[0].get<std::string>()] = l;
    return data;
}

// Only "buffer_2" filled: five hand-overs, that one 12 seconds ahead.
TEST_F(TrafficReaderTest, BufferedHistoryGoesOutWithItsDelay)
{
    service.script(standin::bufferedTrafficKey,
                   ScriptedAnswer::withMembers(
                       {{"data", {{"buffer_2", lf_lines({test::airborneLine("4840d6", now + 1000.0),
                                                          test::airborneLine("4840d7", now + 1000.5)})}}}}));
    trafficClient.latestTimestamp = 5;
    EXPECT_EQ(runLoop(1), 9999);
    ASSERT_EQ(applied.size(), 2U);
    // Median is the second stamp; 0.5 s before it is 5 tenths earlier.
    EXPECT_EQ(applied[0].point.dueTick, 700 + 1200 - 50);
    // buffer_4 is due at once and each following buffer 6 seconds after the one before, so
    // buffer_2 is due 2 * 6 = 12 seconds on, which is 1200 ticks.
    EXPECT_EQ(applied[1].point.dueTick, 700 + 1200);
    // buffer_1 and buffer_0 came after it, empty.
    EXPECT_EQ(trafficClient.latestTimestamp.load(), 0.0);
    EXPECT_TRUE(trafficClient.collectIds.load());
    const auto sent = service.requests(standin::bufferedTrafficKey);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].form.at("buffercount"), "5");
    EXPECT_EQ(sent[0].form.at("buffertime"), "6");
    EXPECT_EQ(sent[0].form.at("querytype"), "locationtraffic");
    EXPECT_FALSE(logHas("buffer failed"));
}

// The stand-in's moving traffic: the history applied at once, then one polled
// batch in the slot, a second one dropped while the slot is still full.
TEST_F(TrafficReaderTest, ScenarioTrafficThroughTheSlot)
{
    double clock = static_cast<double>(now);
    std::mutex clockMutex;
    service.configure([&](standin::ServiceSetup& s) {
        s.scenario = standin::gf_demoScenario();
        s.scenarioStart = clock - 100; // scenario time 100 s
        s.clock = [&] {
            std::lock_guard lock(clockMutex);
            return clock;
        };
    });
    gf_setTrafficBatchWanted(true);
    setOnWait([&](int n) {
        std::lock_guard lock(clockMutex);
        clock += 2;
        if (n >= 3)
            trafficClient.stopRequested = true;
    });
    int code = 0;
    lf_trafficLoop(code);
    EXPECT_EQ(code, 9999);

    // Five buffers of the arrival, the parked departure and the overflight.
    ASSERT_EQ(applied.size(), 15U);
    std::set<int> delays;
    // Stamps within a buffer may differ a little, so the delay is rounded to a full second: a
    // dueTick of 1270 gives (570 + 50) / 100 * 100 = 600.
    for (const LiveRecord& r : applied)
        delays.insert((r.point.dueTick - 700 + 50) / 100 * 100);
    EXPECT_EQ(delays, (std::set<int>{0, 600, 1200, 1800, 2400}));

    const auto polled = batch();
    ASSERT_EQ(polled.size(), 3U);
    std::map<std::string, LiveRecord> byCallsign;
    for (const LiveRecord& r : polled) {
        byCallsign[r.callsign] = r;
        // 3000 ticks are 30 seconds, one 6-second step past the last history buffer at 2400, so
        // polled traffic carries on where the history ends.
        EXPECT_EQ(r.point.dueTick, 700 + 3000); // one time stamp for the whole answer
    }
    EXPECT_TRUE(byCallsign.at("KLM1234").point.airborne);
    EXPECT_FALSE(byCallsign.at("EIN604").point.airborne); // parked at its stand
    EXPECT_DOUBLE_EQ(byCallsign.at("DLH4AB").point.altitude, 24000);
    EXPECT_EQ(byCallsign.at("EIN604").registration, "EI-DEA");
    // Two polls were answered; the second batch found the slot full.
    EXPECT_EQ(service.requests(standin::polledTrafficKey).size(), 2U);
    EXPECT_EQ(trafficClient.liveCount.load(), 3);

    const auto sent = service.requests(standin::polledTrafficKey).front();
    const QueryBox box = trafficClient.liveBoxCopy();
    EXPECT_EQ(sent.form.at("top"), fmt::format("{:.2F}", box.top));
    EXPECT_EQ(sent.form.at("left"), fmt::format("{:.2F}", box.left));
    EXPECT_EQ(sent.form.at("right"), fmt::format("{:.2F}", box.right));
    EXPECT_EQ(sent.form.at("toffset"), "0");
    EXPECT_EQ(sent.form.count("buffercount"), 0U);
}

struct EndingCase {
    const char* name;
    ScriptedAnswer answer;
    int code;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the bytes of the struct.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class TrafficLoopEnding : public TrafficReaderTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(TrafficLoopEnding, OnServiceStatus)
{
    service.script(standin::polledTrafficKey, GetParam().answer);
    EXPECT_EQ(runLoop(50), GetParam().code);
    EXPECT_EQ(service.requests(standin::polledTrafficKey).size(), 1U);
}

// A status that is not an integer counts as none: the text "200" ends the loop with 100 just like
// a missing status. The other cases hand the service's own status on as the ending code.
INSTANTIATE_TEST_SUITE_P(Codes, TrafficLoopEnding,
                         ::testing::Values(EndingCase{"NoStatus", ScriptedAnswer::withoutStatus(), 100},
                                           EndingCase{"TextStatus", ScriptedAnswer::withStatus("200"), 100},
                                           EndingCase{"ParameterFault", ScriptedAnswer::withStatus(400), 400},
                                           EndingCase{"GuidUnknown", ScriptedAnswer::withStatus(401), 401},
                                           EndingCase{"NoDataForLicence", ScriptedAnswer::withStatus(403), 403},
                                           EndingCase{"ServerError", ScriptedAnswer::withStatus(500), 500}));

TEST_F(TrafficReaderTest, ReaderReportsNoDataForLicenceAndStopsWeather)
{
    service.script(standin::polledTrafficKey, ScriptedAnswer::withStatus(403));
    setOnWait([](int n) {
        if (n >= 50)
            trafficClient.stopRequested = true;
    });
    weatherClient.stopRequested = false;
    TrafficReader();
    EXPECT_TRUE(logHas("Traffic RT API: No data for this license type"));
    EXPECT_TRUE(weatherClient.stopRequested.load());
    EXPECT_EQ(mainWindow.trafficState.load(), READER_STOPPED);
}

// 406 answers are logged and polled through; failures that are not the
// service's status never end the reader.
TEST_F(TrafficReaderTest, SoftFailuresPollOn)
{
    service.configure([this](standin::ServiceSetup& s) {
        s.trafficData = lf_lines({test::airborneLine("4840d6", static_cast<double>(now))});
    });
    // Scripted answers are used up in order, the 406 three times, which makes six failing polls.
    // The seventh gets the configured data, and eight waits leave room for exactly seven.
    service.script(standin::polledTrafficKey, ScriptedAnswer::withStatus(406, "too fast"), 3);
    service.script(standin::polledTrafficKey, ScriptedAnswer::withBody(""));
    service.script(standin::polledTrafficKey, ScriptedAnswer::withBody("not json"));
    service.script(standin::polledTrafficKey, ScriptedAnswer::withMembers({{"data", json::array({1, 2})}}));
    gf_setTrafficBatchWanted(true);
    EXPECT_EQ(runLoop(8), 9999);
    EXPECT_EQ(logCount("curl traffic msg too fast"), 3);
    EXPECT_TRUE(logHas("traffic receive: empty content"));
    EXPECT_EQ(logCount("traffic exception: "), 2);
    EXPECT_EQ(batch().size(), 1U);
}

TEST_F(TrafficReaderTest, IntervalFromTheAnswer)
{
    service.script(standin::polledTrafficKey, ScriptedAnswer::withMembers({{"rrl", 5000}}));
    service.script(standin::polledTrafficKey, ScriptedAnswer::withMembers({{"rrl", 2500.5}}));
    runLoop(3);
    // waits[0] comes before the first poll, so the scripted intervals show from waits[1] on.
    // 2500.5 neither counts as 2500 nor leaves the 5000 in force: the wait goes back to 2000.
    const auto waits = recordedWaits();
    ASSERT_GE(waits.size(), 3U);
    EXPECT_EQ(waits[1], 5000); // after the first poll
    EXPECT_EQ(waits[2], 2000); // a floating interval is no interval
}

TEST_F(TrafficReaderTest, FailedHistoryLogsAndPollsBegin)
{
    // The same 400 ends the loop when a poll gets it; for the history it is only logged.
    service.script(standin::bufferedTrafficKey, ScriptedAnswer::withStatus(400));
    EXPECT_EQ(runLoop(2), 9999);
    EXPECT_TRUE(logHas("buffer failed 400"));
    EXPECT_EQ(service.requests(standin::polledTrafficKey).size(), 1U);
}

TEST_F(TrafficReaderTest, EmptyAnswerZeroesTheTimestamp)
{
    trafficClient.latestTimestamp = 1700000000.0;
    gf_setTrafficBatchWanted(true);
    runLoop(2);
    EXPECT_EQ(trafficClient.latestTimestamp.load(), 0.0);
    EXPECT_TRUE(batch().empty());
    EXPECT_EQ(trafficClient.liveCount.load(), 0);
}

TEST_F(TrafficReaderTest, StopDuringHangingRequest)
{
    service.script(standin::polledTrafficKey, [] {
        ScriptedAnswer a;
        a.hang = true;
        return a;
    }());
    int code = 0;
    std::thread reader([&] { lf_trafficLoop(code); });
    ASSERT_TRUE(service.waitForRequests(standin::polledTrafficKey, 1));
    // Set only once the request is known to be open, and the join comes before releaseHanging: the
    // loop has to break off the request itself, without waiting for an answer.
    trafficClient.stopRequested = true;
    reader.join();
    service.releaseHanging();
    EXPECT_EQ(code, 9999);
    EXPECT_FALSE(logHas("curl traffic code_t"));
}

// A restart while the old run's reader hangs in a request: once the answer
// comes, that reader ends and leaves the polling to the new run's reader.
TEST_F(TrafficReaderTest, AReaderOfAnEndedRunEndsAfterItsHangingRequest)
{
    service.script(standin::polledTrafficKey, [] {
        ScriptedAnswer a;
        a.hang = true;
        return a;
    }());
    const std::string guid = trafficClient.guid;
    int code = 0;
    std::atomic<bool> ended{false};
    std::thread reader([&] {
        lf_trafficLoop(code);
        ended = true;
    });
    ASSERT_TRUE(service.waitForRequests(standin::polledTrafficKey, 1));
    trafficClient.stopRequested = true;
    // The restart's reset comes before the hanging request has seen the stop.
    trafficClient.reset();
    trafficClient.guid = guid;
    // The stop flag no longer tells the old reader to end, as the reset came in between; it has to
    // notice by itself that the run it belongs to is over.
    service.releaseHanging();
    // Whichever comes first: the old reader's end, or its next poll.
    for (int i = 0; i < 3000 && !ended && service.requests(standin::polledTrafficKey).size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits at most 3000 * 10 ms = 30 seconds. These are EXPECTs, as an early
    // return here would destroy a joinable thread and end the process.
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(service.requests(standin::polledTrafficKey).size(), 1U) << "no poll in the new run";
    trafficClient.stopRequested = true;
    reader.join();
    EXPECT_EQ(code, 9999);
}

TEST_F(TrafficReaderTest, WithoutGuidReturnsAtOnce)
{
    trafficClient.guid.clear();
    int code = 0;
    // Not even an ending code is set: code keeps its 0, and no request goes out.
    EXPECT_FALSE(lf_trafficLoop(code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(service.requests(standin::trafficPath).empty());
}

TEST_F(TrafficReaderTest, RecordedAnswerReplayedAsItStands)
{
    const json answer = {{"status", 200}, {"rrl", 3000},
                         {"data", lf_lines({test::airborneLine("4840d6", now + 7.0), test::airborneLine("4840d9", now + 8.0)})}};
    service.configure([&](standin::ServiceSetup& s) { s.recordedTraffic = {answer.dump()}; });
    gf_setTrafficBatchWanted(true);
    runLoop(2);
    EXPECT_EQ(batch().size(), 2U);
    EXPECT_EQ(trafficClient.rrl, 3000);
}

// A box over 180 degrees of longitude goes out as its two halves, and the
// traffic of both sides ends up in one batch.
TEST_F(TrafficReaderTest, BoxAcross180Degrees)
{
    const LatLon user{-17.0, 179.95};
    // 20 nautical miles at 17 degrees south are about 0.35 degrees of longitude, so from 179.95
    // the box reaches past 180.
    placeUser(user, 20);
    const QueryBox box = trafficClient.liveBoxCopy();
    ASSERT_GT(box.left, box.right);
    service.configure([&](standin::ServiceSetup& s) {
        s.trafficData = json::object();
        standin::TrafficScenario scenario;
        for (const auto& [hex, lon] : {std::pair{"c81e01", 179.90}, std::pair{"c81e02", -179.90}}) {
            standin::ScenarioAircraft a;
            a.hex = hex;
            a.type = "A320";
            a.registration = "DQ-FJ" + std::string(1, hex[5]);
            a.callsign = "FJI" + std::string(1, hex[5]);
            standin::PathPoint p;
            p.lat = user.lat;
            p.lon = lon;
            p.alt = 8000;
            p.gs = 250;
            // The same point at both ends of a very long time span keeps the aircraft in place
            // whatever the scenario time is.
            p.t = -1e9;
            a.path.push_back(p);
            p.t = 1e9;
            a.path.push_back(p);
            scenario.aircraft.push_back(a);
        }
        s.scenario = scenario;
    });
    gf_setTrafficBatchWanted(true);
    runLoop(4);
    const auto polled = service.requests(standin::polledTrafficKey);
    ASSERT_EQ(polled.size(), 2U);
    for (const auto& r : polled)
        EXPECT_LE(std::stod(r.form.at("left")), std::stod(r.form.at("right")));
    EXPECT_EQ(polled[0].form.at("right"), "180.00");
    EXPECT_EQ(polled[1].form.at("left"), "-180.00");
    // As two separate batches the second would be dropped at the full slot; two records show that
    // the halves were joined first.
    EXPECT_EQ(batch().size(), 2U);
}

TEST_F(TrafficReaderTest, TakeOverOfCollectedIds)
{
    std::set<std::string> callsigns;
    std::set<std::uint32_t> ids;
    gf_trafficParkingHooks().takeOverIds = [&](std::set<std::string> c, std::set<std::uint32_t> i) {
        callsigns = std::move(c);
        ids = std::move(i);
    };
    trafficClient.collectIds = true;
    trafficClient.collect("KLM1", 0x4840d6);
    // Hands both sets to the hook, empties the client's own and ends the collecting, so the same
    // ids are not handed over twice.
    gf_takeOverTrafficIds();
    EXPECT_FALSE(trafficClient.collectIds.load());
    EXPECT_EQ(callsigns, (std::set<std::string>{"KLM1"}));
    EXPECT_EQ(ids, (std::set<std::uint32_t>{0x4840d6}));
    EXPECT_TRUE(trafficClient.liveCallsigns.empty());
    EXPECT_TRUE(trafficClient.liveIds.empty());
}

TEST_F(TrafficReaderTest, HeaderStateFollowsTheTraffic)
{
    mainWindow.rtConnected = true;
    trafficClient.trafficShown = false;
    trafficClient.liveCount = 4;
    // The state is derived anew from liveCount at each call: 4 aircraft give READER_OK, 0 gives
    // READER_NO_DATA.
    gf_updateRtStates();
    EXPECT_EQ(mainWindow.trafficState.load(), READER_OK);
    trafficClient.liveCount = 0;
    gf_updateRtStates();
    EXPECT_EQ(mainWindow.trafficState.load(), READER_NO_DATA);
    EXPECT_FALSE(trafficClient.trafficShown);
}

} // namespace
