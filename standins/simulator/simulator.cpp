// The simulator stand-in: its socket, the calls it handles and the happenings it sends.
#include "simulator/simulator.h"

#include "simconnect/simconnect.h"
#include "simconnect/wire.h"
#include "simulator/variables.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace apv::standin {

using namespace apv::wire;

namespace {

// 64 MiB. Once more than this is queued, post() drops further messages.
constexpr std::size_t maxOutbox = 64u << 20;
// Sent as the group of the events made here, which belong to no notification group.
constexpr std::uint32_t noGroup = 0xFFFFFFFFu;

// Keeps a name with blanks recognizable as one value in trace and state lines; quotes inside the
// name are not escaped.
std::string lf_quoted(std::string_view s) { return fmt::format("\"{}\"", s); }

// Fills in the common header of a message struct and returns its raw bytes. T must be a plain
// struct with size, version and id; msg is a copy, so the caller's stays as it was.
template <class T>
std::string lf_message(T msg, std::uint32_t id)
{
    msg.size = sizeof msg;
    msg.version = 1;
    msg.id = id;
    return std::string(reinterpret_cast<const char*>(&msg), sizeof msg);
}

// The exception a refused call comes back as.
std::uint32_t lf_refusalCode(Function fn)
{
    switch (fn) {
    case Function::AICreateNonATCAircraft: return simConnectExceptionCreateObjectFailed;
    case Function::AISetAircraftFlightPlan: return simConnectExceptionLoadFlightplanFailed;
    default: return simConnectExceptionError;
    }
}

// Ignores case, so a subscription to "sim" gets the "Sim" event. The casts are needed because
// tolower is undefined for negative char values.
bool lf_sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

struct Simulator::Impl {
    SimulatorConfig config;
    mutable std::mutex m;
    // Notified on each frame, after calls are taken in and when a client comes or goes;
    // waitUntil() sleeps on it.
    std::condition_variable changed;
    int listenFd = -1;
    // -1 while no client is connected. One client is served at a time; another waits in the listen
    // queue until this one has left.
    int clientFd = -1;
    // Set by an accepted Close. The connection is dropped once outbox is empty, so that the answer
    // to the Close still gets out.
    bool closeAfterFlush = false;
    std::string inbox;  // bytes read that make no whole frame yet
    std::string outbox; // answers not written yet
    bool recording = false;
    std::string recorded; // what the client wrote while recording
    std::atomic<bool> stop{false};
    std::atomic<bool> background{true}; // the server thread takes in the client's calls itself
    std::thread server;

    std::vector<std::string> traceLines;
    std::vector<std::string> stateLines; // without a state log file only
    std::ofstream traceOut;
    std::ofstream stateOut;
    std::streamoff stateFrom = 0; // where the state log file's lines start since the last clear

    // The state log: read back from its file when it has one.
    std::vector<std::string> stateLogLines() const
    {
        if (!stateOut.is_open())
            return stateLines;
        std::vector<std::string> lines;
        // A second handle on the file sees whole frames, because frame() flushes stateOut after
        // its last line.
        std::ifstream in(config.stateLogFile, std::ios::binary);
        in.seekg(stateFrom);
        for (std::string line; std::getline(in, line);)
            lines.push_back(std::move(line));
        return lines;
    }

    // This map and those down to groupPriorities are filled by the client's calls and emptied by
    // forgetClient(), so the next client starts without definitions or subscriptions.
    std::map<std::uint32_t, std::vector<Datum>> definitions;
    std::map<std::uint32_t, std::string> subscriptions; // event id -> system event name
    std::map<std::uint32_t, std::string> clientEvents;  // event id -> simulator event name
    std::map<std::uint32_t, std::vector<std::uint32_t>> groups;
    std::map<std::uint32_t, std::uint32_t> groupPriorities;
    // Ordered by id, which is also the order of the state lines and of aiObjects().
    std::map<std::uint32_t, AiObjectState> objects;
    // Counts upward and is not reset when a client leaves, so ids are not used twice.
    std::uint32_t nextObjectId = 0;
    // A standing data request that frame() answers: on each frame, or once a simulator second when
    // everyFrame is false.
    struct Repeated {
        std::uint32_t request, define, object;
        bool everyFrame;
    };
    std::vector<Repeated> repeated;
    // Function name to the number of calls still to be refused. It stays when the client leaves,
    // so failures can be set up before one connects.
    std::map<std::string, int> failures;
    // Also the simulator's clock, as seconds() is worked out from it.
    std::uint64_t frames = 0;
    float frameRate = 30;
    bool flightRunning = true;
    std::chrono::steady_clock::time_point nextFrame;

    // ---- what goes out

    void flush()
    {
        while (clientFd >= 0 && !outbox.empty()) {
            // Writes what the socket takes without waiting; the rest stays for the next flush.
            // MSG_NOSIGNAL turns a write to a closed peer into an error, where SIGPIPE would end
            // the process.
            const ssize_t put = ::send(clientFd, outbox.data(), outbox.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                // The connection is broken and the queue can no longer be delivered. Emptying it
                // also lets a pending close finish; the descriptor is left to forgetClient().
                if (errno != EAGAIN && errno != EWOULDBLOCK)
                    outbox.clear();
                return;
            }
            outbox.erase(0, static_cast<std::size_t>(put));
        }
    }

