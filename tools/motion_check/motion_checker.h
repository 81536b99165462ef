#pragma once
// The motion checker: the simulator stand-in's per-frame state log held to
// the rules of how live aircraft move, judged by what the simulator saw.
// Rules on every frame of every AI object: no jump larger than its speed
// allows over the frame's time; no heading swinging to and fro on the ground;
// no two aircraft on the ground closer than their half spans added; and, where
// the caller knows them, reported points reached within a metre at their due
// frame on straight legs and the geometry of a push back or a pull out. Where
// the caller gives an aircraft's flight values: climb, pitch and bank within
// their rates, the take-off in the order roll, rotation, lift-off at its
// speeds, the flare in its stages, the touchdown on the ground the simulator
// reports and a roll-out that ends at taxi speed. A failure names the
// aircraft, the frame and the rule; an SVG of the tracks shows them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apv::motion {

// One AI object in one frame of the state log.
struct Pose {
    std::uint64_t frame = 0;
    std::uint32_t object = 0;
    std::string atcId;
    double lat = 0;      // degrees
    double lon = 0;      // degrees
    double altitude = 0; // feet
    double heading = 0;  // degrees true
    double airspeed = 0; // knots; negative while pushed back
    double pitch = 0;    // degrees; negative is nose up
    double bank = 0;     // degrees
    std::optional<double> ground; // feet: the ground altitude the simulator reports for it
    double cg = 0;                // feet: its model's rest height of the centre of gravity
};

// The pose lines of a state log ("frame=12 object=100 ... lat=..."); other lines are passed over.
std::vector<Pose> gf_readStateLog(const std::vector<std::string>& lines);
std::vector<Pose> gf_readStateLogFile(const std::filesystem::path& path);

// A point the aircraft is to be at in a frame.
struct DuePoint {
    double lat = 0;
    double lon = 0;
    std::uint64_t frame = 0;
    bool straight = true; // on a straight leg: checked; a curve's end is drawn only
};

// How an aircraft leaves its stand, as the engine sets it up.
struct StandLeave {
    enum class Kind { PushBack, PullOut };
    Kind kind = Kind::PushBack;
    double standLat = 0;
    double standLon = 0;
    double standHeadingDeg = 0;
    double pushMetres = 0; // push back: straight back this far (2.5 stand radii)
    // Push back: +1 the nose ends turned clockwise (90 degrees), -1 anticlockwise, 0 straight.
    int turn = 0;
};

// How an aircraft may fly, from its category's tables: rates per engine tick
// of 10 ms, angles in degrees. Defaults: a Large aircraft.
struct Flight {
    double maxBankDeg = 30;
    double maxBankRate = 0.02;
    double maxPitchRate = 0.0075;   // in the air
    double takeOffPitchRate = 0.04; // the rotation and the climb-out, at most
    double landingPitchRate = 0.02; // the flare and the touchdown, at most
    double maxClimb = 0.6;          // feet per tick
    double rotationGateKnots = 43;  // no rotation slower; 0: at any speed
    double liftOffKnots = 140;      // no lift-off slower; 0: not checked
    double rotationTicks = 200;     // from the first nose-up step to the first foot gained
    double climbOutTicks = 700;     // after the lift-off the nose may still move at the take-off rate
    double taxiKnots = 30;          // the roll-out ends (the nose leaves the runway heading) no faster
};

// What the caller knows of one aircraft, by its ATC id (tail number).
struct Aircraft {
    std::string atcId;
    double halfSpanMetres = 17;
    std::vector<DuePoint> duePoints;
    std::optional<StandLeave> leave;
    std::optional<Flight> flight; // the airborne rules hold only with it
};

struct Rules {
    double framesPerSecond = 100;
    // On the ground: at most this high above the ground altitude.
    double groundAltitudeFt = 0;
    double groundMarginFt = 50;
    // A jump is allowed (|airspeed| x speedFactor + speedMarginKt) over the frame's time, plus jumpSlackMetres.
    double speedFactor = 3;
    double speedMarginKt = 20;
    double jumpSlackMetres = 0.5;
    // A turn back and forth: a run of turning one way no longer than this, between runs the other way.
    double swingSeconds = 1;
    double swingDeg = 2;
    double dueMetres = 1;
    // Push back and pull out.
    double legBearingDeg = 3;  // the straight push along the stand's axis
    double noseDeg = 15;       // the nose against the direction of motion
    double endMetres = 2;      // the end of a push back
    double endHeadingDeg = 10; // the nose at the end of a push back
    double pullOutMetres = 1;  // the pull out keeps to the stand's axis
};

struct Failure {
    std::string atcId;
    std::uint64_t frame = 0;
    // "teleport", "heading back-and-forth", "due point", "ground overlap", "push back", "pull out", "climb",
    // "pitch", "bank", "take-off", "flare", "touchdown", "roll-out"
    std::string rule;
    std::string detail;
    double lat = 0;
    double lon = 0;
};

struct Report {
    std::vector<Failure> failures;
    std::filesystem::path svg; // written when a failure was found and a path given
    // One line a failure.
    std::string text() const;
};

// The first failure of each aircraft and rule, one line each, with how often it came back.
std::vector<std::string> gf_failureSummary(const std::vector<Failure>& failures);

// Every rule on every frame. With failures and a path, the SVG of the tracks is written there.
Report gf_checkMotion(const std::vector<Pose>& poses, const std::vector<Aircraft>& aircraft, const Rules& rules,
                      const std::filesystem::path& svgPath = {});

// The tracks of every object, their due points, stands and failures, as SVG; false when it cannot be written.
bool gf_writeTrackSvg(const std::vector<Pose>& poses, const std::vector<Aircraft>& aircraft,
                      const std::vector<Failure>& failures, const std::filesystem::path& path);

} // namespace apv::motion
