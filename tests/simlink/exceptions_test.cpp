#include "link_fixture.h"

#include "simlink/ai_objects.h"
#include "simlink/user_position.h"

namespace apv::test {
namespace {

struct ExceptionCase {
    const char* label;
    std::uint32_t code;
    bool userKnown;     // the user position has left null island
    const char* logLine; // empty: nothing at all is logged for it
    bool endsLink;
};

class SimException : public LinkFixture, public ::testing::WithParamInterface<ExceptionCase> {};

TEST_P(SimException, GetsItsReaction)
{
    const ExceptionCase& c = GetParam();
    if (c.userKnown)
        gf_setUserPosition({.latitude = 50.03, .longitude = 8.57});
    ASSERT_TRUE(startSimAndLink());
    // The open message is dispatched after the set-up calls: let its line land first.
    ASSERT_TRUE(waitFor([&] { return logCount(" connected ") > 0; }));
    const std::string before = log();
    sim->sendException(c.code, 77, 4);
    // A marker of a code no case uses: once its line shows, the case's message has been dispatched.
    const std::string marker = "===> SIMCON EXCEP 4242\r\n";
    if (c.endsLink) {
        ASSERT_TRUE(linkEnded());
        EXPECT_EQ(exitReason, ExitReason::NOT_YET_SET);
    } else {
        sim->sendException(4242, 0, 0);
        ASSERT_TRUE(waitFor([&] { return log().find(marker, before.size()) != std::string::npos; }));
    }
    std::string added = log().substr(before.size());
    if (!c.endsLink)
        added = added.substr(0, added.find(marker));
    EXPECT_EQ(added, std::string(c.logLine));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SimException,
    ::testing::Values(
        ExceptionCase{"UnrecognizedIdAtNullIsland", 3, false, "", false},
        ExceptionCase{"UnrecognizedId", 3, true, "===> SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID\r\n", false},
        ExceptionCase{"VersionMismatch", 5, true, "Error 95: Simconnect Version Mismatch, dwindex: 4 \r\n", true},
        ExceptionCase{"TooManyObjects", 11, true, "SimConnect: too many objects (max 1000)\r\n", false},
        ExceptionCase{"Nineteen", 19, true, "SIMCON EXCEP 19\r\n", false},
        ExceptionCase{"CreateFailedUnknownSendId", 22, true, "", false},
        ExceptionCase{"FlightPlanFailed", 23, true, "===> Simconnect Exception: load flight plan failed\r\n", false},
        ExceptionCase{"TwentyFour", 24, true, "SIMCON EXCEP 24\r\n", false},
        ExceptionCase{"Other", 7, true, "===> SIMCON EXCEP 7\r\n", false}),
    [](const auto& info) { return std::string(info.param.label); });

using CreationFailure = LinkFixture;

TEST_F(CreationFailure, IsTracedBackToItsRequestBySendId)
{
    ASSERT_TRUE(startSimAndLink());
    CreationRequest unknown;
    unknown.title = "Not Installed Livery";
    unknown.callsign = "DLH123";
    unknown.hexId = 0x3C6444;
    CreationRequest known;
    known.title = "Airbus A320 Lufthansa";
    known.callsign = "DLH456";
    known.hexId = 0x3C6445;
    gf_queueCreateAircraft(unknown);
    gf_queueCreateAircraft(known);
    sim->sendFrame();
    ASSERT_TRUE(waitFor([] {
        std::lock_guard lock(simResultsMutex);
        return !simResults.empty();
    }));
    syncWithLink();
    std::lock_guard lock(simResultsMutex);
    ASSERT_EQ(simResults.size(), 1u);
    EXPECT_EQ(simResults[0].kind, SimResultKind::CreateFailed);
    EXPECT_EQ(simResults[0].value, static_cast<std::uint32_t>(unknown.hexId));
    EXPECT_EQ(simResults[0].objectId, 0u);
    // The good one waits for its object; the failed one is no longer pending.
    ASSERT_EQ(pendingCreations.size(), 1u);
    EXPECT_EQ(pendingCreations[0].callsign, "DLH456");
    EXPECT_NE(pendingCreations[0].sendId, 0u);
}

} // namespace
} // namespace apv::test
