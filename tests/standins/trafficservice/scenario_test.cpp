#include "trafficservice/traffic_scenario.h"
#include "trafficservice/traffic_service.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

using namespace apv::standin;
using nlohmann::json;

namespace {

// Shared by the tests and const, so none can change it for another.
const TrafficScenario demo = gf_demoScenario();

json lf_lineOf(const json& data, const std::string& hex)
{
    // A missing aircraft gives a null value, so the is_array() checks fail cleanly where at()
    // would throw.
    return data.contains(hex) ? data.at(hex) : json();
}

// The arrival over its life: approaching in the air, on the ground after the
// landing, parked on its stand at the end; every line has the 29 elements.
TEST(Scenario, ArrivalFliesLandsTaxiesParks)
{
    struct Moment {
        double t;
        bool flying;
        // A negative value means the speed is not checked at that moment.
        double gs;
    };
    // Higher than any altitude in the scenario, so the first comparison passes; after that the
    // arrival may not climb.
    double lastAlt = 1e9;
    for (const Moment m : {Moment{0, true, 160}, Moment{200, true, -1}, Moment{300, false, -1}, Moment{500, false, 0}}) {
        // The scenario second and the time stamp are separate arguments: at second 200 the line is
        // stamped 1200.
        const json line = lf_lineOf(gf_liveLines(demo, m.t, 1000 + m.t, Box{}), "484a01");
        ASSERT_TRUE(line.is_array()) << m.t;
        ASSERT_EQ(line.size(), 29U);
        EXPECT_EQ(line[13], "KLM1234");
        EXPECT_EQ(line[28], "A3");
        EXPECT_DOUBLE_EQ(line[10].get<double>(), 1000 + m.t);
        const double alt = line[4].get<double>();
        // Flying means more than 50 above the airport's elevation, not above zero.
        EXPECT_EQ(alt > demo.airport.elevation + 50, m.flying) << m.t;
        EXPECT_LE(alt, lastAlt);
        lastAlt = alt;
        if (m.gs >= 0) {
            EXPECT_DOUBLE_EQ(line[5].get<double>(), m.gs) << m.t;
        }
    }
    // Parked at its stand: part of the parked traffic too.
    const json parked = gf_parkedLines(demo, 500, 2000, Box{});
    ASSERT_TRUE(parked.contains("484a01"));
    EXPECT_EQ(parked["484a01"][2], "D7");
    // While it stands there, its last seen time is the time passed in.
    EXPECT_EQ(parked["484a01"][5], 2000);
}

TEST(Scenario, DepartureLeavesItsStandAndClimbs)
{
    // Still at its stand at second 60, gone from it by 200.
    EXPECT_TRUE(gf_parkedLines(demo, 60, 0, Box{}).contains("4ca7b2"));
    EXPECT_FALSE(gf_parkedLines(demo, 200, 0, Box{}).contains("4ca7b2"));
    const json climbing = lf_lineOf(gf_liveLines(demo, 450, 0, Box{}), "4ca7b2");
    ASSERT_TRUE(climbing.is_array());
    EXPECT_GT(climbing[4].get<double>(), 3000);
    EXPECT_GT(climbing[15].get<double>(), 0);
    // After its last point it is gone until the scenario starts again.
    EXPECT_FALSE(gf_liveLines(demo, 650, 0, Box{}).contains("4ca7b2"));
    // The scenario repeats: second 960 is second 60 of the next round, when the departure is back
    // at its stand.
    EXPECT_TRUE(gf_liveLines(demo, 900 + 60, 0, Box{}).contains("4ca7b2"));
}

TEST(Scenario, BoxFilters)
{
    Box north;
    // Only the southern edge is moved; the others keep the defaults of Box.
    north.bottom = demo.airport.lat + 0.1;
    const json data = gf_liveLines(demo, 500, 0, north);
    EXPECT_TRUE(data.contains("3c6a1f")); // the overflight, well north by then
    EXPECT_FALSE(data.contains("484a01"));
    Box inverted{10, -10, 179, -179}; // left east of right: nothing inside
    EXPECT_TRUE(gf_liveLines(demo, 500, 0, inverted).empty());
}

TEST(Scenario, ReadFromJson)
{
    // Two path points 100 seconds apart, so that values between them can be worked out by hand.
    const json j = json::parse(R"({"airport": {"icao": "LFPG", "lat": 49.0, "lon": 2.55, "elevation": 392},
        "aircraft": [{"hex": "3944ef", "type": "A320", "callsign": "AFR12", "flag": "F",
                      "path": [{"t": 0, "lat": 49.1, "lon": 2.5, "alt": 5000, "gs": 250, "track": 90},
                               {"t": 100, "lat": 49.1, "lon": 2.7, "alt": 4000, "gs": 230, "track": 90}]}],
        "parked": [{"hex": "3944f0", "type": "A321", "stand": "K40", "lat": 49.0, "lon": 2.55, "seenAgo": 120}]})");
    const TrafficScenario s = gf_scenarioFromJson(j);
    EXPECT_EQ(s.airport.icao, "LFPG");
    const json line = gf_liveLines(s, 50, 0, Box{}).at("3944ef");
    // Second 50 is halfway: longitude between 2.5 and 2.7 is 2.6, altitude between 5000 and 4000
    // is 4500.
    EXPECT_DOUBLE_EQ(line[2].get<double>(), 2.6);
    EXPECT_EQ(line[4], 4500);
    EXPECT_EQ(line[7], "F");
    EXPECT_EQ(line[9], "");
    // The text "null", not a JSON null.
    EXPECT_EQ(line[11], "null");
    // seenAgo is taken off the time passed in: 1000 - 120.
    EXPECT_EQ(gf_parkedLines(s, 0, 1000, Box{}).at("3944f0")[5], 880);

