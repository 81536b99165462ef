/*
 * Runs the weather reader loop against a scripted service and also feeds single answers straight
 * to the QNH step. A cycle asks for the nearest station, waits, asks for that station's weather
 * and waits again, so a stop at the second wait means one full cycle. The QNH of an answer is
 * checked, rounded and then held in several places that have to agree: the weather client, the
 * traffic client, currentQnh and the header's display. Parameterised tests take the answer from a
 * table and compare that state, the warnings in the log and the loop's ending code.
 */
#include "shell/user_position_copy.h"
#include "livetraffic/login.h"
#include "livetraffic/qnh.h"
#include "shell/main_window.h"
#include "livetraffic/rt_request.h"
#include "livetraffic/weather_reader.h"
#include "rt_fixture.h"

#include <cmath>
#include <thread>

using namespace apv;
using apv::standin::ScriptedAnswer;
using nlohmann::json;

namespace {

// Logged in at the stand-in, the user somewhere near Amsterdam.
class WeatherTest : public test::RtFixture {
protected:
    // The position has more decimals than the requests carry, so the rounding shows: 4.76389 goes
    // out as 4.7639, while the altitude 1234.9 is cut to 1234. An empty guid would keep the loop
    // from starting at all, hence the fatal check after the login.
    void SetUp() override
    {
        RtFixture::SetUp();
        UserPosition p;
        p.latitude = 52.30871;
        p.longitude = 4.76389;
        p.altitude = 1234.9;
        gf_setUserPositionCopy(p);
        gf_authenticateRt();
        ASSERT_FALSE(weatherClient.guid.empty());
    }

    // Runs the loop on this thread; the client is told to stop at the given wait.
    int runLoop(int stopAtWait)
    {
        // The hook counts waits from 1: a stop at 1 ends the run before the weather request, at 2
        // after it, at 4 after a second cycle. The flag stays set, so a test that runs the loop
        // again clears it first.
        setOnWait([stopAtWait](int n) {
            if (n >= stopAtWait)
                weatherClient.stopRequested = true;
        });
        int code = 0;
        EXPECT_FALSE(lf_weatherLoop(code));
        return code;
    }
};

struct QnhCase {
    const char* name;
    json qnh;            // null: no "QNH"; discarded: no "data"
    std::int32_t shown;  // the header's QNH afterwards, 0: nothing stored
    const char* warning; // part of a warning, empty: none
};

void PrintTo(const QnhCase& c, std::ostream* os) { *os << c.name; }

class QnhRules : public WeatherTest, public ::testing::WithParamInterface<QnhCase> {};

TEST_P(QnhRules, OneCycle)
{
    const QnhCase& c = GetParam();
    if (c.qnh.is_discarded())
        service.script(standin::weatherPath, ScriptedAnswer::withMembers({{"data", nullptr}}));
    else
        service.configure([&](standin::ServiceSetup& s) { s.qnh = c.qnh; });
    EXPECT_EQ(runLoop(2), 9999);
    EXPECT_EQ(mainWindow.qnhDisplay.load(), c.shown);
    // With nothing stored, the standard 1013 stays in use while the header shows 0, so a shown
    // value of 0 maps to 1013 for the three other holders.
    const std::int32_t inUse = c.shown == 0 ? 1013 : c.shown;
    EXPECT_EQ(currentQnh.load(), inUse);
    EXPECT_EQ(trafficClient.qnh.load(), inUse);
    EXPECT_EQ(weatherClient.qnh, inUse);
    if (*c.warning != '\0')
        EXPECT_TRUE(logHas(std::string("===> ") + c.warning)) << c.warning;
    else
        EXPECT_EQ(logCount("===> "), 0);
    // A bad QNH is not a failed request: the cycle still counts as good.
    EXPECT_TRUE(weatherClient.weatherOk);
}

// A value above 1080 is read as hundredths of an inch of mercury: 2992 is 29.92 inches, about
// 1013.2 hPa, stored as 1013. So 1081 becomes 10.81 inches or 366 hPa, which the warning names,
// whereas 929 is below 930 and reported as it is. The limits 930 and 1080 are themselves accepted.
// Fractions round to the nearest, 1019.5 to 1020. Failures differ: text that can't be parsed and a
// boolean store 1013 with a warning, while an out-of-range or missing value stores nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, QnhRules,
    ::testing::Values(QnhCase{"InchesOfMercury", 2992, 1013, ""},
                      QnhCase{"JustAboveRange", 1081, 0, "Strange QNH 366 found in {\"data\""},
                      QnhCase{"BelowRange", 929, 0, "Strange QNH 929 found in"},
                      QnhCase{"TopOfRange", 1080, 1080, ""},
                      QnhCase{"BottomOfRange", 930, 930, ""},
                      QnhCase{"Floating", 1013.4, 1013, ""},
                      QnhCase{"FloatingHalf", 1019.5, 1020, ""},
                      QnhCase{"Text", "1009", 1009, ""},
                      QnhCase{"TextWithDecimals", " 1013.2", 1013, ""},
                      QnhCase{"TextWithoutDigits", "abc", 1013, "QNH string invalid arg: "},
                      QnhCase{"TextTooLarge", "99999999999", 1013, "QNH string out of range: "},
                      QnhCase{"Boolean", true, 1013, "No QNH found in "},
                      QnhCase{"Missing", nullptr, 0, "No QNH found in "},
                      QnhCase{"NoData", json(json::value_t::discarded), 0, "No QNH found in "}),
    [](const auto& info) { return info.param.name; });