    // Queues a message as one frame, or drops it when there is no client. Nothing is sent before
    // flush(), so a caller outside handleCall() and frame() has to flush itself.
    void post(const std::string& messageBytes)
    {
        if (clientFd < 0)
            return;
        if (outbox.size() > maxOutbox)
            return; // a client that stopped reading loses what it does not read
        Writer w(FrameKind::Message);
        w.raw(messageBytes.data(), messageBytes.size());
        outbox += w.frame();
    }

    // Queues the direct answer to an Open or a Close. The outbox limit of post() does not apply to
    // it.
    void reply(std::int32_t result)
    {
        Writer w(FrameKind::Reply);
        w.i32(result);
        outbox += w.frame();
    }

    // Keeps the line for trace() and countCalls(). The file is flushed line by line, so it can be
    // read while the simulator runs.
    void record(std::string line)
    {
        if (traceOut)
            traceOut << line << '\n' << std::flush;
        traceLines.push_back(std::move(line));
    }

    // Finds the event id the client chose for a system event. With two ids on the same event the
    // lower one is found, as the map is ordered by id.
    std::optional<std::uint32_t> subscribed(std::string_view systemEvent) const
    {
        for (const auto& [id, name] : subscriptions)
            if (lf_sameName(name, systemEvent))
                return id;
        return std::nullopt;
    }

    // Sends nothing when the client has not subscribed to the event.
    void postEvent(std::string_view systemEvent, std::uint32_t data)
    {
        if (auto id = subscribed(systemEvent)) {
            SimConnectRecvEventMsg e{};
            e.groupId = noGroup;
            e.eventId = *id;
            e.data = data;
            post(lf_message(e, simConnectRecvEvent));
        }
    }

    void postObjectEvent(std::string_view systemEvent, std::uint32_t objectId)
    {
        if (auto id = subscribed(systemEvent)) {
            SimConnectRecvEventObjectAddRemoveMsg e{};
            e.groupId = noGroup;
            e.eventId = *id;
            e.data = objectId;
            e.objectType = simConnectObjectAircraft;
            post(lf_message(e, simConnectRecvEventObjectAddRemove));
        }
    }

    // sendId tells the client which of its calls is meant, index which argument of it; 0 stands
    // for no particular one.
    void postException(std::uint32_t code, std::uint32_t sendId, std::uint32_t index)
    {
        SimConnectRecvExceptionMsg e{};
        e.exception = code;
        e.sendId = sendId;
        e.index = index;
        post(lf_message(e, simConnectRecvException));
    }

    void postOpen(const std::string& name)
    {
        SimConnectRecvOpenMsg o{};
        // snprintf cuts a name that is too long for the field and still ends it with a zero.
        std::snprintf(o.applicationName, sizeof o.applicationName, "%s", name.c_str());
        o.applicationVersionMajor = config.versionMajor;
        o.applicationVersionMinor = config.versionMinor;
        o.applicationBuildMajor = config.buildMajor;
        o.applicationBuildMinor = config.buildMinor;
        o.simConnectVersionMajor = config.versionMajor;
        post(lf_message(o, simConnectRecvOpen));
    }

    // Simulator time comes from frames, not from the wall clock: 90 frames at 30 per second are 3
    // seconds, and time stands still while no frame is made.
    double seconds() const
    {
        return config.framesPerSecond > 0 ? static_cast<double>(frames) / config.framesPerSecond : 0.0;
    }

    // The result points into config.scenario and objects, so it must be used while m is held and
    // before either changes. For an unknown object neither pointer is set here.
    VariableSource sourceOf(std::uint32_t objectId) const
    {
        VariableSource src;
        src.zulu = config.scenario.zuluStart + static_cast<std::int64_t>(seconds());
        src.airportElevation = config.airportElevation;
        if (objectId == simConnectUserObject || objectId == config.userObjectId)
            src.user = &gf_userAt(config.scenario, seconds());
        else if (auto it = objects.find(objectId); it != objects.end())
            src.ai = &it->second;
        return src;
    }

    // The user aircraft counts under both its fixed alias and its configured id.
    bool knownObject(std::uint32_t id) const
    {
        return id == simConnectUserObject || id == config.userObjectId || objects.count(id) > 0;
    }

