// Our SimConnect layer against the simulator stand-in: the open, the replies,
// the data blocks in the layouts the link reads, and a peer that goes away.
#include "simconnect/simconnect.h"
#include "simulator/simulator.h"
#include "support/temp_dir.h"

#include "simconnect/wire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace apv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One message kept beyond its dispatch pass. The bytes are copied because the layer's buffer is
// used again for later messages.
struct Received {
    std::uint32_t id;
    std::vector<char> bytes;
};

// The dispatch callback of most tests; the context must point to a vector of Received. It copies
// just the stated size, so zeros padded on behind a short message are not kept.
void lf_collect(SimConnectRecv* data, std::uint32_t size, void* context)
{
    auto* all = static_cast<std::vector<Received>*>(context);
    const char* p = reinterpret_cast<const char*>(data);
    all->push_back({data->id, std::vector<char>(p, p + size)});
}

class Client : public ::testing::Test {
protected:
    // The path is set before any open, for the tests without a simulator too, so that they look at
    // an empty place in the temporary folder and not at a socket from the environment.
    void SetUp() override { ::setenv("APVA_SIMCONNECT_SOCKET", (dir / "sim.sock").c_str(), 1); }
    void TearDown() override
    {
        // The handle is null where a test never opened one or keeps its own. The members are
        // destroyed after TearDown, so the simulator is still there to answer the close.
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
        // Looks among the messages already collected before it dispatches again. Messages with
        // other ids stay in the list, so a later call can still find them. With a sleep of 1 ms
        // per pass it gives up after 5 seconds or a little more.
        for (int pass = 0; pass < 5000; ++pass) {
            for (auto& r : got)
                if (r.id == id) {
                    // The copy is needed because r refers into the vector that the next line
                    // erases from.
                    Received found = r;
                    got.erase(got.begin() + (&r - got.data()));
                    return found;
                }
            SimConnect_CallDispatch(handle, lf_collect, &got);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "no message " << id;
        // The failure above does not stop the test, so the caller goes on with an empty message.
        return {};
    }

    // Declared first and so destroyed last: the folder with the socket outlives the simulator.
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
    // Only the first open is refused, so the second one on the same simulator succeeds. The test
    // does not use start(), which asserts that its open works.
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
    // The size is checked first, as the copy below reads a whole record from the bytes. The copy
    // also avoids reading a struct in place from a char buffer.
    ASSERT_GE(r.bytes.size(), sizeof open);
    std::memcpy(&open, r.bytes.data(), sizeof open);
    EXPECT_STREQ(open.applicationName, "SunRise");
    EXPECT_EQ(open.applicationVersionMajor, 12u);
    EXPECT_EQ(open.applicationBuildMinor, 7u);
}

TEST_F(Client, ARefusedCallReturnsAtOnceAndComesBackAsAnExceptionWithItsSendId)
{
    start();
    // Drops what the open has left in the trace, so that the comparison at the end sees only the
    // two calls of this test.
    sim->clearTrace();
    sim->failCalls("TransmitClientEvent", 1);
    // The result says only that the call was sent. The refusal arrives later as an exception
    // message, which carries the send id and nothing of the call's arguments here.
    EXPECT_EQ(SimConnect_TransmitClientEvent(handle, 100, 207, 1, 301, 0), simConnectOk);
    std::uint32_t refused = 0;
    // The id has to be fetched right after the call, because the next call replaces it.
    ASSERT_EQ(SimConnect_GetLastSentPacketID(handle, &refused), simConnectOk);
    EXPECT_EQ(SimConnect_MapClientEventToSimEvent(handle, 207, "NAV_LIGHTS_SET"), simConnectOk);
    std::uint32_t after = 0;
    ASSERT_EQ(SimConnect_GetLastSentPacketID(handle, &after), simConnectOk);
    EXPECT_EQ(after, refused + 1); // the running number
    const Received r = next(simConnectRecvException);
    SimConnectRecvExceptionMsg e;
    std::memcpy(&e, r.bytes.data(), sizeof e);
    EXPECT_EQ(e.exception, simConnectExceptionError);
    EXPECT_EQ(e.sendId, refused);
    EXPECT_THAT(sim->trace(), ElementsAre(HasSubstr("-> fail"), "MapClientEventToSimEvent 207 \"NAV_LIGHTS_SET\""));
}

TEST_F(Client, HeldCallsStayInTheBufferUntilTheFlushWritesThemInOrder)
{
    start();
    sim->clearTrace();
    gf_holdSimConnectCalls(handle);
    EXPECT_EQ(SimConnect_TransmitClientEvent(handle, 100, 207, 1, 301, 0), simConnectOk);
    EXPECT_EQ(SimConnect_AIReleaseControl(handle, 100, 103), simConnectOk);
    EXPECT_EQ(SimConnect_AIRemoveObject(handle, 101, 105), simConnectOk);
    EXPECT_THAT(sim->trace(), IsEmpty());
    EXPECT_EQ(gf_flushSimConnectCalls(handle), simConnectOk);
    EXPECT_THAT(sim->trace(), ElementsAre("TransmitClientEvent 100 207 1 301 0", "AIReleaseControl 100 103",
                                          "AIRemoveObject 101 105"));
    // The hold has ended: the next call goes out as it is made.
    SimConnect_AIRemoveObject(handle, 102, 105);
    EXPECT_EQ(sim->countCalls("AIRemoveObject"), 2u);
}

TEST_F(Client, AFullBufferIsWrittenWhileTheHoldLasts)
{
    start();
    sim->clearTrace();
    gf_holdSimConnectCalls(handle);
    // Eight doubles are 64 bytes of data per call.
    const double pose[8] = {};
    constexpr std::size_t calls = 4000; // about 400 KB of frames
    for (std::size_t i = 0; i < calls; ++i)
        ASSERT_EQ(SimConnect_SetDataOnSimObject(handle, 402, 100, 0, 0, sizeof pose, pose), simConnectOk);
    const std::size_t arrived = sim->countCalls("SetDataOnSimObject");
    // Some calls have arrived although nothing was flushed, and some are still held. Both bounds
    // matter: 0 would mean that the buffer grows without limit, and all 4000 that nothing was
    // held.
    EXPECT_GT(arrived, 0u);
    EXPECT_LT(arrived, calls);
    gf_flushSimConnectCalls(handle);
    // What the socket did not take at once goes with the dispatch passes.
    for (int pass = 0; pass < 5000 && sim->countCalls("SetDataOnSimObject") < calls; ++pass) {
        SimConnect_CallDispatch(handle, lf_collect, &got);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sim->countCalls("SetDataOnSimObject"), calls);
}

TEST_F(Client, ADispatchPassWritesWhatIsHeldAndEndsTheHold)
{
    start();
    sim->clearTrace();
    gf_holdSimConnectCalls(handle);
    SimConnect_AIRemoveObject(handle, 101, 105);
    EXPECT_EQ(SimConnect_CallDispatch(handle, lf_collect, &got), simConnectOk);
    EXPECT_EQ(sim->countCalls("AIRemoveObject"), 1u);
    // If the hold were still on, this call would stay in the buffer and the count at 1.
    SimConnect_AIRemoveObject(handle, 102, 105);
    EXPECT_EQ(sim->countCalls("AIRemoveObject"), 2u);
}

TEST_F(Client, HeldCreationsThatFailAreNamedByTheirOwnSendIds)
{
    standin::SimulatorConfig c;
    // Only this title is installed, so the first and the third creation below fail.
    c.liveryTitles = {"Airbus A320 Lufthansa"};
    start(c);
    const SimConnectInitPosition p{50, 8, 500, 0, 0, 90, 1, 0};
    std::vector<std::uint32_t> refused;
    gf_holdSimConnectCalls(handle);
    for (const char* title : {"Not Installed", "Airbus A320 Lufthansa", "Not Installed Either"}) {
        ASSERT_EQ(SimConnect_AICreateNonATCAircraft(handle, title, "DLH1", p, 104), simConnectOk);
        // Send ids are given when a call is made, not when it is written, so they can be read
        // while the calls are still held.
        std::uint32_t sendId = 0;
        ASSERT_EQ(SimConnect_GetLastSentPacketID(handle, &sendId), simConnectOk);
        // A search backwards from position 0 can only match at the start, so this asks whether the
        // title begins with "Not".
        if (std::string_view(title).rfind("Not", 0) == 0)
            refused.push_back(sendId);
        SimConnect_TransmitClientEvent(handle, 5000, 207, 1, 301, 0); // a call between, refused too
    }
    gf_flushSimConnectCalls(handle);
    std::vector<std::uint32_t> named;
    // Up to five exceptions come: two for the creations and three for the events between them. The
    // loop ends once both creations are named, and the filter on the exception code leaves the
    // events out.
    for (int i = 0; i < 6 && named.size() < 2; ++i) {
        const Received r = next(simConnectRecvException);
        SimConnectRecvExceptionMsg e;
        std::memcpy(&e, r.bytes.data(), sizeof e);
        if (e.exception == simConnectExceptionCreateObjectFailed)
            named.push_back(e.sendId);
    }
    // The comparison includes the order, so the exceptions must come in the order of the calls.
    EXPECT_EQ(named, refused);
}

TEST_F(Client, DataBlocksFollowTheDefinitionsLayout)
{
    standin::SimulatorConfig c;
    c.scenario = standin::gf_parseScenario("zulu=2024-03-01T00:00:00\ntitle=Cessna 172\n"
                                           "at 0 lat=50.5 lon=8.25 alt=1200 agl=200 gs=90 on_ground=0 lights=5\n");
    start(c);
    // The values lie in the block in the order they are added here: eight doubles, then four
    // 64-bit integers, 12 times 8 or 96 bytes in all. The unit "degree" is passed for the altitude
    // and the speed too, and they still come back with the scenario's numbers.
    for (const char* v : {"Plane Latitude", "Plane Longitude", "Plane Pitch degrees", "Plane Bank degrees",
                          "Plane Heading degrees true", "Plane Altitude", "Plane Alt Above Ground", "Ground Velocity"})
        SimConnect_AddToDataDefinition(handle, 403, v, "degree", simConnectTypeFloat64, 0, simConnectUnusedId);
    for (const char* v : {"ZULU TIME", "ZULU DAY OF YEAR", "ZULU YEAR", "LIGHT STATES"})
        SimConnect_AddToDataDefinition(handle, 403, v, "Number", simConnectTypeInt64, 0, simConnectUnusedId);
    SimConnect_AddToDataDefinition(handle, 407, "TITLE", nullptr, simConnectTypeStringV, 0, simConnectUnusedId);
    // Object 0 is the user's own aircraft in SimConnect.
    ASSERT_EQ(SimConnect_RequestDataOnSimObject(handle, 109, 403, 0, simConnectPeriodOnce, 0, 0, 0, 0), simConnectOk);
    const Received r = next(simConnectRecvSimObjectData);
    // The message struct ends in a 4-byte member that marks where the data begins. The block
    // therefore starts 4 bytes before the end of the struct, not behind it.
    constexpr std::size_t head = sizeof(SimConnectRecvSimObjectDataMsg) - 4;
    ASSERT_EQ(r.bytes.size(), head + 96);
    double d[8];
    std::int64_t n[4];
    std::memcpy(d, r.bytes.data() + head, sizeof d);
    // The integers follow the eight doubles, so they start 64 bytes into the block.
    std::memcpy(n, r.bytes.data() + head + 64, sizeof n);
    EXPECT_DOUBLE_EQ(d[0], 50.5);
    EXPECT_DOUBLE_EQ(d[6], 200);
    EXPECT_DOUBLE_EQ(d[7], 90);
    EXPECT_EQ(n[0], 0);
    // 31 days of January, 29 of February and 1 make 61; the count starts at 1.
    EXPECT_EQ(n[1], 61); // 1 March of a leap year
    EXPECT_EQ(n[2], 2024);
    EXPECT_EQ(n[3], 5);
    SimConnect_RequestDataOnSimObject(handle, 106, 407, 0, simConnectPeriodOnce, 0, 0, 0, 0);
    // The first answer was taken out of the list above, so this finds the one for the title. The
    // comparison below reads up to a zero byte, so the text in the block has to end with one.
    const Received title = next(simConnectRecvSimObjectData);
    EXPECT_STREQ(title.bytes.data() + head, "Cessna 172");
}

TEST_F(Client, ExceptionNamesTheSendIdOfTheFailedCreation)
{
    start();
    SimConnectInitPosition p{50, 8, 500, 0, 0, 90, 1, 0};
    // An unknown title does not fail the call itself; the message awaited below is the only sign
    // of it.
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
    // The loss is not noticed at a fixed moment, so the passes go on until one of them fails, for
    // 2000 at most.
    for (int pass = 0; pass < 2000 && result == simConnectOk; ++pass) {
        result = SimConnect_CallDispatch(handle, lf_collect, &got);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(result, simConnectOk);
    EXPECT_NE(SimConnect_ClearDataDefinition(handle, 402), simConnectOk);
    std::uint32_t sendId;
    // Even this query, which asks only for a number, fails once the connection is lost.
    EXPECT_NE(SimConnect_GetLastSentPacketID(handle, &sendId), simConnectOk);
}

// A short message is handed on padded with zeros to the record of its kind,
// so a handler that reads the record's last field stays inside the message.
struct PaddingCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* label;
    std::uint32_t id;
    // The number of bytes a handler of this kind may read, whatever size the message had.
    std::size_t record;
};
// GoogleTest finds this by the argument's namespace and prints the label; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const PaddingCase& c, std::ostream* os) { *os << c.label; }

class Padding : public Client, public ::testing::WithParamInterface<PaddingCase> {};

struct Seen {
    std::size_t want = 0; // bytes of the record to look at
    // Zero means that no message has been taken yet; the dispatch loop runs on it.
    std::uint32_t id = 0;
    std::uint32_t size = 0;
    std::vector<unsigned char> record;
};

TEST_P(Padding, ShortMessageReadsZerosUpToItsRecordsEnd)
{
    const PaddingCase& c = GetParam();
    start();
    // Defines a block of 96 bytes: the largest a data answer is read as.
    for (int i = 0; i < 12; ++i)
        SimConnect_AddToDataDefinition(handle, 403, "Plane Latitude", "degree", simConnectTypeFloat64, 0,
                                       simConnectUnusedId);
    // A long message first, so that the pass's buffer has held other bytes.
    std::string longer(512, '\xFF');
    // Size 512 and id 99, an id the collector below skips. The bytes behind this header stay 0xFF,
    // so anything left over in the buffer would show up as 255 where a zero is expected.
    const SimConnectRecv head{512, 1, 99};
    std::memcpy(longer.data(), &head, sizeof head);
    sim->sendRaw(longer);
    // A message that is nothing but its header, with its own size stated correctly.
    const SimConnectRecv shortOne{sizeof(SimConnectRecv), 1, c.id};
    sim->sendRaw(std::string(reinterpret_cast<const char*>(&shortOne), sizeof shortOne));
    Seen seen;
    seen.want = c.record;
    // The lambda captures nothing, so it converts to the plain function pointer the dispatch
    // takes; its state travels through the context.
    auto collect = [](SimConnectRecv* data, std::uint32_t size, void* context) {
        auto* s = static_cast<Seen*>(context);
        if (data->id == 99)
            return;
        s->id = data->id;
        s->size = size;
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        // Reads beyond the stated size on purpose: that these bytes exist and are zero is the
        // promise under test.
        s->record.assign(p, p + s->want);
    };
    for (int pass = 0; pass < 5000 && seen.id == 0; ++pass) {
        SimConnect_CallDispatch(handle, collect, &seen);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(seen.id, c.id);
    // The handler is told the real size, without the padding.
    EXPECT_EQ(seen.size, sizeof(SimConnectRecv));
    ASSERT_EQ(seen.record.size(), c.record);
    for (std::size_t at = sizeof(SimConnectRecv); at < c.record; ++at)
        ASSERT_EQ(seen.record[at], 0) << "byte " << at;
}

// A data answer has no fixed length, so its record is the header without the 4-byte data member
// plus the 96 bytes defined in the test. The other kinds take the size of their struct.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Padding,
    ::testing::Values(PaddingCase{"Exception", simConnectRecvException, sizeof(SimConnectRecvExceptionMsg)},
                      PaddingCase{"Open", simConnectRecvOpen, sizeof(SimConnectRecvOpenMsg)},
                      PaddingCase{"Event", simConnectRecvEvent, sizeof(SimConnectRecvEventMsg)},
                      PaddingCase{"FileName", simConnectRecvEventFilename, sizeof(SimConnectRecvEventFilenameMsg)},
                      PaddingCase{"Frame", simConnectRecvEventFrame, sizeof(SimConnectRecvEventFrameMsg)},
                      PaddingCase{"DataAnswer", simConnectRecvSimObjectData,
                                  sizeof(SimConnectRecvSimObjectDataMsg) - 4 + 96}),
    [](const auto& info) { return std::string(info.param.label); });

// A socket listening at the path, for peers that play the simulator badly.
int lf_listen(const std::filesystem::path& path)
{
    ::setenv("APVA_SIMCONNECT_SOCKET", path.c_str(), 1);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and the copy stops one byte short of the field, so the path always
    // ends in a zero byte.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // From listen on, the kernel queues connections, so a client can connect before anyone
    // accepts, or without anyone ever doing so.
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 1) != 0)
        throw std::runtime_error("cannot listen on " + path.string());
    // The descriptor belongs to the caller, who has to close it.
    return server;
}

