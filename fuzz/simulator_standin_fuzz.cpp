// Feeds bytes to the simulator stand-in as what a client writes: the calls
// taken off the socket in whatever pieces, each handled and traced, the
// client forgotten once it closes.
#include "fuzz_support.h"

#include "simconnect/wire.h"
#include "simulator/simulator.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>

using namespace apv;

namespace {
std::unique_ptr<standin::Simulator> simulator;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    standin::SimulatorConfig config;
    config.socketPath = fuzz::gf_workFolder() / "sim.sock";
    config.liveryTitles = {"Airbus A320 Lufthansa", "Boeing 737-800 KLM"};
    simulator = std::make_unique<standin::Simulator>(std::move(config));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, simulator->socketPath().c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        __builtin_trap();
    if (!simulator->waitUntil([](const standin::Simulator& s) { return s.clientConnected(); },
                              std::chrono::seconds(5)))
        __builtin_trap();
    wire::gf_writeAll(fd, std::string_view(reinterpret_cast<const char*>(data), size), 2000);
    // What the stand-in answers is read and dropped, so it never waits on us.
    std::string answers;
    ::shutdown(fd, SHUT_WR);
    while (wire::gf_waitReadable(fd, 2000) && wire::gf_readAvailable(fd, answers))
        answers.clear();
    ::close(fd);
    // A stand-in that cannot take the next client hangs here: the time-out shows it.
    while (!simulator->waitUntil([](const standin::Simulator& s) { return !s.clientConnected(); },
                                 std::chrono::seconds(5))) {
    }
    simulator->clearTrace();
    return 0;
}