    // Sends the current values of one definition for one object. entry and outOf number the
    // answers to a request by type, from 1; other answers carry 0 in both.
    void postData(std::uint32_t messageId, std::uint32_t request, std::uint32_t define, std::uint32_t object,
                  std::uint32_t entry, std::uint32_t outOf)
    {
        const auto def = definitions.find(define);
        // Reached when the client cleared a definition that a repeated request still names: that
        // request falls silent without an exception.
        if (def == definitions.end())
            return;
        const std::string block = gf_encodeBlock(def->second, sourceOf(object));
        SimConnectRecvSimObjectDataMsg d{};
        d.version = 1;
        d.id = messageId;
        d.requestId = request;
        // A request made with the user alias is answered with the real object id.
        d.objectId = object == simConnectUserObject ? config.userObjectId : object;
        d.defineId = define;
        d.entryNumber = entry;
        d.outOf = outOf;
        d.defineCount = static_cast<std::uint32_t>(def->second.size());
        // The struct ends in a 32-bit field where the values begin, so the head is the struct less
        // four bytes. Size is set to head plus block: a block of 16 bytes gives head + 16.
        constexpr std::size_t head = sizeof(SimConnectRecvSimObjectDataMsg) - sizeof(std::uint32_t);
        d.size = static_cast<std::uint32_t>(head + block.size());
        std::string bytes(reinterpret_cast<const char*>(&d), head);
        bytes += block;
        post(bytes);
    }

    // ---- frames

    void frame()
    {
        // One simulator frame in fixed order: count, frame event, repeated data, state lines,
        // flush, wake the waiters. Counting first means that all data sent below belongs to the
        // new frame's time.
        ++frames;
        if (auto id = subscribed("Frame")) {
            SimConnectRecvEventFrameMsg f{};
            f.groupId = noGroup;
            f.eventId = *id;
            // The rate set for reporting, not the pace at which frames are made.
            f.frameRate = frameRate;
            f.simSpeed = 1;
            post(lf_message(f, simConnectRecvEventFrame));
        }
        // Rounded and at least 1, so the modulo below cannot divide by zero. At 30 frames per
        // second the once-a-second requests are answered on frames 30, 60 and 90; at 0.4 on each
        // frame.
        const auto perSecond = static_cast<std::uint64_t>(std::max(1.0, std::round(config.framesPerSecond)));
        const bool secondPassed = frames % perSecond == 0;
        for (const auto& r : repeated)
            if (r.everyFrame || secondPassed)
                postData(simConnectRecvSimObjectData, r.request, r.define, r.object, 0, 0);
        // Foreign aircraft get a line too, and lines are written whether or not a client is
        // connected.
        for (const auto& [id, o] : objects) {
            std::string line = fmt::format(
                "frame={} object={} title={} atc={} lat={:.7f} lon={:.7f} alt={:.1f} pitch={:.2f} bank={:.2f} "
                "heading={:.3f} vs={:.1f} airspeed={:.1f} on_ground={} released={} plan={} spoilers={:.1f} "
                "throttle1={:.1f} throttle2={:.1f} all_lights_toggles={} ground={:.1f} cg={:.1f}",
                frames, id, lf_quoted(o.title), lf_quoted(o.atcId), o.latitude, o.longitude, o.altitude, o.pitch,
                o.bank, o.heading, o.verticalSpeed, o.airspeed, o.onGround ? 1 : 0, o.released ? 1 : 0,
                lf_quoted(o.flightPlan), o.spoilersHandle, o.throttle1, o.throttle2, o.allLightsToggles,
                config.airportElevation, o.staticCg.heightFeet);
            // Adds the last data value of each simulator event sent to the object, in the order of
            // the events container.
            for (const auto& [name, value] : o.events)
                line += fmt::format(" {}={}", name, value);
            // With a file the lines go out as they come: a long run's log
            // would not fit in memory.
            if (stateOut.is_open())
                stateOut << line << '\n';
            else
                stateLines.push_back(std::move(line));
        }
        if (stateOut.is_open())
            stateOut.flush();
        flush();
        changed.notify_all();
    }

    // ---- connection

    void forgetClient()
    {
        // Drops the connection and what the client set up. Trace, frame count, injected failures
        // and foreign aircraft stay for the next client. May be called with no client connected,
        // as the destructor does.
        if (clientFd >= 0)
            ::close(clientFd);
        clientFd = -1;
        closeAfterFlush = false;
        inbox.clear();
        outbox.clear();
        definitions.clear();
        subscriptions.clear();
        clientEvents.clear();
        groups.clear();
        groupPriorities.clear();
        repeated.clear();
        // The simulator takes away the AI objects of a client that left.
        std::erase_if(objects, [](const auto& entry) { return !entry.second.foreign; });
        changed.notify_all();
    }

    // Uses up one injected refusal of the function, if any is left: after failCalls with a count
    // of 2, two calls are refused and the third passes.
    bool takeFailure(std::string_view function)
    {
        auto it = failures.find(std::string(function));
        if (it == failures.end() || it->second <= 0)
            return false;
        --it->second;
        return true;
    }

