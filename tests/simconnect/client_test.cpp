// Our SimConnect layer against the simulator stand-in: the open, the replies,
// the data blocks in the layouts the link reads, and a peer that goes away.
#include "simconnect/simconnect.h"
#include "simulator/simulator.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include <memory>
#include <vector>

namespace apv::test {
namespace {

struct Received {
    std::uint32_t id;
    std::vector<char> bytes;
};

void lf_collect(SimConnectRecv* data, std::uint32_t size, void* context)
{
    auto* all = static_cast<std::vector<Received>*>(context);
    const char* p = reinterpret_cast<const char*>(data);
    all->push_back({data->id, std::vector<char>(p, p + size)});
}

class Client : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("APVA_SIMCONNECT_SOCKET", (dir / "sim.sock").c_str(), 1); }
    void TearDown() override
    {
        if (handle)
            SimConnect_Close(handle);
    }
    void start(standin::SimulatorConfig c = {})
    {
        c.socketPath = dir / "sim.sock";
        c.flightRunning = false;
        sim = std::make_unique<standin::Simulator>(c);
        ASSERT_EQ(SimConnect_Open(&handle, "APVA", nullptr, 0, nullptr, 0), simConnectOk);
    }
    // Dispatches until a message of the id arrives.
    Received next(std::uint32_t id)
    {
        for (int pass = 0; pass < 5000; ++pass) {
            for (auto& r : got)
                if (r.id == id) {
                    Received found = r;
                    got.erase(got.begin() + (&r - got.data()));
                    return found;
                }
            SimConnect_CallDispatch(handle, lf_collect, &got);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "no message " << id;
        return {};
    }

    TempDir dir{false};
    std::unique_ptr<standin::Simulator> sim;
    SimConnectHandle handle = nullptr;
    std::vector<Received> got;
};

TEST_F(Client, OpenFailsWhileNoSimulatorListens)
{
    SimConnectHandle h = nullptr;
    EXPECT_NE(SimConnect_Open(&h, "APVA", nullptr, 0, nullptr, 0), simConnectOk);
    EXPECT_EQ(h, nullptr);
}

TEST_F(Client, OpenRefusedByTheSimulatorFails)
{
    standin::SimulatorConfig c;
    c.socketPath = dir / "sim.sock";
    sim = std::make_unique<standin::Simulator>(c);
    sim->failCalls("Open", 1);
    SimConnectHandle h = nullptr;
    EXPECT_NE(SimConnect_Open(&h, "APVA", nullptr, 0, nullptr, 0), simConnectOk);
    EXPECT_EQ(SimConnect_Open(&h, "APVA", nullptr, 0, nullptr, 0), simConnectOk);
    SimConnect_Close(h);
}

TEST_F(Client, OpenMessageCarriesNameAndVersion)
{
    standin::SimulatorConfig c;
    c.applicationName = "SunRise";
    c.versionMajor = 12;
    c.buildMinor = 7;
    start(c);
    const Received r = next(simConnectRecvOpen);
    SimConnectRecvOpenMsg open;
    ASSERT_GE(r.bytes.size(), sizeof open);
    std::memcpy(&open, r.bytes.data(), sizeof open);
    EXPECT_STREQ(open.applicationName, "SunRise");
    EXPECT_EQ(open.applicationVersionMajor, 12u);
    EXPECT_EQ(open.applicationBuildMinor, 7u);
}

TEST_F(Client, InjectedFailureIsTheCallsResult)
{
    start();
    sim->failCalls("TransmitClientEvent", 1);
    EXPECT_NE(SimConnect_TransmitClientEvent(handle, 100, 207, 1, 301, 0), simConnectOk);
    EXPECT_EQ(SimConnect_MapClientEventToSimEvent(handle, 207, "NAV_LIGHTS_SET"), simConnectOk);
}

TEST_F(Client, DataBlocksFollowTheDefinitionsLayout)
{
    standin::SimulatorConfig c;
    c.scenario = standin::gf_parseScenario("zulu=2024-03-01T00:00:00\ntitle=Cessna 172\n"
                                           "at 0 lat=50.5 lon=8.25 alt=1200 agl=200 gs=90 on_ground=0 lights=5\n");
    start(c);
    for (const char* v : {"Plane Latitude", "Plane Longitude", "Plane Pitch degrees", "Plane Bank degrees",
                          "Plane Heading degrees true", "Plane Altitude", "Plane Alt Above Ground", "Ground Velocity"})
        SimConnect_AddToDataDefinition(handle, 403, v, "degree", simConnectTypeFloat64, 0, simConnectUnusedId);
    for (const char* v : {"ZULU TIME", "ZULU DAY OF YEAR", "ZULU YEAR", "LIGHT STATES"})
        SimConnect_AddToDataDefinition(handle, 403, v, "Number", simConnectTypeInt64, 0, simConnectUnusedId);
    SimConnect_AddToDataDefinition(handle, 407, "TITLE", nullptr, simConnectTypeStringV, 0, simConnectUnusedId);
    ASSERT_EQ(SimConnect_RequestDataOnSimObject(handle, 109, 403, 0, simConnectPeriodOnce, 0, 0, 0, 0), simConnectOk);
    const Received r = next(simConnectRecvSimObjectData);
    constexpr std::size_t head = sizeof(SimConnectRecvSimObjectDataMsg) - 4;
    ASSERT_EQ(r.bytes.size(), head + 96);
    double d[8];
    std::int64_t n[4];
    std::memcpy(d, r.bytes.data() + head, sizeof d);
    std::memcpy(n, r.bytes.data() + head + 64, sizeof n);
    EXPECT_DOUBLE_EQ(d[0], 50.5);
    EXPECT_DOUBLE_EQ(d[6], 200);
    EXPECT_DOUBLE_EQ(d[7], 90);
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(n[1], 61); // 1 March of a leap year
    EXPECT_EQ(n[2], 2024);
    EXPECT_EQ(n[3], 5);
    SimConnect_RequestDataOnSimObject(handle, 106, 407, 0, simConnectPeriodOnce, 0, 0, 0, 0);
    const Received title = next(simConnectRecvSimObjectData);
    EXPECT_STREQ(title.bytes.data() + head, "Cessna 172");
}

TEST_F(Client, ExceptionNamesTheSendIdOfTheFailedCreation)
{
    start();
    SimConnectInitPosition p{50, 8, 500, 0, 0, 90, 1, 0};
    ASSERT_EQ(SimConnect_AICreateNonATCAircraft(handle, "Not Installed", "DLH1", p, 104), simConnectOk);
    std::uint32_t sendId = 0;
    ASSERT_EQ(SimConnect_GetLastSentPacketID(handle, &sendId), simConnectOk);
    const Received r = next(simConnectRecvException);
    SimConnectRecvExceptionMsg e;
    std::memcpy(&e, r.bytes.data(), sizeof e);
    EXPECT_EQ(e.exception, simConnectExceptionCreateObjectFailed);
    EXPECT_EQ(e.sendId, sendId);
}

TEST_F(Client, APeerThatGoesAwayFailsTheDispatchAndEveryCall)
{
    start();
    sim->dropConnection();
    HRESULT result = simConnectOk;
    for (int pass = 0; pass < 2000 && result == simConnectOk; ++pass) {
        result = SimConnect_CallDispatch(handle, lf_collect, &got);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(result, simConnectOk);
    EXPECT_NE(SimConnect_ClearDataDefinition(handle, 402), simConnectOk);
    std::uint32_t sendId;
    EXPECT_NE(SimConnect_GetLastSentPacketID(handle, &sendId), simConnectOk);
}

TEST(SilentSimulator, AnOpenThatIsNeverAnsweredFails)
{
    TempDir dir;
    const auto path = dir / "silent.sock";
    ::setenv("APVA_SIMCONNECT_SOCKET", path.c_str(), 1);
    // Takes the connection and then says nothing.
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    simConnectReplyWaitMs = 200;
    SimConnectHandle handle = nullptr;
    EXPECT_NE(SimConnect_Open(&handle, "APVA", nullptr, 0, nullptr, 0), simConnectOk);
    EXPECT_EQ(handle, nullptr);
    ::close(server);
}

} // namespace
} // namespace apv::test
