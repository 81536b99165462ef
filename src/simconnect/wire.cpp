#include "simconnect/wire.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace apv::wire {

namespace {

// false: peer closed or a hard error.
bool lf_readAll(int fd, char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t got = ::recv(fd, p, n, 0);
        if (got == 0)
            return false;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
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
    return "Unknown";
}

bool gf_sendFrame(int fd, const std::string& frame)
{
    const char* p = frame.data();
    std::size_t n = frame.size();
    while (n > 0) {
        const ssize_t put = ::send(fd, p, n, MSG_NOSIGNAL);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

std::optional<std::string> gf_readFrame(int fd, int waitMs)
{
    if (waitMs >= 0) {
        pollfd pfd{fd, POLLIN, 0};
        int r;
        do {
            r = ::poll(&pfd, 1, waitMs);
        } while (r < 0 && errno == EINTR);
        if (r < 0)
            return std::nullopt;
        if (r == 0)
            return std::string();
    }
    std::uint32_t length = 0;
    if (!lf_readAll(fd, reinterpret_cast<char*>(&length), sizeof length))
        return std::nullopt;
    if (length < 4 || length > maxFrameBytes)
        return std::nullopt;
    std::string body(length, '\0');
    if (!lf_readAll(fd, body.data(), length))
        return std::nullopt;
    return body;
}

std::filesystem::path gf_simConnectSocketPath()
{
    if (const char* set = std::getenv("APVA_SIMCONNECT_SOCKET"); set && *set)
        return set;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::filesystem::path(runtime) / "apva-simconnect.sock";
    return std::filesystem::temp_directory_path() / "apva-simconnect.sock";
}

} // namespace apv::wire