    void handleCall(std::string_view body);
    // Reads all that the client has written, handles every whole call in it
    // and writes the answers in one go; also done before each of the public
    // operations, so they see (and follow) every call the client has made.
    void catchUp();
    void run();
};

// Decodes one call and carries it out. The cases read their arguments, add them to the trace line
// and call accept() before they change any state, so a refused call shows in the trace but has no
// effect. A WireError raised on the way is caught in catchUp(), which drops the client.
void Simulator::Impl::handleCall(std::string_view body)
{
    Reader r(body);
    r.u32(); // frame kind
    const auto fn = static_cast<Function>(r.u32());
    const std::uint32_t sendId = r.u32();
    std::string line(gf_functionName(fn));
    // Appends each value after a blank. countCalls() relies on that blank to find the end of the
    // function name.
    auto args = [&line](const auto&... values) { ((line += ' ', line += fmt::format("{}", values)), ...); };
    // Traces the call; false when an injected failure refuses it. Only the open
    // and the close are answered as such; any other refusal comes back as an
    // exception naming the call's send id, as the simulator's refusals do.
    auto accept = [&]() {
        const bool failed = takeFailure(gf_functionName(fn));
        // A refused call is traced as well, marked at the end of its line.
        record(failed ? line + " -> fail" : line);
        if (fn == Function::Open || fn == Function::Close)
            reply(failed ? simConnectFail : simConnectOk);
        else if (failed)
            postException(lf_refusalCode(fn), sendId, 0);
        return !failed;
    };
    // For a call that was accepted but names an id not known here; index is the position of that
    // argument, counted from 1.
    auto unknownId = [&](std::uint32_t index) { postException(simConnectExceptionUnrecognizedId, sendId, index); };

    switch (fn) {
    case Function::Open: {
        const std::string client = r.text();
        args(lf_quoted(client), r.u32());
        // accept() queues the reply first, so the client reads the result of the call before the
        // open message.
        if (accept())
            postOpen(config.applicationName);
        break;
    }
    case Function::Close:
        // Only marked here: closing at once would lose the reply just queued. catchUp() or run()
        // drops the client when the outbox is empty.
        if (accept())
            closeAfterFlush = true;
        break;
    case Function::AddToDataDefinition: {
        Datum d;
        const std::uint32_t define = r.u32();
        d.name = r.text();
        d.hasUnits = r.u32() != 0;
        d.units = r.text();
        d.type = r.u32();
        // Epsilon and datum id only go into the trace; repeated data is sent whether or not a
        // value has changed.
        const float epsilon = r.f32();
        const std::uint32_t datumId = r.u32();
        args(define, lf_quoted(d.name), d.hasUnits ? lf_quoted(d.units) : std::string("null"), d.type, epsilon,
             datumId);
        // Adds to the end of the definition, so calls with the same id build it up variable by
        // variable in call order.
        if (accept())
            definitions[define].push_back(d);
        break;
    }
    case Function::ClearDataDefinition: {
        const std::uint32_t define = r.u32();
        args(define);
        // Clearing an id that was not defined is accepted without an exception.
        if (accept())
            definitions.erase(define);
        break;
    }
    case Function::MapClientEventToSimEvent: {
        const std::uint32_t id = r.u32();
        const std::string event = r.text();
        args(id, lf_quoted(event));
        // Mapping an id again replaces its event; the name is not checked.
        if (accept())
            clientEvents[id] = event;
        break;
    }
    case Function::AddClientEventToNotificationGroup: {
        const std::uint32_t group = r.u32();
        const std::uint32_t id = r.u32();
        args(group, id, r.u32());
        if (accept())
            groups[group].push_back(id);
        break;
    }
    case Function::SetNotificationGroupPriority: {
        const std::uint32_t group = r.u32();
        const std::uint32_t priority = r.u32();
        args(group, priority);
        if (accept())
            groupPriorities[group] = priority;
        break;
    }
    case Function::SubscribeToSystemEvent: {
        const std::uint32_t id = r.u32();
        const std::string event = r.text();
        args(id, lf_quoted(event));
        if (accept()) {
            // Stored before postEvent(), which sends only to subscribed events. A client that
            // subscribes to "Sim" during a running flight is told so at once; otherwise it would
            // wait for the next change.
            subscriptions[id] = event;
            if (lf_sameName(event, "Sim") && flightRunning)
                postEvent("Sim", 1);
        }
        break;
    }
    case Function::UnsubscribeFromSystemEvent: {
        const std::uint32_t id = r.u32();
        args(id);
        if (accept())
            subscriptions.erase(id);
        break;
    }
    case Function::SetDataOnSimObject: {
        const std::uint32_t define = r.u32();
        const std::uint32_t object = r.u32();
        const std::uint32_t flags = r.u32();
        const std::uint32_t count = r.u32();
        const std::uint32_t unitSize = r.u32();
        const std::string_view block = r.bytes();
        args(define, object, flags, count, unitSize);
        if (!accept())
            break;
        // Checked in the order definition, object, data; the exception's index is the argument's
        // position: 1, 2 or 5. The user aircraft is not among objects, so writing to it gives an
        // unknown object. When the first variable is the spoiler handle, the levers' new positions
        // also go into the object's history.
        const auto def = definitions.find(define);
        auto obj = objects.find(object);
        if (def == definitions.end())
            unknownId(1);
        else if (obj == objects.end())
            unknownId(2);
        else if (!gf_decodeBlock(def->second, block, obj->second))
            postException(simConnectExceptionSizeMismatch, sendId, 5);
        else if (!def->second.empty() && lf_sameName(def->second.front().name, "SPOILERS HANDLE POSITION"))
            obj->second.history.push_back(fmt::format("{} LEVERS {:.0f} {:.0f} {:.0f}", frames, obj->second.spoilersHandle,
                                                      obj->second.throttle1, obj->second.throttle2));
        break;
    }
    case Function::TransmitClientEvent: {
        const std::uint32_t object = r.u32();
        const std::uint32_t id = r.u32();
        const std::uint32_t data = r.u32();
        const std::uint32_t group = r.u32();
        args(object, id, data, group, r.u32());
        if (!accept())
            break;
        // Object and event id must both be known, the latter through an earlier mapping. The
        // lights toggle is counted, because the number of toggles tells the state; for other
        // events the last data value is kept.
        auto obj = objects.find(object);
        const auto event = clientEvents.find(id);
        if (obj == objects.end())
            unknownId(1);
        else if (event == clientEvents.end())
            unknownId(2);
        else if (event->second == "ALL_LIGHTS_TOGGLE")
            ++obj->second.allLightsToggles;
        else
            obj->second.events[event->second] = data;
        // events keeps one value for each name; the history adds frame and order, as in "120
        // ALL_LIGHTS_TOGGLE 0".
        if (obj != objects.end() && event != clientEvents.end())
            obj->second.history.push_back(fmt::format("{} {} {}", frames, event->second, data));
        break;
    }
    case Function::RequestDataOnSimObject: {
        const std::uint32_t request = r.u32();
        const std::uint32_t define = r.u32();
        const std::uint32_t object = r.u32();
        const std::uint32_t period = r.u32();
        args(request, define, object, period, r.u32(), r.u32(), r.u32(), r.u32());
        if (!accept())
            break;
        // Checked before the old request is removed below, so a faulty new request leaves the
        // running one in place.
        if (!definitions.count(define)) {
            unknownId(2);
            break;
        }
        if (!knownObject(object)) {
            unknownId(3);
            break;
        }
        // A request id stands for one standing request, so a new one replaces it. With the period
        // "never" nothing is added again, which is how a client ends a request.
        std::erase_if(repeated, [&](const Repeated& x) { return x.request == request; });
        // Answered at once, without waiting for a frame. A period other than once, never and
        // second is taken as each frame.
        if (period == simConnectPeriodOnce)
            postData(simConnectRecvSimObjectData, request, define, object, 0, 0);
        else if (period != simConnectPeriodNever)
            repeated.push_back({request, define, object, period != simConnectPeriodSecond});
        break;
    }
    case Function::RequestDataOnSimObjectType: {
        const std::uint32_t request = r.u32();
        const std::uint32_t define = r.u32();
        const std::uint32_t radius = r.u32();
        const std::uint32_t type = r.u32();
        args(request, define, radius, type);
        if (!accept())
            break;
        if (!definitions.count(define)) {
            unknownId(2);
            break;
        }
        const UserAircraft& user = gf_userAt(config.scenario, seconds());
        // The user aircraft is in the answer whatever the radius or type. The type is only traced
        // and does not filter the AI objects.
        std::vector<std::uint32_t> inRange{config.userObjectId};
        for (const auto& [id, o] : objects)
            if (gf_distanceMeters(user.latitude, user.longitude, o.latitude, o.longitude) <= radius)
                inRange.push_back(id);
        // Counted before sending, since each answer carries the total: the user aircraft and two
        // AI objects go out as 1 of 3, 2 of 3 and 3 of 3.
        const auto n = static_cast<std::uint32_t>(inRange.size());
        for (std::uint32_t i = 0; i < n; ++i)
            postData(simConnectRecvSimObjectDataByType, request, define, inRange[i], i + 1, n);
        break;
    }
    case Function::AICreateNonATCAircraft: {
        AiObjectState o;
        o.title = r.text();
        o.atcId = r.text();
        o.latitude = r.f64();
        o.longitude = r.f64();
        o.altitude = r.f64();
        o.pitch = r.f64();
        o.bank = r.f64();
        o.heading = r.f64();
        o.onGround = r.u32() != 0;
        o.airspeed = r.u32();
        const std::uint32_t request = r.u32();
        args(lf_quoted(o.title), lf_quoted(o.atcId), o.latitude, o.longitude, o.altitude, o.pitch, o.bank,
             o.heading, o.onGround ? 1 : 0, o.airspeed, request);
        if (!accept())
            break;
        const auto& titles = config.liveryTitles;
        // The title must match an installed livery exactly, case included. With an empty list each
        // creation is refused.
        if (std::find(titles.begin(), titles.end(), o.title) == titles.end()) {
            postException(simConnectExceptionCreateObjectFailed, sendId, 1);
            break;
        }
        // Taken after the check, so a refused creation uses up no id.
        o.id = nextObjectId++;
        if (auto cg = config.staticCgByTitle.find(o.title); cg != config.staticCgByTitle.end())
            o.staticCg = cg->second;
        objects[o.id] = o;
        // The request id is only traced. The new object's id goes out with this event, provided
        // the client has subscribed to it.
        postObjectEvent("ObjectAdded", o.id);
        break;
    }
    case Function::AIReleaseControl: {
        const std::uint32_t object = r.u32();
        args(object, r.u32());
        if (!accept())
            break;
        if (auto obj = objects.find(object); obj != objects.end())
            obj->second.released = true;
        else
            unknownId(1);
        break;
    }
    case Function::AIRemoveObject: {
        const std::uint32_t object = r.u32();
        args(object, r.u32());
        if (!accept())
            break;
        // The client's own removals are reported through the event as well, not only those made by
        // the simulator.
        if (objects.erase(object) > 0)
            postObjectEvent("ObjectRemoved", object);
        else
            unknownId(1);
        break;
    }
    case Function::AISetAircraftFlightPlan: {
        const std::uint32_t object = r.u32();
        const std::string path = r.text();
        args(object, lf_quoted(path), r.u32());
        if (!accept())
            break;
        // The path is looked up as this process sees it, so a relative one depends on its working
        // folder. The file only has to exist; its content is not read.
        std::error_code ec;
        auto obj = objects.find(object);
        if (obj == objects.end())
            unknownId(1);
        else if (!std::filesystem::is_regular_file(path, ec))
            postException(simConnectExceptionLoadFlightplanFailed, sendId, 2);
        else
            obj->second.flightPlan = path;
        break;
    }
    default:
        // An unknown function is traced with its number and otherwise accepted without an answer.
        args(static_cast<std::uint32_t>(fn));
        accept();
        break;
    }
}

void Simulator::Impl::catchUp()
{
    if (clientFd < 0)
        return;
    // inbox may still hold the start of a frame from the last round; only what follows it is new
    // and belongs in the recording.
    const std::size_t before = inbox.size();
    // False once the client has gone. Calls it wrote before that are still handled below, and only
    // then is it forgotten.
    const bool open = gf_readAvailable(clientFd, inbox);
    if (recording)
        recorded.append(inbox, before, std::string::npos);
    // A view into inbox, which must not change during the loop. Each whole frame is cut off its
    // front; a frame cut short stays for the next round.
    std::string_view rest(inbox);
    try {
        while (auto body = gf_takeFrame(rest)) {
            if (closeAfterFlush)
                break; // nothing after a close counts
            // A reader of its own for the kind, as handleCall() reads the body from the start.
            // Frames that are not calls are passed over.
            Reader kind(*body);
            if (static_cast<FrameKind>(kind.u32()) == FrameKind::Call)
                handleCall(*body);
        }
    } catch (const WireError&) {
        // After a malformed frame the start of the next one is not known, so the connection is
        // given up. This also clears inbox, to which rest points.
        forgetClient();
        return;
    }
    // Keeps the unread tail: with 100 bytes read and two frames of 40, rest has 20 left and the
    // first 80 go.
    inbox.erase(0, inbox.size() - rest.size());
    if (!open) {
        forgetClient();
        return;
    }
    // Comes before the check for a close, which needs an empty outbox. If the socket does not take
    // everything now, run() finishes the close later.
    flush();
    if (closeAfterFlush && outbox.empty())
        forgetClient();
    changed.notify_all();
}

// The server thread: accepts a client, then takes in its calls and makes the frames that are due.
// It waits outside the lock, so the public operations can get in between.
void Simulator::Impl::run()
{
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(config.framesPerSecond > 0 ? 1.0 / config.framesPerSecond : 1.0));
    nextFrame = std::chrono::steady_clock::now() + period;
    while (!stop) {
        int fd;
        bool wantWrite;
        {
            std::lock_guard lock(m);
            fd = clientFd;
            wantWrite = !outbox.empty();
            // Finishes a close whose reply did not fit into the socket at first.
            if (fd >= 0 && closeAfterFlush && outbox.empty())
                forgetClient();
            // Read again, as forgetClient() may just have set it to -1.
            fd = clientFd;
        }
        if (fd < 0) {
            pollfd p{listenFd, POLLIN, 0};
            // The limit of 5 ms bounds how long the destructor waits for this thread while no
            // client is there.
            if (::poll(&p, 1, 5) > 0) {
                const int c = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    std::lock_guard lock(m);
                    clientFd = c;
                    // The frame clock starts anew with the client. Otherwise the time without one
                    // would be made up for in a burst of frames.
                    nextFrame = std::chrono::steady_clock::now() + period;
                    changed.notify_all();
                }
            }
            continue;
        }
        // Calls now stay in the socket until a public operation runs catchUp(), so the caller
        // decides when they are handled. Automatic frames pause as well.
        if (!background) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Waits up to 1 ms for input. POLLOUT is asked for only with something to write, since a
        // writable socket would end the wait at once. The result is not needed: catchUp() sees for
        // itself what has come.
        pollfd p{fd, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0};
        ::poll(&p, 1, 1);
        std::lock_guard lock(m);
        catchUp();
        flush();
        if (config.automaticFrames && clientFd >= 0 && std::chrono::steady_clock::now() >= nextFrame) {
            frame();
            // Moved on by a period from the due time, not from now, so small delays do not add up.
            // Frames missed in a longer delay are made one in each of the next rounds.
            nextFrame += period;
        }
    }
}

