#include "trafficservice/form_body.h"
#include "trafficservice/traffic_service.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace apv::standin;
using nlohmann::json;

namespace {

struct Reply {
    std::string body;
    // Stays empty when the answer has no such header.
    std::string contentEncoding;
};

std::size_t lf_append(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// curl calls this once for each header line, with the line end included: "Content-Encoding:
// gzip\r\n" leaves "gzip" in the target.
std::size_t lf_header(char* data, std::size_t size, std::size_t count, void* target)
{
    const std::string line(data, size * count);
    const std::string name = "content-encoding:";
    // Leaves out lines too short to hold a value, and keeps the comparison below within the line.
    if (line.size() > name.size()) {
        // Header names may come in either case, so the name is lowered before comparing; the value
        // is kept as sent.
        std::string lower = line.substr(0, name.size());
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == name) {
            std::string value = line.substr(name.size());
            while (!value.empty() && (value.front() == ' '))
                value.erase(0, 1);
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
                value.pop_back();
            *static_cast<std::string*>(target) = value;
        }
    }
    // The full size for skipped lines too, since a different number would make curl stop.
    return size * count;
}

// A POST as the client sends it; decoding left to curl only when decode is set.
Reply lf_post(const TrafficService& s, const std::string& path, const std::string& body,
              const char* encoding = nullptr)
{
    Reply r;
    CURL* h = curl_easy_init();
    const std::string url = s.baseUrl() + path;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &lf_append);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &lf_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &r.contentEncoding);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Without this, curl sends no Accept-Encoding header and hands over the body as received. With
    // it, curl decodes the body, while the header callback still sees the encoding that was used.
    if (encoding != nullptr)
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, encoding);
    EXPECT_EQ(curl_easy_perform(h), CURLE_OK);
    curl_easy_cleanup(h);
    return r;
}

json lf_postJson(const TrafficService& s, const std::string& path, const std::string& body)
{
    // Throws on a body that is not JSON; such answers need lf_post.
    return json::parse(lf_post(s, path, body).body);
}

class TrafficServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        service.configure([now](ServiceSetup& s) {
            // A licence holds its type and its expiry in seconds: good lasts another day, old
            // ended a second ago.
            s.licences["good"] = {2, now + 86400};
            s.licences["old"] = {1, now - 1};
        });
        service.start(0);
    }
    void TearDown() override { service.stop(); }

    std::string login()
    {
        // Throws when the login is refused, so a test cannot go on without a session.
        return lf_postJson(service, authPath, "license=good&software=APVA_1").at("GUID").get<std::string>();
    }

    TrafficService service;
};

