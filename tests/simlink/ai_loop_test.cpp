// One aircraft's whole way in through the link thread: queued, created, announced,
// recognised in range by its tail number, released, frozen, moved and removed.
#include "link_fixture.h"

#include "simlink/ai_objects.h"
#include "simlink/ids.h"

namespace apv::test {
namespace {

using AiLoop = LinkFixture;

// Two results are expected over the whole run, LiveCreated and then Removed. The link works on its
// own thread, so each step waits for proof of the one before it.
TEST_F(AiLoop, CreatedObjectIsRecognisedReleasedFrozenMovedAndRemoved)
{
    ASSERT_TRUE(startSimAndLink());
    CreationRequest c;
    c.title = "Boeing 737-800 KLM";
    c.callsign = "KLM1234";
    c.hexId = 0x484CB8;
    c.initPosition = {0.01, 0.01, 100, 0, 0, 90, 1, 0};
    gf_queueCreateAircraft(c);
    sim->sendFrame();
    ASSERT_TRUE(sim->waitUntil([](const standin::Simulator& s) { return s.aiObjects().size() == 1; }));
    const std::uint32_t id = sim->aiObjects().front().id;
    // The wait above only shows that the simulator has the object. The marker shows that the link
    // has also dispatched what was sent before it, so the range request comes after that.
    syncWithLink();
    {
        std::lock_guard lock(simConnectMutex);
        ASSERT_EQ(SimConnect_RequestDataOnSimObjectType(simConnectHandle, gf_id(RequestId::AiInRange),
                                                        gf_id(DataDefinitionId::AiGroundInfo), 60000,
                                                        simConnectObjectAircraft),
                  simConnectOk);
    }
    ASSERT_TRUE(waitFor([] {
        std::lock_guard lock(simResultsMutex);
        return !simResults.empty();
    }));
    {
        // The block frees the mutex before the wait for the removal, whose predicate takes it
        // again and which needs the link to add a second result.
        std::lock_guard lock(simResultsMutex);
        EXPECT_EQ(simResults[0].kind, SimResultKind::LiveCreated);
        EXPECT_EQ(simResults[0].objectId, id);
        EXPECT_EQ(simResults[0].value, static_cast<std::uint32_t>(c.hexId));
        EXPECT_DOUBLE_EQ(simResults[0].b, 100.0);
    }
    EXPECT_TRUE(sim->aiObject(id)->released);

    PositionUpdate u;
    u.objectId = id;
    u.pose.latitude = 0.02;
    // Radians on this side: pi / 2 must arrive at the simulator's object as 90 degrees.
    u.pose.heading = 3.14159265358979 / 2;
    positionBufferToFill->push_back(u);
    gf_swapPositionBuffers();
    sim->sendFrame(); // sends the freezes queued on recognition and the new pose
    // Latitude 0.02 differs from the 0.01 of the creation, so the starting position cannot satisfy
    // the wait.
    ASSERT_TRUE(sim->waitUntil([id](const standin::Simulator& s) {
        auto o = s.aiObject(id);
        return o && o->events.count("FREEZE_ATTITUDE_SET") && o->latitude == 0.02;
    }));
    EXPECT_NEAR(sim->aiObject(id)->heading, 90.0, 1e-6);
    sim->sendFrame();
    ASSERT_TRUE(sim->waitUntil([](const standin::Simulator& s) { return !s.stateLog().empty(); }));
    EXPECT_NE(sim->stateLog().back().find("FREEZE_LATITUDE_LONGITUDE_SET=1"), std::string::npos);

    gf_queueRemoveAircraft(id);
    sim->sendFrame();
    ASSERT_TRUE(waitFor([] {
        std::lock_guard lock(simResultsMutex);
        return simResults.size() == 2;
    }));
    // Held to the end of the body and released before TearDown joins the link thread.
    std::lock_guard lock(simResultsMutex);
    EXPECT_EQ(simResults[1].kind, SimResultKind::Removed);
    EXPECT_EQ(simResults[1].objectId, id);
}

} // namespace
} // namespace apv::test