// Listens before it returns, so a client may connect right after. Throws std::runtime_error when
// the path is too long or the socket cannot be set up.
Simulator::Simulator(SimulatorConfig config) : impl_(std::make_unique<Impl>())
{
    impl_->config = std::move(config);
    impl_->frameRate = impl_->config.reportedFrameRate;
    impl_->flightRunning = impl_->config.flightRunning;
    impl_->nextObjectId = impl_->config.firstAiObjectId;
    socketPath_ = impl_->config.socketPath.empty() ? gf_simConnectSocketPath() : impl_->config.socketPath;
    // Truncated, so each run begins with an empty trace; the state log is handled the same way.
    if (!impl_->config.traceFile.empty())
        impl_->traceOut.open(impl_->config.traceFile, std::ios::binary | std::ios::trunc);
    if (!impl_->config.stateLogFile.empty())
        impl_->stateOut.open(impl_->config.stateLogFile, std::ios::binary | std::ios::trunc);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath_.string();
    // The ending zero has to fit too: with the 108 bytes of Linux, a path may have at most 107.
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    // Copies the ending zero as well. The unlink after it removes a socket file left by an earlier
    // run, with which bind would fail.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());
    impl_->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (impl_->listenFd < 0 || ::bind(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(impl_->listenFd, 4) != 0) {
        // Taken before close(), which may change errno.
        const std::string why = std::strerror(errno);
        if (impl_->listenFd >= 0)
            ::close(impl_->listenFd);
        throw std::runtime_error("cannot listen on " + path + ": " + why);
    }
    // Comes last, because run() uses the config and the listening socket from its first round.
    impl_->server = std::thread([this] { impl_->run(); });
}

Simulator::~Simulator()
{
    impl_->stop = true;
    // Joined before the lock is taken: the server thread locks m in its rounds, so waiting for it
    // with m held could block for good.
    impl_->server.join();
    std::lock_guard lock(impl_->m);
    impl_->forgetClient();
    ::close(impl_->listenFd);
    ::unlink(socketPath_.c_str());
}

// Const only for the caller: impl_ points to a changeable Impl, so this and the other accessors
// can take in the client's calls first. A Close the client has already written thus makes this
// false as soon as its reply is out.
bool Simulator::clientConnected() const
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    return impl_->clientFd >= 0;
}