// A QNH equal to the held one is skipped, which shows as the display staying 0 after it was
// cleared; 1013 is the exception and is written again.
TEST_F(WeatherTest, RepeatedQnhIsStoredOnceExcept1013)
{
    // The display is cleared between answers: a value stored again shows up again.
    const auto storedAgain = [](int qnh) {
        json answer = {{"status", 200}, {"data", {{"QNH", qnh}}}};
        gf_applyWeatherQnh(answer, answer.dump());
        mainWindow.qnhDisplay = 0;
        gf_applyWeatherQnh(answer, answer.dump());
        return mainWindow.qnhDisplay.load() == qnh;
    };
    EXPECT_FALSE(storedAgain(1020));
    EXPECT_EQ(weatherClient.qnh, 1020);
    EXPECT_TRUE(storedAgain(1013));
    EXPECT_EQ(currentQnh.load(), 1013);
}

TEST_F(WeatherTest, AcceptedQnhTurnsNoDataIntoOk)
{
    mainWindow.weatherState = READER_NO_DATA;
    json answer = {{"data", {{"QNH", 1001}}}};
    gf_applyWeatherQnh(answer, answer.dump());
    EXPECT_EQ(mainWindow.weatherState.load(), READER_OK);
}

struct PlaceholderCase {
    const char* name;
    std::int32_t held;  // the QNH stored before, 0: none yet
    json answer;        // the "data" of the answer
    std::int32_t inUse; // the QNH afterwards
    bool warned;
};

void PrintTo(const PlaceholderCase& c, std::ostream* os) { *os << c.name; }

class QnhPlaceholder : public WeatherTest, public ::testing::WithParamInterface<PlaceholderCase> {};

