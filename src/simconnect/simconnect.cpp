#include "simconnect/simconnect.h"

#include <atomic>

#include "simconnect/wire.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace apv::wire;

std::atomic<int> simConnectReplyWaitMs{10000};

namespace {

struct Connection {
    int fd = -1;
    // One call or one read of the socket at a time: a call waits for its own reply.
    std::mutex io;
    std::deque<std::string> waiting; // messages read, not yet dispatched
    std::uint32_t nextSendId = 1;
    std::uint32_t lastSendId = 0;
    bool lost = false;
};

Connection* lf_connection(SimConnectHandle handle) { return static_cast<Connection*>(handle); }


// Reads one frame for a call waiting on its reply; messages read on the way are kept.
HRESULT lf_awaitReply(Connection& c)
{
    for (;;) {
        auto frame = gf_readFrame(c.fd, simConnectReplyWaitMs.load());
        if (!frame || frame->empty()) {
            c.lost = true;
            return simConnectFail;
        }
        Reader r(*frame);
        try {
            const auto kind = static_cast<FrameKind>(r.u32());
            if (kind == FrameKind::Reply)
                return r.i32();
            if (kind == FrameKind::Message)
                c.waiting.emplace_back(r.rest());
        } catch (const WireError&) {
            c.lost = true;
            return simConnectFail;
        }
    }
}

template <class Fill>
HRESULT lf_call(SimConnectHandle handle, Function f, Fill fill)
{
    Connection* c = lf_connection(handle);
    if (!c)
        return simConnectFail;
    std::lock_guard lock(c->io);
    if (c->lost)
        return simConnectFail;
    const std::uint32_t sendId = c->nextSendId++;
    c->lastSendId = sendId;
    Writer w(FrameKind::Call);
    w.u32(static_cast<std::uint32_t>(f)).u32(sendId);
    fill(w);
    if (!gf_sendFrame(c->fd, w.frame())) {
        c->lost = true;
        return simConnectFail;
    }
    return lf_awaitReply(*c);
}

const char* lf_orEmpty(const char* s) { return s ? s : ""; }

} // namespace

HRESULT SimConnect_Open(SimConnectHandle* handle, const char* name, void*, std::uint32_t, void*,
                        std::uint32_t configIndex)
{
    if (!handle)
        return simConnectFail;
    const std::string path = gf_simConnectSocketPath().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return simConnectFail;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return simConnectFail;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return simConnectFail;
    }
    auto* c = new Connection;
    c->fd = fd;
    const HRESULT result = lf_call(c, Function::Open, [&](Writer& w) { w.text(lf_orEmpty(name)).u32(configIndex); });
    if (result != simConnectOk) {
        ::close(fd);
        delete c;
        return result;
    }
    *handle = c;
    return simConnectOk;
}

HRESULT SimConnect_Close(SimConnectHandle handle)
{
    Connection* c = lf_connection(handle);
    if (!c)
        return simConnectFail;
    HRESULT result = simConnectOk;
    {
        std::lock_guard lock(c->io);
        if (!c->lost) {
            Writer w(FrameKind::Call);
            w.u32(static_cast<std::uint32_t>(Function::Close)).u32(c->nextSendId++);
            result = gf_sendFrame(c->fd, w.frame()) ? lf_awaitReply(*c) : simConnectOk;
        }
        ::close(c->fd);
    }
    delete c;
    return result;
}

HRESULT SimConnect_CallDispatch(SimConnectHandle handle, SimConnectDispatchProc dispatch, void* context)
{
    Connection* c = lf_connection(handle);
    if (!c || !dispatch)
        return simConnectFail;
    std::deque<std::string> messages;
    bool lost;
    {
        std::lock_guard lock(c->io);
        while (!c->lost) {
            auto frame = gf_readFrame(c->fd, 0);
            if (!frame) {
                c->lost = true;
                break;
            }
            if (frame->empty())
                break;
            Reader r(*frame);
            try {
                if (static_cast<FrameKind>(r.u32()) == FrameKind::Message)
                    c->waiting.emplace_back(r.rest());
            } catch (const WireError&) {
                c->lost = true;
            }
        }
        messages.swap(c->waiting);
        lost = c->lost;
    }
    // Handlers make calls of their own, so they run outside the socket lock.
    std::vector<std::uint64_t> aligned;
    for (const std::string& m : messages) {
        if (m.size() < sizeof(SimConnectRecv))
            continue;
        // Zero padding up to the largest record keeps a short message from being read past its end.
        const std::size_t room = std::max(m.size(), sizeof(SimConnectRecvEventFilenameMsg)) + 8;
        aligned.assign((room + 7) / 8, 0);
        std::memcpy(aligned.data(), m.data(), m.size());
        auto* recv = reinterpret_cast<SimConnectRecv*>(aligned.data());
        recv->size = static_cast<std::uint32_t>(m.size());
        dispatch(recv, recv->size, context);
    }
    return lost ? simConnectFail : simConnectOk;
}

HRESULT SimConnect_AddToDataDefinition(SimConnectHandle handle, std::uint32_t defineId, const char* datumName,
                                       const char* unitsName, std::uint32_t datumType, float epsilon,
                                       std::uint32_t datumId)
{
    return lf_call(handle, Function::AddToDataDefinition, [&](Writer& w) {
        w.u32(defineId).text(lf_orEmpty(datumName)).u32(unitsName ? 1 : 0).text(lf_orEmpty(unitsName));
        w.u32(datumType).f32(epsilon).u32(datumId);
    });
}