// Tests pred at once, after each change and about every 20 ms until it holds or the limit has
// passed. pred is also tested when the limit is zero.
bool Simulator::waitUntil(const std::function<bool(const Simulator&)>& pred, std::chrono::milliseconds limit)
{
    std::unique_lock lock(impl_->m);
    // The predicate reads through the public accessors, which take the lock themselves.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        lock.unlock();
        if (pred(*this))
            return true;
        lock.lock();
        // The short step covers a change made between the test of pred and this wait, whose
        // notification is missed. It also lets pred, through the accessors, take in calls while
        // the server thread does not.
        if (impl_->changed.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                                   std::chrono::milliseconds(20))) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline) {
            lock.unlock();
            // One last test, for a change that came during the final wait.
            return pred(*this);
        }
    }
}

std::vector<std::string> Simulator::trace() const
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    return impl_->traceLines;
}

std::vector<std::string> Simulator::stateLog() const
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    return impl_->stateLogLines();
}

void Simulator::clearTrace()
{
    std::lock_guard lock(impl_->m);
    // Calls already written by the client are taken in first, so they are cleared too and do not
    // turn up in the trace afterwards.
    impl_->catchUp();
    impl_->traceLines.clear();
    impl_->stateLines.clear();
    // The file itself keeps its earlier lines; only the point from which stateLog() reads moves to
    // its present end.
    if (impl_->stateOut.is_open())
        impl_->stateFrom = impl_->stateOut.tellp();
}

