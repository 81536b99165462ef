#include "foundation/errors.h"
#include "foundation/time_source.h"
#include "livetraffic/login.h"
#include "shell/main_window.h"
#include "livetraffic/rt_request.h"
#include "rt_fixture.h"

#include <fmt/format.h>

using namespace apv;
using apv::standin::ScriptedAnswer;
using nlohmann::json;
using apv::test::testKey;

namespace {

class LoginTest : public test::RtFixture {};

// Tells apart the two exception types a login can end with, so that a table row can name the
// expected one as a plain value.
enum class Throws { Nothing, User, System };

struct StatusCase {
    const char* name;
    json status;       // null: no "status" member
    bool session;      // a GUID is stored and copied to the traffic client
    Throws throws;
    const char* shown; // the status line text, logged
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StatusCase. Failure messages then show the case name instead of a raw dump.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class LoginStatus : public LoginTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(LoginStatus, OnlyRealSessionsCount)
{
    const StatusCase& c = GetParam();
    service.script(standin::authPath, ScriptedAnswer::withStatus(c.status));
    // Stays at Nothing unless one of the two handlers below runs. An exception of any other type
    // leaves the body and fails the test.
    Throws thrown = Throws::Nothing;
    std::string what;
    try {
        gf_authenticateRt();
    } catch (const UserErrorException& e) {
        thrown = Throws::User;
        what = e.what();
    } catch (const SysErrorException& e) {
        thrown = Throws::System;
        what = e.what();
    }
    EXPECT_EQ(thrown, c.throws) << what;
    EXPECT_EQ(mainWindow.rtConnected.load(), c.session);
    // A refused login must leave the GUID empty, not merely clear the connected flag, and the
    // weather client has to agree with the traffic client.
    EXPECT_EQ(trafficClient.guid, c.session ? service.setup().guid : "");
    EXPECT_EQ(weatherClient.guid.empty(), !c.session);
    // An empty text skips both checks. This also protects get<int>(), which would throw for the
    // "Text" row, whose status is a string. For 402 the expected message is "402: Your RT license
    // is expired".
    if (*c.shown != '\0') {
        EXPECT_TRUE(logHas(c.shown));
        EXPECT_EQ(what, fmt::format("{}: {}", c.status.get<int>(), c.shown));
    }
    // The interval wait follows every login, then 10 s of reading time for a user error.
    std::vector<long long> expected{2000};
    if (c.throws == Throws::User)
        expected.push_back(10000);
    EXPECT_EQ(recordedWaits(), expected);
    // The licence key must stay out of the log whatever the status, so keep it out of new log
    // lines too.
    EXPECT_FALSE(logHas(testKey));
}

// Only the integer 200 opens a session: 200.0 and "200" are refused without a throw, just like a
// missing status. The names become parts of test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Statuses, LoginStatus,
    ::testing::Values(StatusCase{"Ok", 200, true, Throws::Nothing, ""},
                      StatusCase{"ParameterFault", 400, false, Throws::Nothing, ""},
                      StatusCase{"Unauthorised", 401, false, Throws::Nothing, ""},
                      StatusCase{"Expired", 402, false, Throws::User, "Your RT license is expired"},
                      StatusCase{"LicenceType", 403, false, Throws::User, "No data for this license type"},
                      StatusCase{"Unknown", 404, false, Throws::User, "RT did not recognize your license"},
                      StatusCase{"SecondSession", 405, false, Throws::User,
                                 "More than one RealTraffic session is not possible, do not run the RealTraffic app"},
                      StatusCase{"Database", 500, false, Throws::System, ""},
                      StatusCase{"Missing", json(nullptr), false, Throws::Nothing, ""},
                      StatusCase{"Floating", 200.0, false, Throws::Nothing, ""},
                      StatusCase{"Text", "200", false, Throws::Nothing, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(LoginTest, DatabaseErrorIsASystemErrorWithoutWait)
{
    service.script(standin::authPath, ScriptedAnswer::withStatus(500));
    try {
        gf_authenticateRt();
        // Without this, a login that returns normally would skip the handler and its message
        // check.
        FAIL() << "no error";
    } catch (const SysErrorException& e) {
        EXPECT_STREQ(e.what(), "sys error 500: No RT database connection");
    }
    EXPECT_EQ(recordedWaits(), std::vector<long long>{2000});
}

TEST_F(LoginTest, RefusalsByTheServiceItself)
{
    // The stand-in judges the licence as the service would.
    service.configure([&](standin::ServiceSetup& s) {
        // This licence ended ten seconds before now, so the service itself answers 402 for it.
        s.licences["old"] = {1, now - 10};
        s.oneSessionOnly = true;
    });
    // Changes the global rtLicenseKey and leaves it changed, so a later login has to set the key
    // it needs. Calling lf_postAuth directly gives the refusal code through the reference.
    const auto codeFor = [](const std::string& key) {
        rtLicenseKey = key;
        int code = 0;
        EXPECT_FALSE(lf_postAuth(code));
        return code;
    };
    EXPECT_EQ(codeFor("unknown"), 404);
    EXPECT_EQ(codeFor("old"), 402);
    rtLicenseKey = testKey;
    int code = 0;
    // This successful login must come before the 405 check: it opens the one session allowed, and
    // the same key is then refused for a second.
    ASSERT_TRUE(lf_postAuth(code));
    EXPECT_EQ(codeFor(testKey), 405);
}

TEST_F(LoginTest, FormValuesReachTheServiceIntact)
{
    gf_authenticateRt();
    const auto auth = service.requests(standin::authPath);
    // Stops the test here if the count is wrong, so that auth[0] is not read from an empty list.
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0].form.at("license"), testKey);
    EXPECT_EQ(auth[0].form.at("software"), "APVA_10.8.2");
    EXPECT_EQ(auth[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(auth[0].acceptEncoding, "deflate,gzip");
    EXPECT_TRUE(logHas("Authenticated at RT server \"standin-1\""));
}

struct ExpiryCase {
    const char* name;
    std::int64_t secondsLeft;
    int type;
    const char* line;
    bool warned;
};

void PrintTo(const ExpiryCase& c, std::ostream* os) { *os << c.name; }

class LicenceLine : public LoginTest, public ::testing::WithParamInterface<ExpiryCase> {};

// Days are whole days cut toward zero: 36 hours give 129600 / 86400 = 1, and one hour gives 0. The
// warning appears at two days or fewer, so two days and five seconds warn but three days and five
// seconds do not.
TEST_P(LicenceLine, DaysLeftAndWarning)
{
    const ExpiryCase& c = GetParam();
    service.script(standin::authPath, ScriptedAnswer::withMembers({{"expiry", now + c.secondsLeft}, {"type", c.type}}));
    gf_authenticateRt();
    EXPECT_EQ(mainWindow.licenseText.get(), c.line);
    EXPECT_EQ(rtProfessional.load(), c.type == 2);
    EXPECT_EQ(logHas("===> Your RT license expires"), c.warned);
}

// The wording uses "days" for 0 and for 2 or more, but "day" for 1 and for negative counts, hence
// "-2 day left".
INSTANTIATE_TEST_SUITE_P(
    Expiry, LicenceLine,
    ::testing::Values(ExpiryCase{"OneDay", 86400 + 60, 1, "RT standard license, 1 day left", true},
                      ExpiryCase{"ThirtySixHours", 36 * 3600, 1, "RT standard license, 1 day left", true},
                      ExpiryCase{"ZeroDays", 3600, 1, "RT standard license, 0 days left", true},
                      ExpiryCase{"TwoDays", 2 * 86400 + 5, 2, "RT professional license, 2 days left", true},
                      ExpiryCase{"ThreeDays", 3 * 86400 + 5, 1, "RT standard license, 3 days left", false},
                      ExpiryCase{"Past", -2 * 86400 - 5, 1, "RT standard license, -2 day left", true},
                      ExpiryCase{"Professional", 100 * 86400, 2, "RT professional license, 100 days left", false}),
    [](const auto& info) { return info.param.name; });

struct AbsurdExpiryCase {
    const char* name;
    // Held as json because UINT64_MAX does not fit a signed 64-bit field.
    json expiry;
};

void PrintTo(const AbsurdExpiryCase& c, std::ostream* os) { *os << c.name; }

class AbsurdExpiry : public LoginTest, public ::testing::WithParamInterface<AbsurdExpiryCase> {};

// An expiry outside 1970..9999 is an error of the answer: read as a missing one,
// with no overflow on the way to the days left.
TEST_P(AbsurdExpiry, IsReadLikeAMissingOne)
{
    const AbsurdExpiryCase& c = GetParam();
    service.script(standin::authPath, ScriptedAnswer::withMembers({{"expiry", c.expiry}}));
    gf_authenticateRt();
    // A bad expiry spoils only the licence line; the session is still opened.
    EXPECT_FALSE(trafficClient.guid.empty());
    // A missing expiry counts as 0, the start of 1970, so the days left are -now / 86400. If now
    // were 864000, the line would end in "-10 day left".
    EXPECT_EQ(mainWindow.licenseText.get(),
              fmt::format("RT standard license, {} day left", static_cast<int>(-now / 86400)));
    EXPECT_TRUE(logHas(fmt::format("===> Authentication: expiry {} out of range", c.expiry.dump())));
}

INSTANTIATE_TEST_SUITE_P(
    Expiries, AbsurdExpiry,
    ::testing::Values(AbsurdExpiryCase{"SmallestInt64", json(INT64_MIN)},
                      AbsurdExpiryCase{"LargestInt64", json(INT64_MAX)},
                      AbsurdExpiryCase{"LargestUnsigned", json(UINT64_MAX)},
                      AbsurdExpiryCase{"Before1970", json(-1)},
                      AbsurdExpiryCase{"AfterYear9999", json(253402300800LL)}),
    [](const auto& info) { return info.param.name; });

// 253402300799 is the last second of 9999 in UTC and is still accepted; one second more is the
// "AfterYear9999" case above.
TEST_F(LoginTest, ExpiryAtTheEndOfYear9999IsTaken)
{
    service.script(standin::authPath, ScriptedAnswer::withMembers({{"expiry", 253402300799LL}}));
    gf_authenticateRt();
    EXPECT_EQ(mainWindow.licenseText.get(),
              fmt::format("RT standard license, {} days left", static_cast<int>((253402300799LL - now) / 86400)));
    EXPECT_FALSE(logHas("out of range"));
}

TEST_F(LoginTest, AnswerWithOnlyAStatusTakesTheDefaults)
{
    service.script(standin::authPath, ScriptedAnswer::withMembers({{"GUID", nullptr},
                                                                   {"rrl", nullptr},
                                                                   {"wrrl", nullptr},
                                                                   {"server", nullptr},
                                                                   {"type", nullptr},
                                                                   {"expiry", nullptr},
                                                                   {"message", nullptr}}));
    gf_authenticateRt();
    // The placeholder is not empty, so code that tests guid.empty() treats this session as open.
    EXPECT_EQ(trafficClient.guid, "empty GUID?");
    EXPECT_TRUE(logHas("Authenticated at RT server \"?\""));
    // rfind with position 0 can match only at the start, making this a prefix test. The minus sign
    // shows that the default expiry lies in the past, while the day count itself depends on now.
    EXPECT_EQ(mainWindow.licenseText.get().rfind("RT standard license, -", 0), 0u);
    EXPECT_TRUE(logHas("===> Your RT license expires"));
}

struct IntervalCase {
    json given;
    std::int32_t kept;
};

TEST_F(LoginTest, IntervalsStayWithinBounds)
{
    // Integers are clamped to 1000..60000, so 0 becomes 1000 and 600000 becomes 60000. A value of
    // another type is not converted but replaced by the default: 2500.0 and "3000" both give 2000.
    const IntervalCase cases[] = {{0, 1000}, {-5, 1000}, {1500, 1500}, {600000, 60000}, {2500.0, 2000}, {"3000", 2000}};
    for (const auto& c : cases) {
        service.script(standin::authPath, ScriptedAnswer::withMembers({{"rrl", c.given}, {"wrrl", c.given}}));
        int code = 0;
        setOnWait({});
        EXPECT_TRUE(lf_postAuth(code));
        EXPECT_EQ(weatherClient.rrl, c.kept) << c.given.dump();
        EXPECT_EQ(weatherClient.wrrl, c.kept) << c.given.dump();
        // The wait after the login uses the clamped value, not the one sent. A single entry is
        // expected, so the record must hold nothing from earlier rounds.
        EXPECT_EQ(recordedWaits(), std::vector<long long>{c.kept});
    }
}

TEST_F(LoginTest, TransportFailureLeavesAnEmptySession)
{
    service.stop();
    gf_authenticateRt();
    EXPECT_TRUE(logHas(" Authentication code: "));
    EXPECT_TRUE(trafficClient.guid.empty());
    EXPECT_FALSE(mainWindow.rtConnected.load());
}

TEST_F(LoginTest, NonJsonAnswerIsLoggedNotThrown)
{
    service.script(standin::authPath, ScriptedAnswer::withBody("<html>busy</html>"));
    // The parse error has to be caught inside the login; if it escaped, the test would fail here.
    gf_authenticateRt();
    EXPECT_TRUE(logHas("===> authentication exception: "));
    EXPECT_TRUE(trafficClient.guid.empty());
}

TEST_F(LoginTest, LogoutEndsTheSession)
{
    gf_authenticateRt();
    // Without an open session at this point, the empty one expected after logout would prove
    // nothing.
    ASSERT_FALSE(service.openSession().empty());
    gf_deauthenticateRt();
    EXPECT_TRUE(service.openSession().empty());
    EXPECT_FALSE(mainWindow.rtConnected.load());
    EXPECT_TRUE(trafficClient.guid.empty());
    // Logout clears the traffic client's GUID, but the weather client keeps its own.
    EXPECT_FALSE(weatherClient.guid.empty());
    EXPECT_TRUE(logHas("Deauthenticated RT server \"standin-1\""));
    const auto deauth = service.requests(standin::deauthPath);
    ASSERT_EQ(deauth.size(), 1u);
    EXPECT_EQ(deauth[0].form.at("GUID"), service.setup().guid);
}

TEST_F(LoginTest, FailedLogoutIsOnlyLogged)
{
    gf_authenticateRt();
    // Every row expects a different line, so a match cannot stem from an earlier round. An answer
    // without a status is reported as 100.
    const struct {
        ScriptedAnswer answer;
        const char* line;
    } cases[] = {
        {ScriptedAnswer::withStatus(400), "===> Deauthentication failed, status: 400"},
        {ScriptedAnswer::withoutStatus(), "===> Deauthentication failed, status: 100"},
        {ScriptedAnswer::withBody("not json"), "===> deauthentication exception: "},
    };
    for (const auto& c : cases) {
        service.script(standin::deauthPath, c.answer);
        gf_deauthenticateRt();
        EXPECT_TRUE(logHas(c.line)) << c.line;
        // A failed logout keeps the session, which is why the one login above serves all rounds.
        EXPECT_TRUE(mainWindow.rtConnected.load());
        EXPECT_FALSE(trafficClient.guid.empty());
    }
    // Stopping comes last, because the scripted answers above need a running service.
    service.stop();
    gf_deauthenticateRt();
    EXPECT_TRUE(logHas(" Deauthentication code: "));
}

} // namespace
