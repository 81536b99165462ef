/*
 * Answers the form-encoded POST requests of five fixed paths on the loopback address, from a
 * scripted answer when one is waiting and else from the setup and the open session. start()
 * registers one handler per path and runs the HTTP server on its own thread; handle() then records
 * the request, picks a script, waits out a delay or hang, builds the answer, lays the script over
 * it and sends it. One mutex guards setup, session, scripts and the request list, and one
 * condition variable carries new requests, releases and the stop to the waiting threads. A stop
 * has to wake the held handlers before it joins the server thread.
 */
#include "trafficservice/traffic_service.h"

#include "trafficservice/form_body.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <algorithm>
#include <thread>

namespace apv::standin {

using nlohmann::json;

ScriptedAnswer ScriptedAnswer::withStatus(json status, std::string message)
{
    // With an empty message a failing status keeps the text "scripted" that handle() fills in; a
    // given one replaces it when the members are merged.
    ScriptedAnswer a;
    a.status = std::move(status);
    if (!message.empty())
        a.members["message"] = std::move(message);
    return a;
}

ScriptedAnswer ScriptedAnswer::withoutStatus()
{
    ScriptedAnswer a;
    // A JSON null still counts as a set status: handle() forces a success answer and then erases
    // the member, while an unset status leaves the answer's own.
    a.status = json(nullptr);
    return a;
}

ScriptedAnswer ScriptedAnswer::withMembers(json members)
{
    ScriptedAnswer a;
    // Applied as a JSON merge patch: nested objects are merged member by member, and a value that
    // is no object replaces the whole answer.
    a.members = std::move(members);
    return a;
}

ScriptedAnswer ScriptedAnswer::withBody(std::string body)
{
    ScriptedAnswer a;
    // Even an empty text counts as a body here, because handle() asks whether the optional is set
    // and not what it holds.
    a.rawBody = std::move(body);
    return a;
}

namespace {

// Whole seconds of the system clock. Licence expiry is compared with this one even when
// setup.clock drives the traffic.
std::int64_t lf_now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double lf_preciseNow()
{
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

// The fallback stands in for a missing field, for text that is no number and for a number out of
// range. The whole value must be used up: "12x" stops after 2 of 3 characters and gives the
// fallback.
double lf_formNumber(const std::map<std::string, std::string>& form, const char* name, double fallback)
{
    const auto it = form.find(name);
    if (it == form.end())
        return fallback;
    try {
        std::size_t used = 0;
        const double v = std::stod(it->second, &used);
        return used == it->second.size() ? v : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

// Parked traffic is tested first, so a parked query with a buffercount still gets the parked key.
// Any other querytype, even an unknown one, counts as buffered or polled by buffercount alone.
std::string lf_trafficKey(const std::string& path, const std::map<std::string, std::string>& form)
{
    if (path != trafficPath)
        return path;
    const auto q = form.find("querytype");
    if (q != form.end() && q->second == "parkedtraffic")
        return parkedTrafficKey;
    if (form.find("buffercount") != form.end())
        return bufferedTrafficKey;
    return polledTrafficKey;
}

json lf_failure(int status, const std::string& message) { return {{"status", status}, {"message", message}}; }

// Asks only for presence; a field sent with an empty value passes.
bool lf_hasAll(const std::map<std::string, std::string>& form, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (form.find(n) == form.end())
            return false;
    return true;
}

} // namespace

struct TrafficService::Impl {
    mutable std::mutex mutex;
    // The waiters have different conditions, so each change must use notify_all; waking a single
    // thread could pick one whose condition is still false.
    mutable std::condition_variable changed;
    ServiceSetup setup;
    std::string session;
    std::map<std::string, std::deque<ScriptedAnswer>> queued;
    std::map<std::string, ScriptedAnswer> always;
    std::vector<ReceivedRequest> received;
    // Stays true once stop() has set it, so a delay or hang that begins later ends at once.
    bool stopping = false;
    // A counter and not a flag, so that nobody has to reset it. A request held at 0 goes on when
    // releaseHanging() makes it 1; the next hanging request notes 1 and waits for another release.
    std::uint64_t releaseGeneration = 0;
    std::size_t recordedIndex = 0;

    httplib::Server server;
    std::thread thread;
    int port = 0;

    // The service's own answer; a success answer also when forceSuccess is set.
    json ownAnswer(const std::string& path, const std::map<std::string, std::string>& form, bool forceSuccess)
    {
        const auto field = [&form](const char* name) {
            const auto it = form.find(name);
            return it == form.end() ? std::string() : it->second;
        };
        // The checks run in a fixed order, so the first fault decides the status: missing fields
        // 400, unknown licence 404, expired 402, session already open 405.
        if (path == authPath) {
            if (!forceSuccess && !lf_hasAll(form, {"license", "software"}))
                return lf_failure(400, "parameter fault");
            const auto it = setup.licences.find(field("license"));
            // Type 1 for 30 days from now; it is used only when success is forced for a licence
            // the setup does not list.
            ServiceLicence licence{1, lf_now() + 30 * 86400};
            if (it != setup.licences.end())
                licence = it->second;
            else if (!forceSuccess)
                return lf_failure(404, "license not found");
            // An expiry equal to the current second already counts as expired.
            if (!forceSuccess && licence.expiry <= lf_now())
                return lf_failure(402, "license expired");
            if (!forceSuccess && setup.oneSessionOnly && !session.empty())
                return lf_failure(405, "another session is active");
            // The session keeps its own copy of the GUID, so changing setup.guid later does not
            // end an open session.
            session = setup.guid;
            return {{"status", 200}, {"message", "Authenticated"}, {"GUID", setup.guid}, {"rrl", setup.rrl},
                    {"wrrl", setup.wrrl}, {"server", setup.server}, {"type", licence.type},
                    {"expiry", licence.expiry}};
        }
        // Without the test for an open session, a request lacking a GUID would match the empty
        // session text and pass as logged in.
        const bool known = !session.empty() && field("GUID") == session;
        if (!forceSuccess && !known)
            return lf_failure(401, "GUID not valid, authenticate again");
        if (path == deauthPath) {
            session.clear();
            return {{"status", 200}, {"message", "Deauthenticated"}, {"server", setup.server}};
        }
        if (path == nearestMetarPath) {
            if (!forceSuccess && !lf_hasAll(form, {"lat", "lon", "toffset"}))
                return lf_failure(400, "parameter fault");
            return {{"status", 200}, {"data", json::array({{{"ICAO", setup.metarStation}, {"Dist", 1.5}}})}};
        }
        if (path == weatherPath) {
            if (!forceSuccess && !lf_hasAll(form, {"lat", "lon", "alt", "airports", "querytype", "toffset"}))
                return lf_failure(400, "parameter fault");
            return {{"status", 200},
                    {"wrrl", setup.wrrl},
                    {"data", {{"QNH", setup.qnh}, {"METAR", setup.metarStation + " 00000KT 9999 FEW030"}}}};
        }
        // Only the traffic path is left here, since start() registers no others.
        return trafficAnswer(form, forceSuccess);
    }

    // Callers hold the mutex, so a clock set in the setup must not call back into the service: the
    // mutex is not recursive and the call would block.
    double now() const { return setup.clock ? setup.clock() : lf_preciseNow(); }

    json trafficAnswer(const std::map<std::string, std::string>& form, bool forceSuccess)
    {
        if (!forceSuccess && !lf_hasAll(form, {"top", "bottom", "left", "right", "querytype", "toffset"}))
            return lf_failure(400, "parameter fault");
        const std::string querytype = form.count("querytype") != 0 ? form.at("querytype") : std::string();
        if (!forceSuccess && querytype != "locationtraffic" && querytype != "parkedtraffic")
            return lf_failure(400, "parameter fault");
        // A bound that is missing or unreadable keeps the default of Box.
        Box box;
        box.top = lf_formNumber(form, "top", box.top);
        box.bottom = lf_formNumber(form, "bottom", box.bottom);
        box.left = lf_formNumber(form, "left", box.left);
        box.right = lf_formNumber(form, "right", box.right);
        // toffset is in minutes back from now. With now at 1900, toffset 10 and scenarioStart
        // 1000, epoch is 1300 and the scenario time t is 300.
        const double epoch = now() - lf_formNumber(form, "toffset", 0) * 60.0;
        const double t = epoch - setup.scenarioStart;
        const TrafficScenario* scenario = setup.scenario ? &*setup.scenario : nullptr;

        // Without a scenario the parked answer is empty; trafficData is used for live traffic
        // only.
        if (querytype == "parkedtraffic")
            return {{"status", 200}, {"data", scenario ? gf_parkedLines(*scenario, t, epoch, box) : json::object()}};
        if (form.count("buffercount") == 0)
            return {{"status", 200}, {"rrl", setup.rrl},
                    {"data", scenario ? gf_liveLines(*scenario, t, epoch, box) : setup.trafficData}};
        // buffer_k holds the traffic of k buffer times ago.
        const int count = static_cast<int>(lf_formNumber(form, "buffercount", 5));
        const double step = lf_formNumber(form, "buffertime", 6);
        json data = json::object();
        // The cap of 100 bounds the work for a huge buffercount; zero or less gives an empty
        // "data". With the defaults 5 and 6, buffer_0 to buffer_4 reach from 0 to 24 seconds back.
        for (int k = 0; k < count && k < 100; ++k) {
            const std::string name = "buffer_" + std::to_string(k);
            if (scenario)
                data[name] = gf_liveLines(*scenario, t - k * step, epoch - k * step, box);
            else
                data[name] = k == 0 ? setup.trafficData : json::object();
        }
        return {{"status", 200}, {"rrl", setup.rrl}, {"data", data}};
    }

    // Both queues are tried before either standing answer, so an answer queued for the whole path
    // goes ahead of a standing one for the traffic key. The caller holds the mutex.
    std::optional<ScriptedAnswer> takeScript(const std::string& path, const std::string& key)
    {
        for (const std::string& k : {key, path}) {
            auto q = queued.find(k);
            if (q != queued.end() && !q->second.empty()) {
                ScriptedAnswer a = std::move(q->second.front());
                q->second.pop_front();
                return a;
            }
        }
        for (const std::string& k : {key, path}) {
            const auto a = always.find(k);
            if (a != always.end())
                return a->second;
        }
        return std::nullopt;
    }

    void handle(const std::string& path, const httplib::Request& req, httplib::Response& res)
    {
        ReceivedRequest r;
        r.path = path;
        r.body = req.body;
        r.form = gf_parseFormBody(req.body);
        r.contentType = req.get_header_value("Content-Type");
        r.acceptEncoding = req.get_header_value("Accept-Encoding");
        r.key = lf_trafficKey(path, r.form);

        std::unique_lock lock(mutex);
        // Recorded before any waiting, so that waitForRequests() also sees a request that is still
        // held. The script is taken under the same lock, which hands out queued answers in the
        // order of recording.
        received.push_back(r);
        changed.notify_all();
        std::optional<ScriptedAnswer> scripted = takeScript(path, r.key);
        if (!scripted && r.key == polledTrafficKey && !setup.recordedTraffic.empty()) {
            // The index runs on past the end and is clamped: three recordings go out as 0, 1, 2, 2
            // and so on. These answers skip the session check.
            const std::size_t i = std::min(recordedIndex++, setup.recordedTraffic.size() - 1);
            scripted = ScriptedAnswer::withBody(setup.recordedTraffic[i]);
        }

        // The wait gives up the mutex, so other requests and configure() go on meanwhile. Only
        // stop() cuts the delay short; other notifications fail the condition.
        if (scripted && scripted->delay.count() > 0)
            changed.wait_for(lock, scripted->delay, [this] { return stopping; });
        if (scripted && scripted->hang) {
            // Read after the delay, so a release during the delay does not free the hang that
            // follows it.
            const auto generation = releaseGeneration;
            changed.wait(lock, [this, generation] { return stopping || releaseGeneration != generation; });
        }
        // Leaves before ownAnswer(), so a raw body for a login or logout does not touch the
        // session.
        if (scripted && scripted->rawBody) {
            send(res, *scripted->rawBody, "text/plain", scripted->hangMidAnswer);
            return;
        }

        json answer;
        // Only an integer other than 200 takes the short answer, and it leaves the session alone.
        // A text such as "200" goes to the other branch: a full success answer whose status is
        // then overwritten with the text.
        if (scripted && scripted->status && scripted->status->is_number_integer() && *scripted->status != 200) {
            answer = lf_failure(scripted->status->get<int>(), "scripted");
        } else {
            answer = ownAnswer(path, r.form, scripted && scripted->status.has_value());
            if (scripted && scripted->status) {
                if (scripted->status->is_null())
                    answer.erase("status");
                else
                    answer["status"] = *scripted->status;
            }
        }
        // Merged last, so scripted members win over the status and message set above.
        if (scripted)
            answer.merge_patch(scripted->members);
        send(res, answer.dump(), "application/json", scripted && scripted->hangMidAnswer);
    }

    void send(httplib::Response& res, std::string body, const char* type, bool hangMidAnswer)
    {
        if (!hangMidAnswer) {
            res.set_content(body, type);
            return;
        }
        // Noted while handle() still holds the mutex, so that a release between here and the wait
        // in the callback is not missed.
        const auto generation = releaseGeneration;
        // The callback runs after handle() has returned and its lock is gone, hence it owns the
        // body and locks the mutex itself.
        res.set_chunked_content_provider(type, [this, body = std::move(body), generation](std::size_t,
                                                                                          httplib::DataSink& sink) {
            // The second part takes the odd byte: 5 bytes go out as 2 and 3.
            const std::size_t half = body.size() / 2;
            sink.write(body.data(), half);
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopping || releaseGeneration != generation; });
            }
            sink.write(body.data() + half, body.size() - half);
            sink.done();
            return true;
        });
    }
};

TrafficService::TrafficService() : TrafficService(ServiceSetup{}) {}

TrafficService::TrafficService(ServiceSetup setup) : impl_(std::make_unique<Impl>())
{
    impl_->setup = std::move(setup);
}

// The server's handlers refer to Impl, so the thread must have ended before Impl goes.
TrafficService::~TrafficService() { stop(); }

int TrafficService::start(int port)
{
    Impl& s = *impl_;
    for (const char* path : {authPath, deauthPath, nearestMetarPath, weatherPath, trafficPath}) {
        const std::string p = path;
        s.server.Post(p, [&s, p](const httplib::Request& req, httplib::Response& res) { s.handle(p, req, res); });
    }
    // One request per connection, after which the server closes it.
    s.server.set_keep_alive_max_count(1);
    if (port == 0)
        s.port = s.server.bind_to_any_port("127.0.0.1");
    else
        s.port = s.server.bind_to_port("127.0.0.1", port) ? port : -1;
    if (s.port <= 0)
        throw std::runtime_error("traffic service stand-in: cannot listen on 127.0.0.1");
    {
        std::lock_guard lock(s.mutex);
        // Fixed before the server listens, so the first request already finds a scenario time of
        // about 0.
        if (s.setup.scenarioStart == 0)
            s.setup.scenarioStart = s.now();
    }
    // The socket is bound by now, so the port is known and a failed bind has thrown on the
    // caller's thread.
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    // stop() does nothing until the server runs.
    while (!s.server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s.port;
}

void TrafficService::stop()
{
    Impl& s = *impl_;
    // Makes a second call, or one without a start, do nothing; the destructor relies on it.
    if (!s.thread.joinable())
        return;
    {
        std::lock_guard lock(s.mutex);
        // Set and announced before the join: the server waits for its running handlers, and one
        // held in a hang would otherwise block the join for good. The lock keeps a waiter from
        // missing the change between its test and its sleep.
        s.stopping = true;
    }
    s.changed.notify_all();
    s.server.stop();
    s.thread.join();
}

int TrafficService::port() const { return impl_->port; }

std::string TrafficService::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

void TrafficService::configure(const std::function<void(ServiceSetup&)>& change)
{
    std::lock_guard lock(impl_->mutex);
    // Runs under the mutex, so the function must not call other methods of the service that lock
    // it. A request held in a hang sees the change, since its answer is built after the wait.
    change(impl_->setup);
}

ServiceSetup TrafficService::setup() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->setup;
}

void TrafficService::script(const std::string& path, ScriptedAnswer answer, int times)
{
    std::lock_guard lock(impl_->mutex);
    for (int i = 0; i < times; ++i)
        impl_->queued[path].push_back(answer);
}

void TrafficService::scriptAlways(const std::string& path, ScriptedAnswer answer)
{
    std::lock_guard lock(impl_->mutex);
    impl_->always[path] = std::move(answer);
}

// A request already held keeps its own copy of the script and stays held.
void TrafficService::clearScripts()
{
    std::lock_guard lock(impl_->mutex);
    impl_->queued.clear();
    impl_->always.clear();
}

void TrafficService::releaseHanging()
{
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->releaseGeneration;
    }
    impl_->changed.notify_all();
}

std::vector<ReceivedRequest> TrafficService::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

// The traffic path matches every kind of traffic query, a traffic key only its own kind.
std::vector<ReceivedRequest> TrafficService::requests(const std::string& path) const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<ReceivedRequest> out;
    for (const auto& r : impl_->received)
        if (r.path == path || r.key == path)
            out.push_back(r);
    return out;
}

bool TrafficService::waitForRequests(const std::string& path, std::size_t count,
                                     std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(impl_->mutex);
    // Counts from the first request on, not from this call, so requests that came earlier are
    // enough to return at once. Returns false when the time runs out.
    return impl_->changed.wait_for(lock, timeout, [&] {
        std::size_t n = 0;
        for (const auto& r : impl_->received)
            n += r.path == path || r.key == path ? 1 : 0;
        return n >= count;
    });
}

std::string TrafficService::openSession() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->session;
}

} // namespace apv::standin