TEST(FormBody, Decoding)
{
    // %2B gives a plus while a bare + gives a space. Broken escapes such as %zz stay as they are,
    // empty pairs are skipped, and a key without a value is kept with empty text.
    const struct {
        const char* body;
        std::map<std::string, std::string> fields;
    } cases[] = {
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"license=K%2B1%26x%3Dy&software=APVA_10", {{"license", "K+1&x=y"}, {"software", "APVA_10"}}},
        {"k=a+b", {{"k", "a b"}}},
        {"k=%zz%4", {{"k", "%zz%4"}}},
        {"&&k=&j", {{"k", ""}, {"j", ""}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gf_parseFormBody(c.body), c.fields) << c.body;
}

TEST_F(TrafficServiceTest, LoginJudgesTheLicence)
{
    // An unknown licence, an expired one and a missing field each have their own status.
    const struct {
        const char* body;
        int status;
    } cases[] = {{"license=good&software=APVA_1", 200},
                 {"license=unknown&software=APVA_1", 404},
                 {"license=old&software=APVA_1", 402},
                 {"software=APVA_1", 400}};
    for (const auto& c : cases)
        EXPECT_EQ(lf_postJson(service, authPath, c.body).at("status"), c.status) << c.body;
    const json ok = lf_postJson(service, authPath, "license=good&software=APVA_1");
    // The first value of the good licence, passed through.
    EXPECT_EQ(ok.at("type"), 2);
    EXPECT_EQ(ok.at("GUID"), service.setup().guid);
    EXPECT_EQ(ok.at("rrl"), 2000);
    EXPECT_EQ(ok.at("wrrl"), 2000);
}

TEST_F(TrafficServiceTest, OneSessionOnlyRefusesASecondLogin)
{
    service.configure([](ServiceSetup& s) { s.oneSessionOnly = true; });
    login();
    // The licence is good; 405 comes from the session the first login left open.
    EXPECT_EQ(lf_postJson(service, authPath, "license=good&software=APVA_1").at("status"), 405);
}

TEST_F(TrafficServiceTest, DataRequestsNeedTheSession)
{
    const std::string guid = login();
    const std::string metar = "GUID=" + guid + "&toffset=0&lat=52.3&lon=4.7";
    EXPECT_EQ(lf_postJson(service, nearestMetarPath, metar).at("data").at(0).at("ICAO"), "EHAM");
    // The fields are complete here, so 401 is about the GUID. The next request has the right GUID
    // but lacks its fields, which gives 400.
    EXPECT_EQ(lf_postJson(service, nearestMetarPath, "GUID=wrong&toffset=0&lat=1&lon=2").at("status"), 401);
    EXPECT_EQ(lf_postJson(service, nearestMetarPath, "GUID=" + guid).at("status"), 400);
    // Changed while the session is open; the GUID from before still works.
    service.configure([](ServiceSetup& s) { s.qnh = "1009"; });
    const json weather = lf_postJson(
        service, weatherPath, "GUID=" + guid + "&querytype=locwx&toffset=0&lat=1&lon=2&alt=0&airports=EHAM");
    EXPECT_EQ(weather.at("data").at("QNH"), "1009");
    EXPECT_EQ(lf_postJson(service, deauthPath, "GUID=" + guid).at("status"), 200);
    EXPECT_TRUE(service.openSession().empty());
    // The same body that was answered above; the session alone has changed.
    EXPECT_EQ(lf_postJson(service, nearestMetarPath, metar).at("status"), 401);
}

// The licence is unknown, so the service's own answer is 404. It differs from the four scripted
// ones and shows when the queue is empty.
TEST_F(TrafficServiceTest, ScriptedAnswersComeInOrderThenTheServicesOwn)
{
    service.script(authPath, ScriptedAnswer::withStatus(500, "db down"));
    service.script(authPath, ScriptedAnswer::withoutStatus());
    // Given as a floating-point number on purpose: the status must reach the client as 200.0, not
    // as an integer.
    service.script(authPath, ScriptedAnswer::withStatus(200.0));
    service.script(authPath, ScriptedAnswer::withBody("<html>"));
    const std::string body = "license=unknown&software=APVA_1";
    const json first = lf_postJson(service, authPath, body);
    EXPECT_EQ(first, json({{"status", 500}, {"message", "db down"}}));
    const json second = lf_postJson(service, authPath, body);
    EXPECT_FALSE(second.contains("status"));
    // The rest of a successful login is there although the licence is unknown; just the status is
    // left out.
    EXPECT_TRUE(second.contains("GUID"));
    EXPECT_TRUE(lf_postJson(service, authPath, body).at("status").is_number_float());
    EXPECT_EQ(lf_post(service, authPath, body).body, "<html>");
    EXPECT_EQ(lf_postJson(service, authPath, body).at("status"), 404);
}

TEST_F(TrafficServiceTest, RecordsWhatItReceived)
{
    // The escaped plus tells the two records apart: body keeps %2B as sent, form holds the decoded
    // "a+b".
    lf_post(service, authPath, "license=a%2Bb&software=x", "deflate,gzip");
    const auto received = service.requests(authPath);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, "license=a%2Bb&software=x");
    EXPECT_EQ(received[0].form.at("license"), "a+b");
    EXPECT_EQ(received[0].acceptEncoding, "deflate,gzip");
    EXPECT_TRUE(service.requests(weatherPath).empty());
}

TEST_F(TrafficServiceTest, CompressesWhenAsked)
{
    const std::string guid = login();
    // A long run of one letter gives a large body that compresses well.
    service.configure([](ServiceSetup& s) { s.metarStation = std::string(5000, 'X'); });
    const std::string body = "GUID=" + guid + "&toffset=0&lat=1&lon=2";
    const Reply gzip = lf_post(service, nearestMetarPath, body, "deflate,gzip");
    EXPECT_EQ(gzip.contentEncoding, "gzip");
    // The full 5000 letters show that curl unpacked the body before it was parsed.
    EXPECT_EQ(json::parse(gzip.body).at("data").at(0).at("ICAO").get<std::string>().size(), 5000u);
    EXPECT_EQ(lf_post(service, nearestMetarPath, body).contentEncoding, "");
}

TEST_F(TrafficServiceTest, HangingAnswerWaitsForRelease)
{
    ScriptedAnswer hang;
    hang.hang = true;
    service.script(authPath, hang);
    std::string answer;
    // Needs a thread of its own, because the post blocks until the answer is released.
    std::thread client([&] { answer = lf_post(service, authPath, "license=good&software=x").body; });
    // The request must have arrived before the release, or there would be nothing hanging yet to
    // let go.
    ASSERT_TRUE(service.waitForRequests(authPath, 1));
    service.releaseHanging();
    client.join();
    // Read after the join, so the thread is done writing it. Once released, the request gets the
    // service's normal answer.
    EXPECT_EQ(json::parse(answer).at("status"), 200);
}

} // namespace