std::size_t Simulator::countCalls(std::string_view function) const
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    return static_cast<std::size_t>(std::count_if(impl_->traceLines.begin(), impl_->traceLines.end(), [&](const std::string& l) {
        // The name must be followed by a blank or the end of the line, so "AIRelease" does not
        // count "AIReleaseControl". Calls refused by an injected failure are counted too.
        return l.compare(0, function.size(), function) == 0 &&
               (l.size() == function.size() || l[function.size()] == ' ');
    }));
}

// Returns copies, which do not follow later changes in the simulator.
std::vector<AiObjectState> Simulator::aiObjects() const
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    std::vector<AiObjectState> all;
    for (const auto& [id, o] : impl_->objects)
        all.push_back(o);
    return all;
}

std::optional<AiObjectState> Simulator::aiObject(std::uint32_t id) const
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    if (auto it = impl_->objects.find(id); it != impl_->objects.end())
        return it->second;
    return std::nullopt;
}

std::uint64_t Simulator::frameIndex() const
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    return impl_->frames;
}

// Makes one frame by hand, whether or not automatic frames are on. Calls the client has written
// before are handled first and show in this frame.
void Simulator::sendFrame()
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    impl_->frame();
}

// Changes only the number carried by later frame events; pace and simulator time stay the same.
void Simulator::setReportedFrameRate(float rate)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    impl_->frameRate = rate;
}

