// The stand-in's side of the socket: it handles every whole call that has
// arrived, waits for the rest of a frame that came in part, and sends the
// answers to the calls it found in one go.
#include "simconnect/simconnect.h"
#include "simconnect/wire.h"
#include "simulator/simulator.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace apv::test {
namespace {

using namespace apv::wire;
using ::testing::ElementsAre;

class StandInSocket : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::SimulatorConfig c;
        c.socketPath = dir / "sim.sock";
        c.flightRunning = false;
        sim = std::make_unique<standin::Simulator>(c);
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zeroed and one byte is left out of the copy, so the path stays
        // null-terminated.
        std::strncpy(address.sun_path, c.socketPath.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_TRUE(sim->waitUntil([](const standin::Simulator& s) { return s.clientConnected(); }));
    }
    void TearDown() override
    {
        ::close(fd);
        sim.reset();
    }
    std::string openCall()
    {
        // A call frame holds the function number, then the send id, then the arguments. The id is
        // taken when the frame is built, not when it is written.
        Writer w(FrameKind::Call);
        w.u32(static_cast<std::uint32_t>(Function::Open)).u32(++sendId).text("APVA").u32(0);
        return std::string(w.frame());
    }
    std::string defineCall()
    {
        Writer w(FrameKind::Call);
        w.u32(static_cast<std::uint32_t>(Function::AddToDataDefinition)).u32(++sendId);
        // 409 is the id of the definition, and requestCall names it again. A request therefore
        // needs this call sent before it.
        w.u32(409).text("SIM ON GROUND").u32(1).text("Bool").u32(simConnectTypeInt64).f32(0).u32(simConnectUnusedId);
        return std::string(w.frame());
    }
    std::string requestCall(std::uint32_t request)
    {
        Writer w(FrameKind::Call);
        w.u32(static_cast<std::uint32_t>(Function::RequestDataOnSimObject)).u32(++sendId);
        // The request id comes first, then the definition. The period is once, so each request
        // brings a single data message.
        w.u32(request).u32(409).u32(simConnectUserObject).u32(simConnectPeriodOnce).u32(0).u32(0).u32(0).u32(0);
        return std::string(w.frame());
    }
    void write(const std::string& bytes) { ASSERT_TRUE(gf_writeAll(fd, bytes, 1000)); }
    // The kinds of the frames that have arrived by now, messages by their message id.
    std::vector<std::string> arrived()
    {
        // New bytes are added behind what the last call left in the buffer.
        gf_readAvailable(fd, in);
        std::vector<std::string> kinds;
        // A view into the buffer, so the buffer must not change until the loop is done.
        // gf_takeFrame moves the view past each whole frame.
        std::string_view rest(in);
        while (auto body = gf_takeFrame(rest)) {
            Reader r(*body);
            if (static_cast<FrameKind>(r.u32()) == FrameKind::Reply) {
                kinds.push_back("reply " + std::to_string(r.i32()));
            } else {
                r.u32(); // size
                r.u32(); // version
                kinds.push_back("message " + std::to_string(r.u32()));
            }
        }
        // Drops what was consumed; the start of an unfinished frame stays for the next call.
        in.erase(0, in.size() - rest.size());
        return kinds;
    }

    TempDir dir{false};
    std::unique_ptr<standin::Simulator> sim;
    int fd = -1;
    std::uint32_t sendId = 0;
    // Bytes received but not yet taken as frames.
    std::string in;
};

TEST_F(StandInSocket, HandlesTheWholeCallsAndWaitsForTheRestOfAFrame)
{
    const std::string define = defineCall();
    write(openCall() + define.substr(0, 10));
    EXPECT_THAT(sim->trace(), ElementsAre("Open \"APVA\" 0"));
    write(define.substr(10));
    // The definition appears once and complete, which shows that the first ten bytes were kept and
    // joined to the rest.
    EXPECT_THAT(sim->trace(), ElementsAre("Open \"APVA\" 0", "AddToDataDefinition 409 \"SIM ON GROUND\" \"Bool\" 2 0 4294967295"));
    EXPECT_TRUE(sim->clientConnected());
}

TEST_F(StandInSocket, AnswersOnlyWhatAnswersAndAllOfOneWriteTogether)
{
    write(openCall() + defineCall() + requestCall(108) + requestCall(109));
    // The trace counts calls handled, so it includes the definition, which gets no answer.
    ASSERT_EQ(sim->trace().size(), 4u);
    // The open is answered and announced; the definition gets no answer, each request its data.
    EXPECT_THAT(arrived(), ElementsAre("reply 0", "message 2", "message 8", "message 8"));
}

TEST_F(StandInSocket, ABrokenFrameEndsTheClient)
{
    std::string broken(8, '\0');
    // One byte over the limit. The length stands in the first four bytes of a frame, so the header
    // alone is enough to refuse it.
    const std::uint32_t tooLong = maxFrameBytes + 1;
    std::memcpy(broken.data(), &tooLong, sizeof tooLong);
    // The valid open before it shows that good calls do not keep the connection alive once a
    // broken frame follows.
    write(openCall() + broken);
    EXPECT_TRUE(sim->waitUntil([](const standin::Simulator& s) { return !s.clientConnected(); }));
}

} // namespace
} // namespace apv::test
