// AI objects on their way in: created by title with the callsign as tail
// number, recognised among the aircraft in range, reported by the bound of
// their hex id, and the ground data of aircraft the link did not make.
#include "link_fixture.h"

#include "parking/static_running_number.h"
#include "simlink/ai_objects.h"
#include "simlink/ids.h"
#include "simlink/user_position.h"

#include <gmock/gmock.h>

namespace apv::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Starts each test with a running link and the airport at 300 ft, so heights in the results are
// altitudes less 300. A test calls create, which queues an aircraft and sends a frame, then
// requestInRange, which has the simulator report the aircraft nearby, and reads the outcome
// through results. The helpers' own ASSERTs only leave the helper, so a failure there does not
// stop the test body.
class AiObjects : public LinkFixture {
protected:
    void SetUp() override
    {
        // The base goes first: it sets the socket path and opens the log, which the link thread
        // needs from its start.
        LinkFixture::SetUp();
        auto c = config();
        c.airportElevation = 300;
        ASSERT_TRUE(startSimAndLink(std::move(c)));
    }
    // Queued, sent on the next frame and announced to the link.
    void create(const char* title, const char* callsign, std::uint32_t hexId, double altitude, double lat = 0.01)
    {
        CreationRequest c;
        c.title = title;
        c.callsign = callsign;
        c.hexId = hexId;
        c.initPosition = {lat, 0.01, altitude, 0, 0, 90, 0, 0};
        gf_queueCreateAircraft(c);
        sim->sendFrame();
        // The marker is sent after the frame, so once its log line shows, the link has dispatched
        // the frame that sends the queued creation.
        syncWithLink();
    }
    void requestInRange()
    {
        {
            // The handle is shared with the link thread, hence the mutex. The inner block frees it
            // before the wait below, which depends on that thread getting on with its work.
            std::lock_guard lock(simConnectMutex);
            ASSERT_EQ(SimConnect_RequestDataOnSimObjectType(simConnectHandle, gf_id(RequestId::AiInRange),
                                                            gf_id(DataDefinitionId::AiGroundInfo), 60000,
                                                            simConnectObjectAircraft),
                      simConnectOk);
        }
        syncWithLink();
    }
    static std::vector<SimResult> results()
    {
        // Hands out a copy, so a test can check it without the lock while the link goes on adding
        // results.
        std::lock_guard lock(simResultsMutex);
        return simResults;
    }
    std::uint32_t idOf(const std::string& atcId) const
    {
        // The first match counts when two objects share a tail number.
        for (const auto& o : sim->aiObjects())
            if (o.atcId == atcId)
                return o.id;
        // ASSERT cannot be used in a function that returns a value, so a missing object is
        // recorded as a failure and 0 is returned.
        ADD_FAILURE() << "no object " << atcId;
        return 0;
    }
};

// The two ids sit on either side of the bound: 10000 is still a static, 10001 is already a live
// aircraft.
TEST_F(AiObjects, RecognisedByTailNumberReleasedFrozenAndReportedByTheHexIdBound)
{
    create("Airbus A320 Lufthansa", "DLH1*", 10000, 300); // a static, on the ground
    create("Boeing 737-800 KLM", "KLM2", 10001, 1500);    // a live one, 1200 ft up
    EXPECT_THAT(sim->trace(), Contains(::testing::HasSubstr("AICreateNonATCAircraft \"Boeing 737-800 KLM\" \"KLM2\"")));
    requestInRange();

    const std::uint32_t statik = idOf("DLH1*"), live = idOf("KLM2");
    const struct {
        std::uint32_t id;
        std::uint32_t hexId;
        SimResultKind kind;
        double b;
    } expected[] = {{statik, 10000, SimResultKind::StaticCreated, 0}, {live, 10001, SimResultKind::LiveCreated, 1200}};
    // The results come in the order of creation, static first, which lets the table be compared
    // index by index.
    const auto got = results();
    ASSERT_EQ(got.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].hexId);
        EXPECT_EQ(got[i].objectId, expected[i].id);
        EXPECT_EQ(got[i].value, expected[i].hexId);
        EXPECT_EQ(got[i].kind, expected[i].kind);
        EXPECT_EQ(got[i].a, 0.0);
        // Height above the airport: 300 - 300 = 0 for the static, 1500 - 300 = 1200 for the live
        // one.
        EXPECT_DOUBLE_EQ(got[i].b, expected[i].b);
        EXPECT_EQ(got[i].count, 0u);
        EXPECT_TRUE(sim->aiObject(expected[i].id)->released);
    }
    // Recognition uses up both entries, the pending creation and the announced object id.
    EXPECT_THAT(pendingCreations, IsEmpty());
    EXPECT_THAT(addedObjectIds, IsEmpty());
    {
        // No frame has been sent since the recognition, so the freezes are still queued: three per
        // object, each with data 1, the static's before the live one's. The queue is read under
        // the connection's mutex, not the results' one.
        std::lock_guard lock(simConnectMutex);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> events;
        for (const auto& e : clientEventQueue) {
            EXPECT_EQ(e.data, 1u);
            events.emplace_back(e.objectId, e.eventId);
        }
        EXPECT_THAT(events, ElementsAre(std::pair{statik, 214u}, std::pair{statik, 215u}, std::pair{statik, 216u},
                                        std::pair{live, 214u}, std::pair{live, 215u}, std::pair{live, 216u}));
    }
    // Seen once more in range: recognised already, so only ground data of the live one (the static's tail ends in '*').
    requestInRange();
    const auto again = results();
    // Nothing empties simResults in between, so the first two are the creations from before and
    // only index 2 is new.
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2].kind, SimResultKind::AiGroundData);
    EXPECT_EQ(again[2].objectId, live);
}