// The service's answer for a place without weather ("UNKN", standard pressure)
// never replaces a QNH it really gave.
TEST_P(QnhPlaceholder, KeepsARealQnh)
{
    const PlaceholderCase& c = GetParam();
    if (c.held != 0) {
        json held = {{"data", {{"ICAO", "EHAM"}, {"QNH", c.held}}}};
        gf_applyWeatherQnh(held, held.dump());
    }
    json answer = {{"status", 200}, {"data", c.answer}};
    gf_applyWeatherQnh(answer, answer.dump());
    EXPECT_EQ(weatherClient.qnh, c.inUse);
    EXPECT_EQ(currentQnh.load(), c.inUse);
    EXPECT_EQ(trafficClient.qnh.load(), c.inUse);
    EXPECT_EQ(mainWindow.qnhDisplay.load(), c.inUse);
    EXPECT_EQ(logHas("===> Placeholder QNH of UNKN, 1021 kept"), c.warned);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QnhPlaceholder,
    ::testing::Values(
        PlaceholderCase{"OverARealQnh", 1021, {{"ICAO", "UNKN"}, {"QNH", 1013}}, 1021, true},
        PlaceholderCase{"FloatingOverARealQnh", 1021, {{"ICAO", "UNKN"}, {"QNH", 1013.25}}, 1021, true},
        PlaceholderCase{"FirstQnhOfTheRun", 0, {{"ICAO", "UNKN"}, {"QNH", 1013}}, 1013, false},
        PlaceholderCase{"RealStationWithStandardPressure", 1021, {{"ICAO", "EHAM"}, {"QNH", 1013}}, 1013, false},
        PlaceholderCase{"UnknownStationWithARealPressure", 1021, {{"ICAO", "UNKN"}, {"QNH", 1008}}, 1008, false}),
    [](const auto& info) { return info.param.name; });

// An answer without its station is about the station asked for.
TEST_F(WeatherTest, PlaceholderOfTheStationAskedFor)
{
    json held = {{"data", {{"QNH", 1021}}}};
    gf_applyWeatherQnh(held, held.dump());
    // Set after the first answer, so that one still counts as real. The second names no station
    // either, is taken to be about UNKN, and its 1013 is not stored.
    weatherClient.metarIcao = "UNKN";
    json answer = {{"data", {{"QNH", 1013}}}};
    gf_applyWeatherQnh(answer, answer.dump());
    EXPECT_EQ(currentQnh.load(), 1021);
}

// The altitude is cut, not rounded, and held between 0 and 1000000. NaN and 1e300 fit no integer
// and casting them is undefined in C++, so the limits have to be applied to the double. Each round
// runs one cycle, and the requests pile up in the service, so the newest is read with back().
TEST_F(WeatherTest, RequestsCarryPositionAltitudeAndStation)
{
    const struct {
        double altitude;
        const char* sent;
    } cases[] = {{1234.9, "1234"}, {0.7, "0"}, {-20.0, "0"}, {1.0, "1"},
                 // From the simulator, checked before the cast.
                 {std::nan(""), "0"}, {1e300, "1000000"}};
    weatherClient.toffset = -90;
    for (const auto& c : cases) {
        UserPosition p = gf_userPositionCopy();
        p.altitude = c.altitude;
        gf_setUserPositionCopy(p);
        weatherClient.stopRequested = false;
        runLoop(2);
        const auto weather = service.requests(standin::weatherPath);
        ASSERT_FALSE(weather.empty());
        const auto& form = weather.back().form;
        EXPECT_EQ(form.at("alt"), c.sent);
        EXPECT_EQ(form.at("lat"), "52.3087");
        EXPECT_EQ(form.at("lon"), "4.7639");
        EXPECT_EQ(form.at("airports"), "EHAM");
        EXPECT_EQ(form.at("querytype"), "locwx");
        EXPECT_EQ(form.at("toffset"), "-90");
        EXPECT_EQ(form.at("GUID"), service.setup().guid);
    }
    const auto metar = service.requests(standin::nearestMetarPath);
    ASSERT_FALSE(metar.empty());
    EXPECT_EQ(metar.back().body, "GUID=" + service.setup().guid + "&toffset=-90&lat=52.3087&lon=4.7639");
}

TEST_F(WeatherTest, StationIsEncodedInTheForm)
{
    service.configure([](standin::ServiceSetup& s) { s.metarStation = "A&B=C"; });
    runLoop(2);
    EXPECT_EQ(service.requests(standin::weatherPath).at(0).form.at("airports"), "A&B=C");
}

