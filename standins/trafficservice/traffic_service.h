#pragma once
// Stand-in of the live-traffic web service: form-encoded POST requests in,
// JSON answers with "status" out, on a loopback port. Tests run it in-process
// and script its answers; apva-traffic-service runs it for the demo.
#include "trafficservice/traffic_scenario.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace apv::standin {

inline constexpr const char* authPath = "/v4/auth";
inline constexpr const char* deauthPath = "/v4/deauth";
inline constexpr const char* nearestMetarPath = "/v4/nearestmetar";
inline constexpr const char* weatherPath = "/v4/weather";
inline constexpr const char* trafficPath = "/v4/traffic";
// The kinds of traffic query, for scripting one kind alone and for counting requests.
inline constexpr const char* polledTrafficKey = "/v4/traffic#locationtraffic";
inline constexpr const char* bufferedTrafficKey = "/v4/traffic#buffered";
inline constexpr const char* parkedTrafficKey = "/v4/traffic#parkedtraffic";

// A licence the service knows: 1 standard, 2 professional; expiry in seconds since 1970.
struct ServiceLicence {
    int type = 1;
    std::int64_t expiry = 0;
};

// One scripted answer in place of the service's own.
struct ScriptedAnswer {
    // Replaces "status"; a JSON null removes the member. Unset: the service's own status.
    // A status other than 200 gives an answer of "status" and "message" only.
    std::optional<nlohmann::json> status;
    // Merged over the answer (a null member removes it).
    nlohmann::json members = nlohmann::json::object();
    // Sent as it stands in place of any JSON (a non-JSON body, an empty one).
    std::optional<std::string> rawBody;
    std::chrono::milliseconds delay{0};
    // Held until releaseHanging() or stop(), then answered as above.
    bool hang = false;
    // The first half of the answer is sent at once, the rest only after
    // releaseHanging() or stop(): a service that stalls in the middle of an answer.
    bool hangMidAnswer = false;

    static ScriptedAnswer withStatus(nlohmann::json status, std::string message = {});
    static ScriptedAnswer withoutStatus();
    static ScriptedAnswer withMembers(nlohmann::json members);
    static ScriptedAnswer withBody(std::string body);
};

// A request as the service received it; the form fields decoded.
struct ReceivedRequest {
    std::string path;
    std::string body;
    std::map<std::string, std::string> form;
    std::string contentType;
    std::string acceptEncoding;
    // The traffic query's kind key (polledTrafficKey ...), else the path.
    std::string key;
};

// What the service answers when nothing is scripted.
struct ServiceSetup {
    std::map<std::string, ServiceLicence> licences; // key compared byte for byte
    std::string guid = "5e1f0c2a-7b3d-4e8f-9a6b-0c1d2e3f4a5b";
    nlohmann::json rrl = 2000;  // sent as given, so a test may send a wrong kind
    nlohmann::json wrrl = 2000;
    std::string server = "standin-1";
    std::string metarStation = "EHAM";
    nlohmann::json qnh = 1013;  // integer, floating, text or hundredths of an inch
    // Members of "data" of a polled traffic answer (hex id -> line array) while no
    // scenario is set; a buffered answer carries them as "buffer_0".
    nlohmann::json trafficData = nlohmann::json::object();
    // The moving traffic; it wins over trafficData.
    std::optional<TrafficScenario> scenario;
    // Seconds since 1970 of scenario time 0; 0: the moment start() ran.
    double scenarioStart = 0;
    // The service's clock, seconds since 1970; unset: the system clock.
    std::function<double()> clock;
    // Recorded answers of polled queries, sent as they stand one per request; the last repeats.
    std::vector<std::string> recordedTraffic;
    // A second login while a session is open answers 405.
    bool oneSessionOnly = false;
};

class TrafficService {
public:
    TrafficService();
    explicit TrafficService(ServiceSetup setup);
    ~TrafficService();
    TrafficService(const TrafficService&) = delete;
    TrafficService& operator=(const TrafficService&) = delete;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port.
    int start(int port = 0);
    void stop();
    int port() const;
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;

    // Changes the setup while running.
    void configure(const std::function<void(ServiceSetup&)>& change);
    ServiceSetup setup() const;

    // Queued per path or traffic key, each used for one request, oldest first; a
    // traffic key's queue is used before the path's.
    void script(const std::string& path, ScriptedAnswer answer, int times = 1);
    // Used for every request of the path once its queue is empty.
    void scriptAlways(const std::string& path, ScriptedAnswer answer);
    void clearScripts();
    void releaseHanging();

    std::vector<ReceivedRequest> requests() const;
    std::vector<ReceivedRequest> requests(const std::string& path) const;
    // Waits until the service has received count requests of path (bounded by timeout).
    bool waitForRequests(const std::string& path, std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // The GUID of the open session, empty when none.
    std::string openSession() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace apv::standin