void Simulator::setFlightRunning(bool running)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    // Stored too, because a client that subscribes to "Sim" later is told the state on
    // subscribing.
    impl_->flightRunning = running;
    impl_->postEvent("Sim", running ? 1 : 0);
    impl_->flush();
}

void Simulator::sendFlightLoaded()
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    impl_->postEvent("FlightLoaded", 0);
    impl_->flush();
}

void Simulator::sendFileLoaded(const std::string& fileName, std::uint32_t eventId)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    SimConnectRecvEventFilenameMsg e{};
    // eventId is sent as given, without a look at the subscriptions, so the event can also reach a
    // client that did not ask for it.
    e.groupId = noGroup;
    e.eventId = eventId;
    std::snprintf(e.fileName, sizeof e.fileName, "%s", fileName.c_str());
    impl_->post(lf_message(e, simConnectRecvEventFilename));
    impl_->flush();
}

// Only announces the end; the connection stays open until the client closes it or this object goes
// away.
void Simulator::sendQuit()
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    impl_->post(lf_message(SimConnectRecv{}, simConnectRecvQuit));
    impl_->flush();
}

// The values are sent unchecked, so sendId need not belong to a call the client has made.
void Simulator::sendException(std::uint32_t code, std::uint32_t sendId, std::uint32_t index)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    impl_->postException(code, sendId, index);
    impl_->flush();
}

void Simulator::sendOpen(const std::string& applicationName)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    impl_->postOpen(applicationName);
    impl_->flush();
}

// The bytes are put into a frame but not checked, which allows messages with a wrong size or id.
void Simulator::sendRaw(const std::string& messageBytes)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    impl_->post(messageBytes);
    impl_->flush();
}

void Simulator::setUserAircraft(const UserAircraft& user)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    // Replaces the whole scenario by one step at 0, which gf_userAt returns for any time;
    // zuluStart is kept.
    impl_->config.scenario.steps = {{0, user}};
}

void Simulator::setZulu(std::int64_t zuluNow)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    // sourceOf() adds the elapsed seconds to the start, so they are taken off here: after 90
    // seconds, a zuluNow of 1000 gives a start of 910.
    impl_->config.scenario.zuluStart = zuluNow - static_cast<std::int64_t>(impl_->seconds());
}

// Adds an aircraft that is not the client's: no livery is checked, and it stays when the client
// leaves. Its id comes from the same counter as the client's objects.
std::uint32_t Simulator::addForeignAircraft(const std::string& atcId, double latitude, double longitude,
                                            double altitude)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    AiObjectState o;
    o.id = impl_->nextObjectId++;
    o.atcId = atcId;
    o.title = "foreign";
    o.latitude = latitude;
    o.longitude = longitude;
    o.altitude = altitude;
    o.foreign = true;
    impl_->objects[o.id] = o;
    impl_->postObjectEvent("ObjectAdded", o.id);
    impl_->flush();
    return o.id;
}

// Takes an object away without a call from the client, which hears of it through the event if
// subscribed. An unknown id is ignored.
void Simulator::removeObjectBySim(std::uint32_t id)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    if (impl_->objects.erase(id) > 0)
        impl_->postObjectEvent("ObjectRemoved", id);
    impl_->flush();
}

void Simulator::failCalls(const std::string& function, int count)
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    // Sets the count instead of adding to it, so 0 lifts the failure. Calls written before this
    // one have been handled above and are not affected.
    impl_->failures[function] = count;
}

void Simulator::recordReceivedBytes(bool on)
{
    std::lock_guard lock(impl_->m);
    // Bytes already waiting are read under the old setting, so a recording begins with what the
    // client writes from now on. Switching off discards what was recorded; it has to be taken
    // first.
    impl_->catchUp();
    impl_->recording = on;
    impl_->recorded.clear();
}

std::string Simulator::takeReceivedBytes()
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    // Hands over the bytes and leaves the buffer empty; recording goes on if it is on.
    return std::exchange(impl_->recorded, {});
}

// Needs no lock, as the flag is atomic; the server thread looks at it in each round with a client.
void Simulator::serveInBackground(bool on) { impl_->background = on; }

void Simulator::dropConnection()
{
    std::lock_guard lock(impl_->m);
    impl_->catchUp();
    // Shut down, not closed: the server thread may be polling this descriptor, whose number could
    // be reused after a close. The next catchUp() finds the stream ended and forgets the client.
    if (impl_->clientFd >= 0)
        ::shutdown(impl_->clientFd, SHUT_RDWR);
}

} // namespace apv::standin