HRESULT SimConnect_ClearDataDefinition(SimConnectHandle handle, std::uint32_t defineId)
{
    return lf_call(handle, Function::ClearDataDefinition, [&](Writer& w) { w.u32(defineId); });
}

HRESULT SimConnect_MapClientEventToSimEvent(SimConnectHandle handle, std::uint32_t eventId, const char* eventName)
{
    return lf_call(handle, Function::MapClientEventToSimEvent,
                   [&](Writer& w) { w.u32(eventId).text(lf_orEmpty(eventName)); });
}

HRESULT SimConnect_AddClientEventToNotificationGroup(SimConnectHandle handle, std::uint32_t groupId,
                                                     std::uint32_t eventId, bool maskable)
{
    return lf_call(handle, Function::AddClientEventToNotificationGroup,
                   [&](Writer& w) { w.u32(groupId).u32(eventId).u32(maskable ? 1 : 0); });
}

HRESULT SimConnect_SetNotificationGroupPriority(SimConnectHandle handle, std::uint32_t groupId, std::uint32_t priority)
{
    return lf_call(handle, Function::SetNotificationGroupPriority, [&](Writer& w) { w.u32(groupId).u32(priority); });
}

HRESULT SimConnect_SubscribeToSystemEvent(SimConnectHandle handle, std::uint32_t eventId, const char* systemEventName)
{
    return lf_call(handle, Function::SubscribeToSystemEvent,
                   [&](Writer& w) { w.u32(eventId).text(lf_orEmpty(systemEventName)); });
}

HRESULT SimConnect_UnsubscribeFromSystemEvent(SimConnectHandle handle, std::uint32_t eventId)
{
    return lf_call(handle, Function::UnsubscribeFromSystemEvent, [&](Writer& w) { w.u32(eventId); });
}

HRESULT SimConnect_SetDataOnSimObject(SimConnectHandle handle, std::uint32_t defineId, SimConnectObjectId objectId,
                                      std::uint32_t flags, std::uint32_t arrayCount, std::uint32_t unitSize,
                                      const void* data)
{
    if (!data || unitSize > maxFrameBytes / 2)
        return simConnectFail;
    return lf_call(handle, Function::SetDataOnSimObject, [&](Writer& w) {
        w.u32(defineId).u32(objectId).u32(flags).u32(arrayCount).u32(unitSize).bytes(data, unitSize);
    });
}

HRESULT SimConnect_TransmitClientEvent(SimConnectHandle handle, SimConnectObjectId objectId, std::uint32_t eventId,
                                       std::uint32_t data, std::uint32_t groupId, std::uint32_t flags)
{
    return lf_call(handle, Function::TransmitClientEvent,
                   [&](Writer& w) { w.u32(objectId).u32(eventId).u32(data).u32(groupId).u32(flags); });
}

HRESULT SimConnect_RequestDataOnSimObject(SimConnectHandle handle, std::uint32_t requestId, std::uint32_t defineId,
                                          SimConnectObjectId objectId, std::uint32_t period, std::uint32_t flags,
                                          std::uint32_t origin, std::uint32_t interval, std::uint32_t limit)
{
    return lf_call(handle, Function::RequestDataOnSimObject, [&](Writer& w) {
        w.u32(requestId).u32(defineId).u32(objectId).u32(period).u32(flags).u32(origin).u32(interval).u32(limit);
    });
}

HRESULT SimConnect_RequestDataOnSimObjectType(SimConnectHandle handle, std::uint32_t requestId,
                                              std::uint32_t defineId, std::uint32_t radiusMeters,
                                              std::uint32_t objectType)
{
    return lf_call(handle, Function::RequestDataOnSimObjectType,
                   [&](Writer& w) { w.u32(requestId).u32(defineId).u32(radiusMeters).u32(objectType); });
}

HRESULT SimConnect_AICreateNonATCAircraft(SimConnectHandle handle, const char* containerTitle,
                                          const char* tailNumber, SimConnectInitPosition p, std::uint32_t requestId)
{
    return lf_call(handle, Function::AICreateNonATCAircraft, [&](Writer& w) {
        w.text(lf_orEmpty(containerTitle)).text(lf_orEmpty(tailNumber));
        w.f64(p.latitude).f64(p.longitude).f64(p.altitude).f64(p.pitch).f64(p.bank).f64(p.heading);
        w.u32(p.onGround).u32(p.airspeed).u32(requestId);
    });
}

HRESULT SimConnect_AIReleaseControl(SimConnectHandle handle, SimConnectObjectId objectId, std::uint32_t requestId)
{
    return lf_call(handle, Function::AIReleaseControl, [&](Writer& w) { w.u32(objectId).u32(requestId); });
}

HRESULT SimConnect_AIRemoveObject(SimConnectHandle handle, SimConnectObjectId objectId, std::uint32_t requestId)
{
    return lf_call(handle, Function::AIRemoveObject, [&](Writer& w) { w.u32(objectId).u32(requestId); });
}

HRESULT SimConnect_AISetAircraftFlightPlan(SimConnectHandle handle, SimConnectObjectId objectId,
                                           const char* flightPlanPath, std::uint32_t requestId)
{
    return lf_call(handle, Function::AISetAircraftFlightPlan,
                   [&](Writer& w) { w.u32(objectId).text(lf_orEmpty(flightPlanPath)).u32(requestId); });
}

HRESULT SimConnect_GetLastSentPacketID(SimConnectHandle handle, std::uint32_t* sendId)
{
    Connection* c = lf_connection(handle);
    if (!c || !sendId)
        return simConnectFail;
    std::lock_guard lock(c->io);
    if (c->lost)
        return simConnectFail;
    *sendId = c->lastSendId;
    return simConnectOk;
}
