// Frames over the local socket: writing many at once, reading what has arrived.
#include "simconnect/wire.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace apv::wire {

namespace {

// 1: ready, 0: time ran out, -1: poll failed.
int lf_poll(int fd, short events, int waitMs)
{
    pollfd pfd{fd, events, 0};
    int r;
    do {
        // A wait cut short by a signal starts over with the full waitMs.
        r = ::poll(&pfd, 1, waitMs);
    } while (r < 0 && errno == EINTR);
    // The returned events are not looked at, so a hangup or socket error also counts as ready and
    // shows in the send or recv that follows.
    return r > 0 ? 1 : r;
}

} // namespace

std::string_view gf_functionName(Function f)
{
    switch (f) {
    case Function::Open: return "Open";
    case Function::Close: return "Close";
    case Function::AddToDataDefinition: return "AddToDataDefinition";
    case Function::ClearDataDefinition: return "ClearDataDefinition";
    case Function::MapClientEventToSimEvent: return "MapClientEventToSimEvent";
    case Function::AddClientEventToNotificationGroup: return "AddClientEventToNotificationGroup";
    case Function::SetNotificationGroupPriority: return "SetNotificationGroupPriority";
    case Function::SubscribeToSystemEvent: return "SubscribeToSystemEvent";
    case Function::UnsubscribeFromSystemEvent: return "UnsubscribeFromSystemEvent";
    case Function::SetDataOnSimObject: return "SetDataOnSimObject";
    case Function::TransmitClientEvent: return "TransmitClientEvent";
    case Function::RequestDataOnSimObject: return "RequestDataOnSimObject";
    case Function::RequestDataOnSimObjectType: return "RequestDataOnSimObjectType";
    case Function::AICreateNonATCAircraft: return "AICreateNonATCAircraft";
    case Function::AIReleaseControl: return "AIReleaseControl";
    case Function::AIRemoveObject: return "AIRemoveObject";
    case Function::AISetAircraftFlightPlan: return "AISetAircraftFlightPlan";
    }
    // Reached by a number that matches no enumerator, which a cast can put into a Function.
    return "Unknown";
}

// At least doubles, so many small appends cause few reallocations; a large n wins over doubling:
// size 100, used 90, n 500 gives 590. The bytes may move, so pointers into the buffer do not
// outlive this call.
void FrameBuffer::grow(std::size_t n) { bytes_.resize(std::max(bytes_.size() * 2, used_ + n)); }

void FrameBuffer::dropFront(std::size_t n)
{
    n = std::min(n, used_);
    // The ranges can overlap: with 10 bytes used and n 3, the 7 left move from offset 3 to 0.
    std::memmove(bytes_.data(), bytes_.data() + n, used_ - n);
    used_ -= n;
}

// Returns how many bytes the socket took, possibly 0 or fewer than given; the caller keeps the
// rest. A failure gives -1 even if earlier rounds sent something.
long gf_writeAvailable(int fd, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        // Without MSG_NOSIGNAL a peer that has gone would raise SIGPIPE, which by default ends the
        // process, instead of returning an error.
        const ssize_t put = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put >= 0) {
            written += static_cast<std::size_t>(put);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        return -1;
    }
    return static_cast<long>(written);
}

// waitMs limits each wait for room, not the whole write. After false, part of the bytes may
// already be sent.
bool gf_writeAll(int fd, std::string_view bytes, int waitMs)
{
    while (!bytes.empty()) {
        const ssize_t put = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || lf_poll(fd, POLLOUT, waitMs) <= 0)
            return false;
    }
    return true;
}

// False means the peer closed or the read failed, yet bytes that came before that are already
// appended to in.
bool gf_readAvailable(int fd, std::string& in)
{
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got == 0)
            return false;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        // On to EAGAIN, so a peer that closed after its last bytes shows in the same read.
        in.append(chunk, static_cast<std::size_t>(got));
    }
}

// Only a timeout gives false; a failed poll gives true, leaving the error to the next read.
bool gf_waitReadable(int fd, int waitMs) { return lf_poll(fd, POLLIN, waitMs) != 0; }

// The body returned points into the caller's bytes, and rest stays untouched until a whole frame
// is there.
std::optional<std::string_view> gf_takeFrame(std::string_view& rest)
{
    std::uint32_t length = 0;
    if (rest.size() < sizeof length)
        return std::nullopt;
    std::memcpy(&length, rest.data(), sizeof length);
    if (length < 4 || length > maxFrameBytes)
        throw WireError("frame length out of bounds");
    // The length excludes its own 4 bytes: a length of 8 needs 12, so with 10 there, 6 < 8 waits
    // for more.
    if (rest.size() - sizeof length < length)
        return std::nullopt;
    const std::string_view body = rest.substr(sizeof length, length);
    rest.remove_prefix(sizeof length + length);
    return body;
}

std::filesystem::path gf_simConnectSocketPath()
{
    // A variable set to an empty string counts as unset.
    if (const char* set = std::getenv("APVA_SIMCONNECT_SOCKET"); set && *set)
        return set;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::filesystem::path(runtime) / "apva-simconnect.sock";
    return std::filesystem::temp_directory_path() / "apva-simconnect.sock";
}

} // namespace apv::wire