// The limit is height above ground and includes its end: 2800 - 300 = 2500 gives ground data,
// 2800.5 - 300 = 2500.5 does not. A tail number that is empty or ends in '*' gives none at any
// height, as the two at 400 ft show.
TEST_F(AiObjects, OtherAircraftAreLoggedOnceThenGiveGroundDataUpTo2500Feet)
{
    const struct {
        const char* atcId;
        double altitude; // the ground lies at 300 ft
        bool groundData;
    } cases[] = {
        {"DLH9", 2800, true}, {"DLH8", 2800.5, false}, {"KLM3*", 400, false}, {"", 400, false}, {"AFR7", 300, true},
    };
    for (const auto& c : cases)
        sim->addForeignAircraft(c.atcId, 0.01, 0.01, c.altitude);
    // Lets the link dispatch the announcements of the added aircraft before it is asked who is in
    // range.
    syncWithLink();
    requestInRange();
    // The first sighting only writes the log line; ground data start with the second request.
    EXPECT_THAT(results(), IsEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atcId);
        EXPECT_EQ(logCount(fmt::format("===> just created, but not by APVA, oid: {}, callsign \"{}\" unknown",
                                       idOf(c.atcId), c.atcId)),
                  1u);
    }
    requestInRange();
    const auto got = results();
    // Only DLH9 and AFR7 pass, in the order they were added.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].objectId, idOf("DLH9"));
    EXPECT_EQ(got[0].kind, SimResultKind::AiGroundData);
    // For ground data, value tells whether the aircraft is on the ground, a is the ground's
    // elevation and b the height above it.
    EXPECT_EQ(got[0].value, 0u);
    EXPECT_DOUBLE_EQ(got[0].a, 300);
    EXPECT_DOUBLE_EQ(got[0].b, 2500);
    EXPECT_EQ(got[1].objectId, idOf("AFR7"));
    EXPECT_EQ(got[1].value, 1u); // on the ground
    EXPECT_DOUBLE_EQ(got[1].b, 0);
    // Still five lines after the second request, one for each case, so the second sighting logged
    // nothing new.
    EXPECT_EQ(logCount("just created, but not by APVA"), std::size(cases));
}

TEST_F(AiObjects, OfTwoPendingCreationsWithOneCallsignTheFirstIsMatched)
{
    create("Airbus A320 Lufthansa", "DLH5", 20005, 1000);
    // Almost 5 degrees of latitude from the first, some 550 km, against a request radius of 60000
    // m. Only the first object is reported, so just one of the two equal callsigns can be matched.
    create("Airbus A320 Lufthansa", "DLH5", 20006, 1000, 5.0); // far out of range
    requestInRange();
    const auto got = results();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].value, 20005u);
    // The second request stays pending, and one announced object id stays with it, until its own
    // object is seen in range.
    ASSERT_EQ(pendingCreations.size(), 1u);
    EXPECT_EQ(pendingCreations[0].hexId, 20006);
    EXPECT_EQ(addedObjectIds.size(), 1u);
}

// Zero is turned away before any call to the simulator: nothing becomes pending, one line is
// logged and the count of request errors stays at 0.
TEST_F(AiObjects, CreationWithHexIdZeroIsNeverSent)
{
    create("Airbus A320 Lufthansa", "DLH0*", 0, 300);
    EXPECT_EQ(sim->countCalls("AICreateNonATCAircraft"), 0u);
    EXPECT_THAT(pendingCreations, IsEmpty());
    EXPECT_EQ(logCount("===> creation without hex id not sent, liv: \"Airbus A320 Lufthansa\", callsign: DLH0*"), 1u);
    EXPECT_EQ(simRequestErrors, 0);
}

