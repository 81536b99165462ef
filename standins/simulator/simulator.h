#pragma once
// A small flight simulator for our SimConnect library to talk to: one client
// at a time on a Unix socket, a scenario-driven user aircraft, AI objects made
// from a list of installed livery titles, frames, system events, failure
// injection, an ordered trace of every call and a per-frame state log.
// Tests run it in-process on a temporary socket; apva-simulator runs it alone.
// It reads whatever the client has written, handles every whole call and sends
// what answers (data, events, the open message, exceptions) in one write. Every
// public operation first takes in what the client has written by then, so a
// test sees the calls its client has made and its happenings follow them.
#include "simulator/scenario.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace apv::standin {

// What a model reports of its centre of gravity at rest.
struct StaticCg {
    double heightFeet = 8.5;   // STATIC CG TO GROUND
    double pitchDegrees = 0.5; // STATIC PITCH
};

struct SimulatorConfig {
    std::filesystem::path socketPath;          // empty: the library's default path
    std::string applicationName = "KittyHawk"; // "SunRise" is the 2024 edition
    std::uint32_t versionMajor = 11;
    std::uint32_t versionMinor = 0;
    std::uint32_t buildMajor = 282174;
    std::uint32_t buildMinor = 999;
    double framesPerSecond = 30;   // frames that make one simulator second
    bool automaticFrames = false;  // send frames on a timer at framesPerSecond
    float reportedFrameRate = 30;  // carried by each frame event
    bool flightRunning = true;     // told to a client that subscribes to "Sim"
    std::vector<std::string> liveryTitles;
    // By livery title; a title not listed gets StaticCg's defaults.
    std::map<std::string, StaticCg> staticCgByTitle;
    double airportElevation = 0;   // feet; flat ground for AI heights
    std::uint32_t userObjectId = 1;
    std::uint32_t firstAiObjectId = 100;
    Scenario scenario = gf_parseScenario("");
    std::filesystem::path traceFile;    // written as it grows when set
    std::filesystem::path stateLogFile; // ditto
};

struct AiObjectState {
    std::uint32_t id = 0;
    std::string title;
    std::string atcId;
    double latitude = 0, longitude = 0, altitude = 0; // degrees, feet
    double pitch = 0, bank = 0, heading = 0;          // degrees
    double verticalSpeed = 0, airspeed = 0;
    bool onGround = false;
    bool released = false;
    bool foreign = false; // not made by the client
    std::string flightPlan;
    double spoilersHandle = 0, throttle1 = 0, throttle2 = 0;
    std::map<std::string, std::uint32_t> events; // last data per simulator event name
    std::uint32_t allLightsToggles = 0;
    StaticCg staticCg; // of its model
    // In the order they came: "<frame> <EVENT_NAME> <value>" for every client
    // event sent to it and "<frame> LEVERS <spoilers> <throttle1> <throttle2>"
    // (percent) for every write of its lever block.
    std::vector<std::string> history;
};

class Simulator {
public:
    explicit Simulator(SimulatorConfig config);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    const std::filesystem::path& socketPath() const { return socketPath_; }
    bool clientConnected() const;
    // Waits (bounded) until pred holds; pred runs under the stand-in's lock.
    bool waitUntil(const std::function<bool(const Simulator&)>& pred,
                   std::chrono::milliseconds limit = std::chrono::seconds(10));

    // What the client did, one line per call in order, e.g.
    // SubscribeToSystemEvent 201 "Sim"
    std::vector<std::string> trace() const;
    // One line per AI object per frame, written as the frame is sent: the
    // object's pose as the client last set it ("frame=12 object=100 title=...
    // atc=... lat=... lon=... alt=... heading=... airspeed=..." and last the
    // ground altitude it reports for the object and its model's rest height of
    // the centre of gravity, "ground=... cg=..."), read by the motion checker
    // (tools/motion_check). With a state log file the lines are not kept in
    // memory: they are read back from the file.
    std::vector<std::string> stateLog() const;
    void clearTrace();
    std::size_t countCalls(std::string_view function) const;
    std::vector<AiObjectState> aiObjects() const;
    std::optional<AiObjectState> aiObject(std::uint32_t id) const;
    std::uint64_t frameIndex() const;

    // Happenings sent to the client.
    void sendFrame();
    void setReportedFrameRate(float rate);
    void setFlightRunning(bool running);
    void sendFlightLoaded();
    void sendFileLoaded(const std::string& fileName, std::uint32_t eventId);
    void sendQuit();
    void sendException(std::uint32_t code, std::uint32_t sendId, std::uint32_t index);
    void sendOpen(const std::string& applicationName);
    void sendRaw(const std::string& messageBytes);
    // An AI aircraft that some other program made.
    std::uint32_t addForeignAircraft(const std::string& atcId, double latitude, double longitude, double altitude);
    void removeObjectBySim(std::uint32_t id);
    // The user aircraft from now on, in place of the scenario's steps.
    void setUserAircraft(const UserAircraft& user);
    // The simulator's zulu date and time now (UTC seconds since 1970); it runs on with the frames.
    void setZulu(std::int64_t zuluNow);

    // Failure injection: the next count calls of the function are refused and
    // change nothing ("Open", "AIRemoveObject", ...). A refused open or close
    // answers non-zero; any other refused call comes back as an exception
    // naming the call's send id, since the client did not wait for it: 22 for a
    // creation, 23 for a flight plan, else 1 (error).
    void failCalls(const std::string& function, int count);
    // What the client writes from now on is kept byte for byte (for measuring
    // the client against a bare write of the same bytes); taking it empties it.
    void recordReceivedBytes(bool on);
    std::string takeReceivedBytes();
    // On (as it starts) the stand-in's own thread takes in the client's calls
    // as they arrive and sends its frames; off, it does nothing on its own and
    // the calls wait in the socket for the next public operation. Off lets a
    // measurement of the client run without the stand-in's work in its way.
    void serveInBackground(bool on);
    // The socket is shut without a quit message.
    void dropConnection();

    struct Impl;

private:
    std::filesystem::path socketPath_;
    std::unique_ptr<Impl> impl_;
};

} // namespace apv::standin