struct EndingCase {
    const char* name;
    const char* path;
    ScriptedAnswer answer;
    int code;           // the ending code
    int weatherAsked;   // weather requests made
    const char* warning;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class LoopEnding : public WeatherTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(LoopEnding, ByAnswer)
{
    const EndingCase& c = GetParam();
    service.script(c.path, c.answer);
    // Two cycles at most: a loop that goes on is stopped at its fourth wait.
    EXPECT_EQ(runLoop(4), c.code);
    EXPECT_EQ(static_cast<int>(service.requests(standin::weatherPath).size()), c.weatherAsked);
    if (*c.warning != '\0') {
        EXPECT_TRUE(logHas(std::string("===> ") + c.warning)) << c.warning;
    }
}

const ScriptedAnswer busy406 = [] {
    ScriptedAnswer a = ScriptedAnswer::withStatus(406, "too busy");
    return a;
}();

// The station request is forgiving: of these cases just 400 and 401 end the loop there, and the
// others cost one weather request, 1 instead of 2 in two cycles. The weather request ends it for
// 403 and for a missing status too; 200.0 is a floating number and counts as missing, hence 100. A
// 406, a 500, an empty body or broken JSON is logged and the loop goes on, so both cycles ask for
// weather. The word "scripted" in two warnings is the message such an answer carries when the case
// gives none.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoopEnding,
    ::testing::Values(
        EndingCase{"MetarParameterFault", standin::nearestMetarPath, ScriptedAnswer::withStatus(400), 400, 0, ""},
        EndingCase{"MetarNeedsLogin", standin::nearestMetarPath, ScriptedAnswer::withStatus(401), 401, 0, ""},
        EndingCase{"MetarLicenceTypeGoesOn", standin::nearestMetarPath, ScriptedAnswer::withStatus(403), 9999, 1, ""},
        EndingCase{"MetarBusyGoesOn", standin::nearestMetarPath, busy406, 9999, 1, "406 json nearestmetar too busy"},
        EndingCase{"MetarServerGoesOn", standin::nearestMetarPath, ScriptedAnswer::withStatus(500), 9999, 1,
                   "500 json nearestmetar scripted"},
        EndingCase{"MetarWithoutStatusGoesOn", standin::nearestMetarPath, ScriptedAnswer::withoutStatus(), 9999, 1,
                   ""},
        EndingCase{"MetarNotJsonGoesOn", standin::nearestMetarPath, ScriptedAnswer::withBody("<html>"), 9999, 1,
                   "nearestmetar exception: "},
        EndingCase{"MetarEmptyGoesOn", standin::nearestMetarPath, ScriptedAnswer::withBody(""), 9999, 1,
                   "nearest metar: empty content"},
        EndingCase{"MetarNoStationGoesOn", standin::nearestMetarPath,
                   ScriptedAnswer::withMembers({{"data", json::array()}}), 9999, 1, ""},
        EndingCase{"MetarDataNotArray", standin::nearestMetarPath,
                   ScriptedAnswer::withMembers({{"data", {{"ICAO", "EHAM"}}}}), 9999, 1, "nearestmetar exception: "},
        EndingCase{"WeatherLicenceTypeEnds", standin::weatherPath, ScriptedAnswer::withStatus(403), 403, 1, ""},
        EndingCase{"WeatherNeedsLogin", standin::weatherPath, ScriptedAnswer::withStatus(401), 401, 1, ""},
        EndingCase{"WeatherWithoutStatusEnds", standin::weatherPath, ScriptedAnswer::withoutStatus(), 100, 1, ""},
        EndingCase{"WeatherFloatStatusEnds", standin::weatherPath, ScriptedAnswer::withStatus(200.0), 100, 1, ""},
        EndingCase{"WeatherBusyGoesOn", standin::weatherPath, busy406, 9999, 2, "406 json weather too busy"},
        EndingCase{"WeatherServerGoesOn", standin::weatherPath, ScriptedAnswer::withStatus(500), 9999, 2,
                   "500 json weather scripted"},
        EndingCase{"WeatherEmptyGoesOn", standin::weatherPath, ScriptedAnswer::withBody(""), 9999, 2,
                   "Empty content?, no QNH to be found"},
        EndingCase{"WeatherNotJsonGoesOn", standin::weatherPath, ScriptedAnswer::withBody("{\"status\":"), 9999, 2,
                   "weather exception: "}),
    [](const auto& info) { return info.param.name; });