TEST(StaticRunningNumber, StartsAgainAtOneAfter9999)
{
    // Relies on no number having been drawn earlier in the same run, as the counter is global.
    EXPECT_EQ(gf_nextStaticRunningNumber(), 1u);
    // From 9998 the next numbers are 9999, 1 and 2; zero is left out when the count wraps.
    staticRunningNumber = 9998;
    EXPECT_EQ(gf_nextStaticRunningNumber(), 9999u);
    EXPECT_EQ(gf_nextStaticRunningNumber(), 1u);
    EXPECT_EQ(gf_nextStaticRunningNumber(), 2u);
}

TEST_F(AiObjects, RemovalOfTheUserOrBelowIsOnlyLogged)
{
    // The cases below depend on this id: 1 lies below the user's own object and 2 is that object.
    ASSERT_EQ(userObjectId, 2u);
    gf_queueRemoveAircraft(1);
    gf_queueRemoveAircraft(2);
    sim->sendFrame();
    // That no call was made can only be checked once the link has dealt with the frame.
    syncWithLink();
    EXPECT_EQ(sim->countCalls("AIRemoveObject"), 0u);
    // The line end belongs to the search text; without it, objectId 1 would also match 10 or 12.
    EXPECT_EQ(logCount("!Simconnect call to remove AI ac with objectId 1\r\n"), 1u);
    EXPECT_EQ(logCount("!Simconnect call to remove AI ac with objectId 2\r\n"), 1u);
}

// The hex id travels unsigned: one above 2^31 is still a live aircraft's.
TEST_F(AiObjects, AHexIdAboveTheSignedRangeIsStillLive)
{
    // Read as a signed 32-bit number this is -2147483647, which lies below the bound of 10000 and
    // would pass for a static.
    create("Boeing 737-800 KLM", "KLM5", 0x80000001U, 1500);
    requestInRange();
    const auto got = results();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, SimResultKind::LiveCreated);
    EXPECT_EQ(got[0].value, 0x80000001U);
}

// A create call refused at once (here: no connection) gives the same result as
// the simulator's refusal, so the engine lets go of the aircraft.
TEST(AiCreation, ACreateCallThatFailsAtOnceReportsCreateFailed)
{
    // There is no fixture here to put globals back, so the handle is kept and restored by hand.
    const SimConnectHandle before = simConnectHandle;
    simConnectHandle = nullptr;
    {
        std::lock_guard lock(simResultsMutex);
        // Results left by earlier tests would spoil the count of one below.
        simResults.clear();
    }
    CreationRequest c;
    c.title = "Boeing 737-800 KLM";
    c.callsign = "KLM6";
    c.hexId = 30006;
    // Called directly, not through the queue, since no link thread runs here to send it.
    lf_createAiAircraft(c);
    std::vector<SimResult> got;
    {
        std::lock_guard lock(simResultsMutex);
        // Takes the results and leaves the shared list empty for the tests that follow.
        got.swap(simResults);
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, SimResultKind::CreateFailed);
    EXPECT_EQ(got[0].value, 30006u);
    EXPECT_THAT(pendingCreations, IsEmpty());
    // The refused call may have been counted as a request error, so the counter goes back to zero
    // for later tests.
    simRequestErrors = 0;
    simConnectHandle = before;
}

// No range request is made, so the object is not recognised and the single result is the answer to
// the request for its centre of gravity.
TEST_F(AiObjects, StaticCentreOfGravityOfANewObject)
{
    create("Boeing 737-800 KLM", "KLM4", 30004, 300);
    const std::uint32_t id = idOf("KLM4");
    {
        std::lock_guard lock(simConnectMutex);
        ASSERT_EQ(SimConnect_RequestDataOnSimObject(simConnectHandle, gf_id(RequestId::StaticCg),
                                                    gf_id(DataDefinitionId::StaticCg), id, simConnectPeriodOnce, 0,
                                                    0, 0, 0),
                  simConnectOk);
    }
    syncWithLink();
    const auto got = results();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, SimResultKind::StaticCg);
    EXPECT_EQ(got[0].objectId, id);
    EXPECT_DOUBLE_EQ(got[0].a, 8.5);
    // The angle is reported in radians: 0.5 degrees is about 0.008727.
    EXPECT_NEAR(got[0].b, 0.5 * 3.14159265358979 / 180, 1e-12);
}

} // namespace
} // namespace apv::test
