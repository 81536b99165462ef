#pragma once
// The engine's aircraft records, nested: AircraftInfo (identity, category,
// livery and performance values), AiAircraft (its simulator object and stand;
// a static parked aircraft is one) and Act (a live aircraft with its pose,
// track and flight phase). Plain records held by value; they belong to the
// main-loop thread. Their member functions are the engine's steps, defined in
// src/engine: only the engine and the parking call them.
#include "foundation/bezier_leg.h"
#include "foundation/geodesy.h"
#include "foundation/week_slot.h"
#include "records/commands.h"
#include "records/sim_results.h"
#include "records/track_point.h"
#include "records/traffic_records.h"
#include "refdata/dbase.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string_view>

namespace apv {

// Where an aircraft stands with the simulator. Only InSim acts are moved,
// counted and tested for conflicts.
enum class SimState : std::uint32_t { NotCreated = 0, Creating = 1, InSim = 2, Recreating = 3, Removing = 4 };

enum class ActPhase : std::uint32_t {
    PushBack = 0,
    PushBackDone = 1,
    Taxi = 2,
    TakeOff = 3,
    Airborne = 4,
    TaxiToStand = 5,
    Parked = 6,
    New = 7,
};

// A track holds at most this many points.
inline constexpr std::size_t maxTrackPoints = 200;

struct AircraftInfo : AircraftBase {
    std::int32_t category = Large; // an AircraftCategory
    bool cargo = false;
    bool fsltlModel = false;    // the chosen livery is an FSLTL model
    double halfSpan = 0;        // nm
    double staticCgHeight = 0;  // ft, centre of gravity above the ground at rest
    double staticPitch = 0;     // rad, at rest
    double rotationPitch = 0;   // rad
    double climbPitch = 0;      // rad
    double defaultTurnRate = 0; // rad per tick
    double turnRate = 0;        // rad per tick, the one in use
    double maxAltitudeRate = 0; // ft per tick
    double pushBackSpeed = 0;   // kt
    std::uint32_t hexId = 0;    // live: the record's id (above 10000); static: a running number
    std::int32_t flareSteps = 0;
    std::int32_t touchdownSteps = 0;
    std::int32_t rotationSteps = 0;
    std::int32_t climbPitchSteps = 0;
    std::string_view liveryTitle; // into the livery catalogue, which outlives every aircraft; empty: none yet
};

struct AiAircraft : AircraftInfo {
    AiAircraft() = default;
    explicit AiAircraft(AircraftInfo&& info) : AircraftInfo(std::move(info)) {}

    // The configuration events, queued on clientEventQueue. An index equal to
    // the last one sent sends nothing; an index outside the tables throws
    // std::out_of_range before anything is queued.
    void setThrottle(std::int32_t index); // 0..4; 5 stores "none sent"
    void setFlaps(std::int32_t index);    // 0..3; nothing for a rotorcraft
    void setGear(bool down);              // sent every time; nothing for a rotorcraft
    // Idle, flaps up, engines off and the parked lights.
    void setParkedConfiguration();

    std::uint32_t objectId = 0; // 0: no object known
    LatLon standPosition;
    double standHeading = 0; // rad
    hh parkedHh;
    std::uint32_t planId = 0;  // static: source id of its plan entry
    std::uint32_t standId = 0; // Stand::id, 1..n; 0: none
    SimState simState = SimState::NotCreated;
    std::int32_t throttleIndex = 5; // last throttle step sent; 5: none yet
    std::int32_t flapsIndex = 4;    // last flaps step sent; 4: none yet
    bool atCargoStand = false;
    bool fromPt = false;            // static from the service's parked traffic
    bool removeWhenCreated = false; // must go as soon as the simulator has made its object
    bool erase = false;             // leaves its vector at the next compaction
};

struct Act : AiAircraft {
    Act() = default;
    // Takes over info; every other field at its default, the point the only one of the track.
    Act(AircraftInfo&& info, const TrackPoint& first, double recordTime);

    // Identity changes of a record; false: the record is no position report.
    bool updateIdentity(const LiveRecord& record);

    // The track: reports queued with rising due ticks, segments started as
    // their front point falls due, re-timed within the catch-up limits, and
    // extended when the reports stop.
    void addPositionReport(TrackPoint report);
    void advanceTrack();
    // From the point just reached (track[0]) to the next one; drops track[0].
    void startSegment();
    // Re-times track[1] to now + ticks within the catch-up limits.
    void setNextDueTick(std::int32_t ticks);
    // Appends one point ahead of the front point; count extensions are left.
    void extrapolateTrack(std::int32_t count);
    // Marks the report stationary when it repeats the back point; false drops it.
    bool isStationaryReport(TrackPoint& report);
    // The report filter of an approach and a landing roll; false drops it.
    bool checkTurn(TrackPoint& report);
    double currentSegmentSpeed() const; // kt
    void checkSpeedChange();
    void insertSpeedChangePoint();
    void takeRoute(const AircraftBase& record);
    // False when the record changed the route (the act took it over).
    bool routeChanged(const AircraftBase& record);

    // Ground movement: segments, curves, turn rates, leaving a stand, holding
    // and the per-tick step.
    void startGroundSegment();
    void pushBack();
    void pullOut();
    // The corner track[1] becomes a curve from the pose to track[2].
    void setUpCurve();
    void setTurnRate();
    void stepMotion();
    // The track has run out; true when it appended points.
    bool checkHolding();
    // A parked act starts to move: holding or extrapolation ends, its stay is learnt.
    void endHolding();

