// Feeds bytes to our SimConnect layer as what the simulator sends after it
// accepted the open: the frames taken off the socket in whatever pieces,
// the messages padded to their records, and each handed to the link's
// dispatch with the link's data definitions in place.
#include "fuzz_support.h"

#include "simconnect/simconnect.h"
#include "simconnect/wire.h"
#include "simlink/ai_objects.h"
#include "simlink/link_internal.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

using namespace apv;

namespace {

int listening = -1;

void lf_noExit(ExitReason, int) {}

// The simulator's side: the open answered, the input sent after it, then
// everything the client writes read and dropped until it closes.
void lf_serve(std::string_view input)
{
    const int fd = ::accept(listening, nullptr, nullptr);
    if (fd < 0)
        return;
    wire::Writer reply(wire::FrameKind::Reply);
    reply.i32(simConnectOk);
    std::string out(reply.frame());
    out.append(input);
    std::string in;
    // The open call comes first; the answer follows it, as the simulator's does.
    while (wire::gf_readAvailable(fd, in) && in.size() < 8 && wire::gf_waitReadable(fd, 1000)) {
    }
    wire::gf_writeAll(fd, out, 2000);
    ::shutdown(fd, SHUT_WR);
    for (;;) {
        in.clear();
        if (!wire::gf_waitReadable(fd, 2000) || !wire::gf_readAvailable(fd, in))
            break;
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path socket = fuzz::gf_workFolder() / "sim.sock";
    ::setenv("APVA_SIMCONNECT_SOCKET", socket.c_str(), 1);
    simLinkExit = lf_noExit;
    simConnectReplyWaitMs = 2000;
    listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listening, 4) != 0)
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::thread simulator(lf_serve, std::string_view(reinterpret_cast<const char*>(data), size));
    SimConnectHandle handle = nullptr;
    if (SimConnect_Open(&handle, "APVA", nullptr, 0, nullptr, 0) == simConnectOk) {
        simConnectHandle = handle;
        lf_defineSimConnectData();
        // Until the simulator's side has closed: each pass takes what came.
        try {
            for (int pass = 0; pass < 64; ++pass) {
                if (SimConnect_CallDispatch(handle, lf_simConnectDispatch, nullptr) != simConnectOk)
                    break;
                wire::gf_waitReadable(gf_simConnectSocket(handle), 100);
            }
        } catch (const std::exception&) {
            // The link's own errors (a simulator it does not know); its thread ends on them.
        }
        simConnectHandle = nullptr;
        SimConnect_Close(handle);
    }
    simulator.join();
    simQuitReceived = false;
    addedObjectIds.clear();
    std::lock_guard lock(simResultsMutex);
    simResults.clear();
    return 0;
}