// A simulator that takes the connection, answers its open, and then neither
// reads nor says anything more.
class MuteSimulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener = lf_listen(dir / "mute.sock");
        // The open waits for its reply, so the accept and the answer must come from another
        // thread.
        answerer = std::thread([this] {
            client = ::accept(listener, nullptr, nullptr);
            wire::Writer w(wire::FrameKind::Reply);
            w.i32(simConnectOk);
            wire::gf_writeAll(client, w.frame(), -1);
        });
        // Short, so that the tests which wait for an answer in vain end soon.
        simConnectReplyWaitMs = 200;
        ASSERT_EQ(SimConnect_Open(&handle, "APVA", nullptr, 0, nullptr, 0), simConnectOk);
    }
    void TearDown() override
    {
        // The thread writes client, so it has to be joined before that is read and closed. The
        // connection handle is not closed here; the tests do that themselves.
        answerer.join();
        ::close(client);
        ::close(listener);
    }

    TempDir dir;
    int listener = -1;
    int client = -1;
    std::thread answerer;
    SimConnectHandle handle = nullptr;
};

TEST_F(MuteSimulator, CallsDoNotWaitForItButOnceItReadsNothingItCountsAsGone)
{
    const double pose[8] = {};
    // This succeeds although nobody reads: the result does not depend on the peer taking the call.
    EXPECT_EQ(SimConnect_SetDataOnSimObject(handle, 402, 100, 0, 0, sizeof pose, pose), simConnectOk);
    // Once the socket is full, a write waits for room no longer than the wait.
    int made = 1;
    while (made < 1000000 && SimConnect_SetDataOnSimObject(handle, 402, 100, 0, 0, sizeof pose, pose) == simConnectOk)
        ++made;
    // The million is only a stop for the loop; a call must have failed before it.
    EXPECT_LT(made, 1000000);
    std::uint32_t sendId;
    // The failed write has ended the connection for good, so the query and the dispatch fail as
    // well.
    EXPECT_NE(SimConnect_GetLastSentPacketID(handle, &sendId), simConnectOk);
    EXPECT_NE(SimConnect_CallDispatch(handle, [](SimConnectRecv*, std::uint32_t, void*) {}, nullptr), simConnectOk);
    SimConnect_Close(handle);
}