    // Take-off and flight: what the track and the ground movement call.
    void updateOnGround();
    void setAirborneSteps();
    void updateAirborne();
    // Bearing from track[1] to track[2] less the pose heading, into (-pi, pi]; 0 without track[2].
    double nextTurnAngle() const;
    void startTakeOffRoll();
    // The vertical and attitude part of stepMotion.
    void stepVerticalAndAttitude();

    // Take-off, flight, approach and landing: the lift-off, the bank law, the
    // configuration by height, the approach, the flare and the roll-out.
    // Every point after track[0] is airborne (true when there is none).
    bool nextPointsAirborne() const;
    // Every point after track[0] is at least as fast as the category's rotation speed.
    bool nextPointsReachRotationSpeed() const;
    // Lift-off: the rotation starts and the phase becomes TakeOff.
    void tookOff();
    // bankStep towards the bank of the turn still to come, reached in ticks.
    void updateBank(double turnAngle, std::int32_t ticks);
    void climbConfiguration();
    // Within 10 nm of the park airport and descending the approach starts; a
    // climb or leaving the circle ends it in a go-around.
    void approachConfiguration();
    double approachVerticalSpeed() const; // ft/min, negative
    // An airborne act whose points f and n are both on the ground.
    void startApproachDescent();
    // The airborne point j - 1 becomes the next target; false when it is none.
    bool skipToAirbornePoint(std::size_t j);
    // The flare stages by the height above the ground, each tick of an approach.
    void checkFlare();
    // Each ground segment of the landing roll: spoilers, levers and flaps, and its end.
    void checkLineUp();

    // Arrival at stands: what the ground movement calls.
    bool assignStand(bool wide);
    // The way into the stand after the only point left: the stand point and a stop there.
    void appendStandPoint(const LatLon& position, double heading);
    void checkArrivalAtStand();

    // Creation and re-creation.
    void placeInSim();
    // Just before its creation request goes out: a placed act whose reports
    // went on while it waited (or jumped) starts at the latest one already due.
    void startAtPresentReport();
    // Sets liveryTitle (from the hex id's earlier title or the matching); false when none was found.
    bool lookUpLivery();
    // The first track point lies near the user aircraft and its course passes close to it.
    bool pathNearUserAircraft() const;
    // Binds the simulator object of a LiveCreated result; false when the id is refused.
    bool liveAIAdded(const SimResult& result);
    // Writes the object's flight plan file and hands it to the simulator.
    void startFlightPlan();
    void recreateForLiveryChange();
    // The simulator reports the airborne act on the ground.
    void landed();
    // A cargo act at a stand without the cargo attribute gives the stand that attribute.
    void markCargoStand();

    // True when it removed the static: the static's stand lies within
    // 1.1 x the sum of both half spans of this act's pose.
    bool removeForCollisionWithLive(AiAircraft& parked) const;

    LatLon poseLatLon() const { return {pose.latitude, pose.longitude}; }

    AiPose pose;
    std::deque<TrackPoint> track; // oldest first; the front is the present target
    double lastRecordTime = 0;    // s
    LatLon lastCollisionCheckPosition;
    std::int64_t parkedSince = 0; // steady-clock ticks of 100 ns
    std::int32_t extrapolationCount = 0;
    std::int32_t holdingSince = 0; // tick
    ActPhase phase = ActPhase::New;
    ActPhase previousPhase = ActPhase::New;
    bool approachedStand = false;
    bool onGround = false;
    bool flightPlanSet = false;
    bool heldForUser = false;
    bool recreated = false;
    bool holding = false;
    double latStep = 0;      // deg per tick
    double lonStep = 0;      // deg per tick
    double pitchStep = 0;    // rad per tick
    double bankStep = 0;     // rad per tick
    double headingStep = 0;  // rad per tick
    double altitudeStep = 0; // ft per tick
    double verticalRateFpm = 0;
    double speed = 0; // kt, negative while pushing back
    BezierLeg curve{0, 0, 0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN(),
                    std::numeric_limits<double>::quiet_NaN()};
    double curveProgress = 0;
    double curveStep = 0;
    double curveTurnDeg = 0;
    TrackPoint pushBackTurnPoint;
    LatLon lastStandSearchEnd;
    std::int32_t maxAdvance = 1000; // ticks a due tick may move earlier
    std::int32_t maxDelay = 1000;   // ticks a due tick may move later
    std::int32_t pushBackStage = 0; // 2 straight push, 1 turn, 0 taxiing
    std::int32_t takeOffCountdown = 1;
    std::int32_t standLeaveCount = 0;
    double segmentBearing = 0;        // rad
    double heightAboveGround = 2500;  // ft
    double heightAboveAirport = 0;    // ft
    double runwayHeading = 0;         // rad; 0: none
    double pushBackReportDistance = 0; // nm
    double standDistanceFirst = 0;    // nm
    double standDistanceLast = 0;     // nm
    double headingErrorDeg = 0;
    std::optional<double> headingBeforeRecreate; // rad
    bool pushBackTurnClockwise = false;
    bool pushBackTurnChosen = false;
    std::optional<double> airportElevation; // ft
    std::int32_t flareStage = 0;
    bool approachMode = false;
    bool landedHere = false;
    bool towed = false;
    bool goAround = false;
    bool takeOffRollStarted = false;
    bool highAltitudeLightsSent = false;
    bool lowAltitudeLightsSent = false;
    bool touchdownRecovery = false;
    bool landingRoll = false;
    bool leavingStand = false;
    bool headingCorrection = false;
};

} // namespace apv
