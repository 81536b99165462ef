// Our SimConnect layer: calls as frames gathered in a buffer and written in one
// go, the dispatch of what the simulator sent, and the open and close handshakes.
#include "simconnect/simconnect.h"

#include "simconnect/wire.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace apv::wire;

std::atomic<int> simConnectReplyWaitMs{10000};

namespace {

// Held calls are written once this much has gathered; one frame's commands
// (a thousand positions and a few hundred events) stay well below it.
constexpr std::size_t flushAtBytes = 256 * 1024;
// A simulator that has left this much unread is gone, even before the reply wait has passed.
constexpr std::size_t unreadLimitBytes = 64 * 1024 * 1024;

constexpr std::size_t dataHeadBytes = sizeof(SimConnectRecvSimObjectDataMsg) - sizeof(std::uint32_t);

struct Message {
    std::string bytes;
    std::size_t room; // what the dispatch hands on: the message padded with zeros to its record
};

struct Connection {
    int fd = -1;
    // One thread at a time on the buffers, the counters and the socket. A hold
    // keeps it locked until its flush, so that the holder's calls (a frame's
    // thousand) need not take it one by one; other threads wait for the flush.
    std::mutex io;
    std::atomic<std::thread::id> holder{}; // the thread whose hold has io locked
    FrameBuffer out;              // frames of calls not written yet
    std::string in;               // bytes read that make no whole frame yet
    std::deque<Message> waiting;  // messages read, not dispatched yet
    std::optional<HRESULT> reply; // the simulator's answer to the open or the close
    std::map<std::uint32_t, std::size_t> blockBytes; // fixed part of each definition's data block
    std::uint32_t nextSendId = 1;
    std::uint32_t lastSendId = 0;
    // Since when the simulator has taken none of what waits in out; empty while it reads.
    std::optional<std::chrono::steady_clock::time_point> stalledSince;
    bool lost = false;
};

Connection* lf_connection(SimConnectHandle handle) { return static_cast<Connection*>(handle); }

bool lf_holdIsMine(const Connection& c) { return c.holder.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

// The connection to oneself for the length of a scope: locked, unless this
// thread's hold has it locked already.
class Access {
public:
    explicit Access(Connection& c) : c_(c), mine_(lf_holdIsMine(c))
    {
        if (!mine_)
            c_.io.lock();
    }
    ~Access()
    {
        if (!mine_)
            c_.io.unlock();
    }
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;
    bool held() const { return mine_; }

private:
    Connection& c_;
    bool mine_;
};

// With io locked, by a hold or not: a hold ends and the lock goes with it.
void lf_endHold(Connection& c)
{
    c.holder.store(std::thread::id(), std::memory_order_relaxed);
    c.io.unlock();
}

std::size_t lf_typeBytes(std::uint32_t datumType)
{
    switch (datumType) {
    case simConnectTypeInt64:
    case simConnectTypeFloat64: return 8;
    case simConnectTypeString32: return 32;
    default: return 0; // texts of variable length are bounded by the message's own size
    }
}

// The record a message of this kind is read as. A shorter message is padded
// with zeros up to it, so a handler reading the record's fields (or, for a data
// answer, a block of any definition of the connection) stays inside.
std::size_t lf_recordBytes(const Connection& c, std::uint32_t id)
{
    switch (id) {
    case simConnectRecvException: return sizeof(SimConnectRecvExceptionMsg);
    case simConnectRecvOpen: return sizeof(SimConnectRecvOpenMsg);
    case simConnectRecvEvent: return sizeof(SimConnectRecvEventMsg);
    case simConnectRecvEventObjectAddRemove: return sizeof(SimConnectRecvEventObjectAddRemoveMsg);
    case simConnectRecvEventFilename: return sizeof(SimConnectRecvEventFilenameMsg);
    case simConnectRecvEventFrame: return sizeof(SimConnectRecvEventFrameMsg);
    case simConnectRecvSimObjectData:
    case simConnectRecvSimObjectDataByType: {
        std::size_t largest = 0;
        for (const auto& [define, bytes] : c.blockBytes)
            largest = std::max(largest, bytes);
        return std::max(sizeof(SimConnectRecvSimObjectDataMsg), dataHeadBytes + largest);
    }
    default: return sizeof(SimConnectRecv);
    }
}

void lf_keepMessage(Connection& c, std::string_view bytes)
{
    if (bytes.size() < sizeof(SimConnectRecv))
        return;
    std::uint32_t id;
    std::memcpy(&id, bytes.data() + offsetof(SimConnectRecv, id), sizeof id);
    c.waiting.push_back({std::string(bytes), std::max(bytes.size(), lf_recordBytes(c, id))});
}

// Takes the whole frames read so far; false for a broken one.
bool lf_takeFrames(Connection& c)
{
    std::string_view rest(c.in);
    try {
        while (auto body = gf_takeFrame(rest)) {
            Reader r(*body);
            const auto kind = static_cast<FrameKind>(r.u32());
            if (kind == FrameKind::Message)
                lf_keepMessage(c, r.rest());
            else if (kind == FrameKind::Reply)
                c.reply = r.i32();
        }
    } catch (const WireError&) {
        c.in.clear();
        return false;
    }
    c.in.erase(0, c.in.size() - rest.size());
    return true;
}

void lf_readWhatCame(Connection& c)
{
    const bool open = gf_readAvailable(c.fd, c.in);
    if (!lf_takeFrames(c) || !open)
        c.lost = true;
}

void lf_lose(Connection& c)
{
    c.lost = true;
    c.out.clear();
    c.stalledSince.reset();
}

// Writes what the socket takes now and keeps the rest for the next call or
// dispatch pass: no thread, the engine's least of all, waits on a simulator
// that has stopped reading. One that takes nothing for the reply wait, or
// leaves too much unread, counts as gone.
bool lf_flush(Connection& c)
{
    if (c.lost) {
        c.out.clear();
        return false;
    }
    if (c.out.empty())
        return true;
    const long put = gf_writeAvailable(c.fd, c.out.view());
    if (put < 0) {
        lf_lose(c);
        return false;
    }
    c.out.dropFront(static_cast<std::size_t>(put));
    const auto now = std::chrono::steady_clock::now();
    if (c.out.empty()) {
        c.stalledSince.reset();
    } else if (put > 0 || !c.stalledSince) {
        c.stalledSince = now;
    } else if (now - *c.stalledSince > std::chrono::milliseconds(simConnectReplyWaitMs.load())) {
        lf_lose(c);
    }
    if (c.out.size() > unreadLimitBytes)
        lf_lose(c);
    return !c.lost;
}

// For the open and the close, which wait for the simulator anyway: everything goes out first.
bool lf_flushAll(Connection& c)
{
    if (!c.out.empty() && !c.lost && !gf_writeAll(c.fd, c.out.view(), simConnectReplyWaitMs.load()))
        c.lost = true;
    c.out.clear();
    c.stalledSince.reset();
    return !c.lost;
}

// For the open and the close, which wait for the simulator; messages read on the way are kept.
HRESULT lf_awaitReply(Connection& c)
{
    c.reply.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(simConnectReplyWaitMs.load());
    for (;;) {
        if (c.reply)
            return *c.reply;
        if (c.lost)
            return simConnectFail;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !gf_waitReadable(c.fd, static_cast<int>(left))) {
            c.lost = true;
            return simConnectFail;
        }
        lf_readWhatCame(c);
    }
}

std::uint32_t lf_nextSendId(Connection& c)
{
    c.lastSendId = c.nextSendId++;
    return c.lastSendId;
}

// Appends the call's frame with the next send id; the caller holds the lock.
template <class Fill>
void lf_append(Connection& c, Function f, Fill fill)
{
    Writer w(c.out, FrameKind::Call);
    w.u32(static_cast<std::uint32_t>(f)).u32(lf_nextSendId(c));
    fill(w);
    w.finish();
}

// A call's frame is in the buffer: written now, unless a hold keeps it for the flush.
HRESULT lf_sendOrHold(Connection& c, const Access& access)
{
    if (access.held() && c.out.size() < flushAtBytes)
        return simConnectOk;
    return lf_flush(c) ? simConnectOk : simConnectFail;
}

template <class Fill>
HRESULT lf_call(SimConnectHandle handle, Function f, Fill fill)
{
    Connection* c = lf_connection(handle);
    if (!c)
        return simConnectFail;
    const Access access(*c);
    if (c->lost)
        return simConnectFail;
    lf_append(*c, f, fill);
    return lf_sendOrHold(*c, access);
}

// The same for a call whose arguments are all u32, with a block of bytes after
// them when given (a data block): the frame's room is taken at once and the
// words are put straight in, which keeps a frame's thousand positions cheap.
template <std::size_t N>
HRESULT lf_callWords(SimConnectHandle handle, Function f, const std::array<std::uint32_t, N>& args,
                     const void* block = nullptr, std::uint32_t blockBytes = 0)
{
    Connection* c = lf_connection(handle);
    if (!c)
        return simConnectFail;
    const Access access(*c);
    if (c->lost)
        return simConnectFail;
    const std::size_t words = 4 + N + (block ? 1 : 0); // length, kind, function, send id, arguments, block length
    const std::uint32_t sendId = lf_nextSendId(*c);
    char* to = c->out.grab(words * 4 + blockBytes);
    const auto put = [&to](std::uint32_t v) {
        std::memcpy(to, &v, sizeof v);
        to += sizeof v;
    };
    put(static_cast<std::uint32_t>((words - 1) * 4 + blockBytes)); // the body: all but the length itself
    put(static_cast<std::uint32_t>(FrameKind::Call));
    put(static_cast<std::uint32_t>(f));
    put(sendId);
    for (const std::uint32_t a : args)
        put(a);
    if (block) {
        put(blockBytes);
        std::memcpy(to, block, blockBytes);
    }
    return lf_sendOrHold(*c, access);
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
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->out.reserve(flushAtBytes + 64 * 1024);
    HRESULT result;
    {
        std::lock_guard lock(c->io);
        lf_append(*c, Function::Open, [&](Writer& w) { w.text(lf_orEmpty(name)).u32(configIndex); });
        result = lf_flushAll(*c) ? lf_awaitReply(*c) : simConnectFail;
    }
    if (result != simConnectOk) {
        ::close(fd);
        return result;
    }
    *handle = c.release();
    return simConnectOk;
}

HRESULT SimConnect_Close(SimConnectHandle handle)
{
    Connection* c = lf_connection(handle);
    if (!c)
        return simConnectFail;
    HRESULT result = simConnectOk;
    if (!lf_holdIsMine(*c))
        c->io.lock();
    if (!c->lost) {
        lf_append(*c, Function::Close, [](Writer&) {});
        // A simulator already gone has nothing left to refuse.
        result = lf_flushAll(*c) ? lf_awaitReply(*c) : simConnectOk;
    }
    ::close(c->fd);
    lf_endHold(*c);
    delete c;
    return result;
}

HRESULT SimConnect_CallDispatch(SimConnectHandle handle, SimConnectDispatchProc dispatch, void* context)
{
    Connection* c = lf_connection(handle);
    if (!c || !dispatch)
        return simConnectFail;
    std::deque<Message> messages;
    bool lost;
    {
        if (!lf_holdIsMine(*c))
            c->io.lock();
        // What is held goes out before the pass reads; a hold of this thread ends here.
        lf_flush(*c);
        if (!c->lost)
            lf_readWhatCame(*c);
        messages.swap(c->waiting);
        lost = c->lost;
        lf_endHold(*c);
    }
    // Handlers make calls of their own, so they run outside the lock.
    std::vector<std::uint64_t> aligned;
    for (const Message& m : messages) {
        aligned.assign((m.room + 7) / 8, 0);
        std::memcpy(aligned.data(), m.bytes.data(), m.bytes.size());
        auto* recv = reinterpret_cast<SimConnectRecv*>(aligned.data());
        recv->size = static_cast<std::uint32_t>(m.bytes.size());
        dispatch(recv, recv->size, context);
    }
    return lost ? simConnectFail : simConnectOk;
}

HRESULT SimConnect_AddToDataDefinition(SimConnectHandle handle, std::uint32_t defineId, const char* datumName,
                                       const char* unitsName, std::uint32_t datumType, float epsilon,
                                       std::uint32_t datumId)
{
    const HRESULT result = lf_call(handle, Function::AddToDataDefinition, [&](Writer& w) {
        w.u32(defineId).text(lf_orEmpty(datumName)).u32(unitsName ? 1 : 0).text(lf_orEmpty(unitsName));
        w.u32(datumType).f32(epsilon).u32(datumId);
    });
    if (result == simConnectOk) {
        Connection* c = lf_connection(handle);
        const Access access(*c);
        c->blockBytes[defineId] += lf_typeBytes(datumType);
    }
    return result;
}

HRESULT SimConnect_ClearDataDefinition(SimConnectHandle handle, std::uint32_t defineId)
{
    return lf_callWords<1>(handle, Function::ClearDataDefinition, {defineId});
}

HRESULT SimConnect_MapClientEventToSimEvent(SimConnectHandle handle, std::uint32_t eventId, const char* eventName)
{
    return lf_call(handle, Function::MapClientEventToSimEvent,
                   [&](Writer& w) { w.u32(eventId).text(lf_orEmpty(eventName)); });
}

HRESULT SimConnect_AddClientEventToNotificationGroup(SimConnectHandle handle, std::uint32_t groupId,
                                                     std::uint32_t eventId, bool maskable)
{
    return lf_callWords<3>(handle, Function::AddClientEventToNotificationGroup, {groupId, eventId, maskable ? 1u : 0u});
}

HRESULT SimConnect_SetNotificationGroupPriority(SimConnectHandle handle, std::uint32_t groupId, std::uint32_t priority)
{
    return lf_callWords<2>(handle, Function::SetNotificationGroupPriority, {groupId, priority});
}

HRESULT SimConnect_SubscribeToSystemEvent(SimConnectHandle handle, std::uint32_t eventId, const char* systemEventName)
{
    return lf_call(handle, Function::SubscribeToSystemEvent,
                   [&](Writer& w) { w.u32(eventId).text(lf_orEmpty(systemEventName)); });
}

HRESULT SimConnect_UnsubscribeFromSystemEvent(SimConnectHandle handle, std::uint32_t eventId)
{
    return lf_callWords<1>(handle, Function::UnsubscribeFromSystemEvent, {eventId});
}

HRESULT SimConnect_SetDataOnSimObject(SimConnectHandle handle, std::uint32_t defineId, SimConnectObjectId objectId,
                                      std::uint32_t flags, std::uint32_t arrayCount, std::uint32_t unitSize,
                                      const void* data)
{
    if (!data || unitSize > maxFrameBytes / 2)
        return simConnectFail;
    return lf_callWords<5>(handle, Function::SetDataOnSimObject, {defineId, objectId, flags, arrayCount, unitSize}, data,
                           unitSize);
}

HRESULT SimConnect_TransmitClientEvent(SimConnectHandle handle, SimConnectObjectId objectId, std::uint32_t eventId,
                                       std::uint32_t data, std::uint32_t groupId, std::uint32_t flags)
{
    return lf_callWords<5>(handle, Function::TransmitClientEvent, {objectId, eventId, data, groupId, flags});
}

HRESULT SimConnect_RequestDataOnSimObject(SimConnectHandle handle, std::uint32_t requestId, std::uint32_t defineId,
                                          SimConnectObjectId objectId, std::uint32_t period, std::uint32_t flags,
                                          std::uint32_t origin, std::uint32_t interval, std::uint32_t limit)
{
    return lf_callWords<8>(handle, Function::RequestDataOnSimObject,
                           {requestId, defineId, objectId, period, flags, origin, interval, limit});
}

HRESULT SimConnect_RequestDataOnSimObjectType(SimConnectHandle handle, std::uint32_t requestId,
                                              std::uint32_t defineId, std::uint32_t radiusMeters,
                                              std::uint32_t objectType)
{
    return lf_callWords<4>(handle, Function::RequestDataOnSimObjectType, {requestId, defineId, radiusMeters, objectType});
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
    return lf_callWords<2>(handle, Function::AIReleaseControl, {objectId, requestId});
}

HRESULT SimConnect_AIRemoveObject(SimConnectHandle handle, SimConnectObjectId objectId, std::uint32_t requestId)
{
    return lf_callWords<2>(handle, Function::AIRemoveObject, {objectId, requestId});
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
    const Access access(*c);
    if (c->lost)
        return simConnectFail;
    *sendId = c->lastSendId;
    return simConnectOk;
}

namespace apv {

void gf_holdSimConnectCalls(SimConnectHandle handle)
{
    Connection* c = lf_connection(handle);
    if (!c || lf_holdIsMine(*c))
        return;
    c->io.lock();
    c->holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

HRESULT gf_flushSimConnectCalls(SimConnectHandle handle)
{
    Connection* c = lf_connection(handle);
    if (!c)
        return simConnectFail;
    if (!lf_holdIsMine(*c))
        c->io.lock();
    const bool written = lf_flush(*c);
    lf_endHold(*c);
    return written ? simConnectOk : simConnectFail;
}

int gf_simConnectSocket(SimConnectHandle handle)
{
    const Connection* c = lf_connection(handle);
    return c ? c->fd : -1;
}

} // namespace apv