TEST_F(WeatherTest, WeatherIntervalComesFromTheAnswerWithinBounds)
{
    service.configure([](standin::ServiceSetup& s) { s.wrrl = 5000; });
    runLoop(4);
    // Login, then metar and weather of the first cycle wait 2000; the answer's 5000 follows.
    EXPECT_EQ(recordedWaits(), (std::vector<long long>{2000, 5000, 5000, 5000}));
    service.configure([](standin::ServiceSetup& s) { s.wrrl = 0; });
    weatherClient.stopRequested = false;
    runLoop(2);
    // The 0 from the service is raised to 1000, so the loop can't send requests without a pause.
    EXPECT_EQ(weatherClient.wrrl, 1000);
}

TEST_F(WeatherTest, FailedWeatherMarksTheCycle)
{
    service.script(standin::weatherPath, ScriptedAnswer::withStatus(406));
    runLoop(2);
    EXPECT_FALSE(weatherClient.weatherOk);
    weatherClient.stopRequested = false;
    runLoop(2);
    EXPECT_TRUE(weatherClient.weatherOk);
}

TEST_F(WeatherTest, WithoutSessionTheLoopDoesNotStart)
{
    weatherClient.guid.clear();
    int code = 0;
    EXPECT_FALSE(lf_weatherLoop(code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(service.requests(standin::nearestMetarPath).empty());
}

TEST_F(WeatherTest, StopDuringAWaitEndsAfterIt)
{
    // Stopped at the very first wait (after the station): no weather request follows.
    EXPECT_EQ(runLoop(1), 9999);
    EXPECT_TRUE(service.requests(standin::weatherPath).empty());
}

TEST_F(WeatherTest, HangingServiceIsLeftWhenStopped)
{
    service.script(standin::nearestMetarPath, [] {
        ScriptedAnswer a;
        a.hang = true;
        return a;
    }());
    int code = 0;
    std::thread loop([&code] { lf_weatherLoop(code); });
    ASSERT_TRUE(service.waitForRequests(standin::nearestMetarPath, 1));
    // The request is open by now, and the join comes before releaseHanging, so the loop has to
    // break it off itself; a transfer ended that way is not logged as failed.
    weatherClient.stopRequested = true;
    loop.join();
    service.releaseHanging();
    EXPECT_EQ(code, 9999);
    EXPECT_FALSE(logHas("code_w"));
}

TEST_F(WeatherTest, StalledServiceTimesOut)
{
    // No stop is asked for while the request hangs: one second without data makes the transfer
    // fail by itself. Unlike a stop this is logged, and the loop goes on to the first wait, where
    // the hook ends it.
    rtLowSpeedTimeSeconds = 1;
    service.script(standin::nearestMetarPath, [] {
        ScriptedAnswer a;
        a.hang = true;
        return a;
    }());
    EXPECT_EQ(runLoop(1), 9999);
    service.releaseHanging();
    EXPECT_TRUE(logHas(" nearestmetar code_w: "));
}

TEST_F(WeatherTest, LargeAnswerArrivesCompressed)
{
    // nlohmann::json sorts its keys, so QNH stands behind the 200000 characters of METAR and is
    // found only if the long body arrives whole and unpacked.
    service.script(standin::weatherPath,
                   ScriptedAnswer::withMembers({{"data", {{"QNH", 1017}, {"METAR", std::string(200000, 'M')}}}}));
    runLoop(2);
    EXPECT_EQ(mainWindow.qnhDisplay.load(), 1017);
    EXPECT_EQ(service.requests(standin::weatherPath).at(0).acceptEncoding, "deflate,gzip");
}

} // namespace