// A simulator that stops reading must not hold up the thread that calls: the
// engine's tick makes its requests beside the link's frame drain.
TEST_F(MuteSimulator, NoCallNorFlushWaitsForASimulatorThatStopsReading)
{
    const int wait = simConnectReplyWaitMs.load();
    simConnectReplyWaitMs = 3600 * 1000; // a call that waited for room would hang the test
    // The calls run on a thread of their own, so the test can notice when they hang.
    auto calls = std::async(std::launch::async, [this] {
        const double pose[8] = {};
        // Some MB: far more than the socket takes.
        for (int i = 0; i < 30000; ++i)
            if (SimConnect_SetDataOnSimObject(handle, 402, 100, 0, 0, sizeof pose, pose) != simConnectOk)
                return false;
        gf_holdSimConnectCalls(handle);
        for (int i = 0; i < 30000; ++i)
            SimConnect_SetDataOnSimObject(handle, 402, 100, 0, 0, sizeof pose, pose);
        // Both succeed with data still unsent: a full socket alone is not an error.
        return gf_flushSimConnectCalls(handle) == simConnectOk &&
               SimConnect_CallDispatch(handle, [](SimConnectRecv*, std::uint32_t, void*) {}, nullptr) == simConnectOk;
    });
    const bool returned = calls.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    // Put back before the assertions, which may leave the test, and before the close at the end,
    // which would otherwise wait up to an hour for its answer.
    simConnectReplyWaitMs = wait;
    // The future of std::async waits in its destructor for the thread to end. Without the shutdown
    // a hanging call would therefore block the test even after the failed assertion.
    if (!returned)
        ::shutdown(client, SHUT_RDWR); // frees the waiting call, so the test can end
    ASSERT_TRUE(returned) << "a call waits on the socket";
    EXPECT_TRUE(calls.get()) << "not read for a moment is not gone";
    SimConnect_Close(handle);
}

// The close waits for a reply too, for the 200 ms set in SetUp, and then reports the failure.
TEST_F(MuteSimulator, ACloseThatIsNeverAnsweredFails) { EXPECT_NE(SimConnect_Close(handle), simConnectOk); }

TEST(SilentSimulator, AnOpenThatIsNeverAnsweredFails)
{
    TempDir dir;
    // Takes the connection and then says nothing.
    const int server = lf_listen(dir / "silent.sock");
    // Nobody accepts here; the connection stays in the kernel's queue, so the connect succeeds and
    // only the reply is missing.
    simConnectReplyWaitMs = 200;
    SimConnectHandle handle = nullptr;
    EXPECT_NE(SimConnect_Open(&handle, "APVA", nullptr, 0, nullptr, 0), simConnectOk);
    // A failed open leaves the handle null, so there is nothing to close.
    EXPECT_EQ(handle, nullptr);
    ::close(server);
}

} // namespace
} // namespace apv::test