    json backwards = j;
    // The second point now lies before the first, at -5 against 0; path times must not run
    // backwards.
    backwards["aircraft"][0]["path"][1]["t"] = -5;
    EXPECT_THROW(gf_scenarioFromJson(backwards), std::invalid_argument);
}

std::size_t lf_append(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    // curl aborts the transfer if the callback returns anything but the number of bytes it was
    // given.
    return size * count;
}

json lf_post(const TrafficService& s, const std::string& body)
{
    std::string answer;
    CURL* curl = curl_easy_init();
    const std::string url = s.baseUrl() + trafficPath;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // curl keeps this pointer and does not copy the text, so body must live until the transfer is
    // done.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &lf_append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    EXPECT_EQ(code, CURLE_OK);
    // Throws when the answer is not JSON, so this helper is for JSON answers only.
    return json::parse(answer);
}

class ScenarioService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceSetup setup;
        setup.scenario = demo;
        setup.clock = [] { return 5000.0; };
        // Now is 5000 and the scenario began 100 seconds earlier, so live queries see its second
        // 100.
        setup.scenarioStart = 5000.0 - 100;
        // The expiry lies far beyond the fixed clock, so the login is accepted.
        setup.licences["any"] = {1, 4102444800};
        service.configure([&](ServiceSetup& s) { s = setup; });
        service.start(0);
        // Taken from the setup, not from the login answer; the login below just opens the session
        // under it.
        guid = setup.guid;
        // A session first: traffic needs a known GUID.
        std::string answer;
        CURL* curl = curl_easy_init();
        const std::string url = service.baseUrl() + authPath;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "license=any&software=test");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &lf_append);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
    }
    void TearDown() override { service.stop(); }

    std::string body(const std::string& extra) const
    {
        // The box spans 51 to 53 north and 4 to 6 east. extra needs its own leading &.
        return "GUID=" + guid + "&top=53&bottom=51&left=4&right=6&toffset=0" + extra;
    }

    TrafficService service;
    std::string guid;
};

// Buffer k lies 6 * k seconds back: 5000, 4994, and so on to 4976, which is scenario second 76.
// The arrival is in the air at each of them.
TEST_F(ScenarioService, BufferedAnswerGoesBackInTime)
{
    const json a = lf_post(service, body("&querytype=locationtraffic&buffercount=5&buffertime=6"));
    ASSERT_EQ(a["status"], 200);
    for (int k = 0; k < 5; ++k) {
        const json& buffer = a["data"]["buffer_" + std::to_string(k)];
        ASSERT_TRUE(buffer.contains("484a01")) << k;
        EXPECT_DOUBLE_EQ(buffer["484a01"][10].get<double>(), 5000.0 - 6 * k);
    }
    // The buffer fields, not the query type, put the request under this key; five buffers still
    // count as one request.
    EXPECT_EQ(service.requests(bufferedTrafficKey).size(), 1U);
}

TEST_F(ScenarioService, ScriptsByQueryKind)
{
    service.script(parkedTrafficKey, ScriptedAnswer::withStatus(403));
    // Applies to two answers. The queries below alternate between the kinds, which shows that a
    // parked query does not use up a polled script.
    service.script(polledTrafficKey, ScriptedAnswer::withStatus(406, "slow"), 2);
    EXPECT_EQ(lf_post(service, body("&querytype=locationtraffic"))["status"], 406);
    EXPECT_EQ(lf_post(service, body("&querytype=parkedtraffic"))["status"], 403);
    EXPECT_EQ(lf_post(service, body("&querytype=parkedtraffic"))["status"], 200);
    EXPECT_EQ(lf_post(service, body("&querytype=locationtraffic"))["status"], 406);
    const json polled = lf_post(service, body("&querytype=locationtraffic"));
    EXPECT_EQ(polled["status"], 200);
    EXPECT_TRUE(polled["data"].contains("484a01"));
    EXPECT_EQ(lf_post(service, body("&querytype=elsewhere"))["status"], 400);
    // A known GUID, but no box and no toffset.
    EXPECT_EQ(lf_post(service, "GUID=" + guid + "&querytype=locationtraffic")["status"], 400);
}

// The list holds two answers, so the third query gets the second one again.
TEST_F(ScenarioService, RecordedAnswersInTurnLastRepeats)
{
    service.configure([](ServiceSetup& s) {
        s.recordedTraffic = {R"({"status":200,"data":{"a":1}})", R"({"status":200,"data":{"b":2}})"};
    });
    EXPECT_TRUE(lf_post(service, body("&querytype=locationtraffic"))["data"].contains("a"));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(lf_post(service, body("&querytype=locationtraffic"))["data"].contains("b"));
    // Only polled queries replay the recording.
    EXPECT_TRUE(lf_post(service, body("&querytype=parkedtraffic"))["data"].contains("4ca7b2"));
}

} // namespace
