// The motion checker on made-up state logs: each rule finds its fault, names
// the aircraft, the frame and the rule, and leaves clean motion alone.
#include "motion_check/local_frame.h"
#include "motion_check/motion_checker.h"
#include "failed_rules.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace apv::motion;

namespace {

// The drives start from this place unless a case sets another, and with fps 10 a speed of 10 knots
// makes a step of 10 * 1852 / 3600 / 10, about 0.51 m a frame.
constexpr double lat0 = 50.0;
constexpr double lon0 = 8.5;
constexpr double fps = 10;

// A log line as apva-simulator writes it.
std::string lf_line(std::uint64_t frame, std::uint32_t object, const std::string& atc, double lat, double lon,
                    double heading, double airspeed, double alt = 0)
{
    // The rounding here bounds what a case can show: seven decimals of latitude are about a
    // centimetre, and a heading below a thousandth of a degree is lost. on_ground stays 0 even in
    // the ground cases and no ground= is written, so those cases rest on the altitude.
    return fmt::format("frame={} object={} title=\"Airbus A320 Lufthansa\" atc=\"{}\" lat={:.7f} lon={:.7f} "
                       "alt={:.1f} pitch=0.00 bank=0.00 heading={:.3f} vs=0.0 airspeed={:.1f} on_ground=0 released=1",
                       frame, object, atc, lat, lon, alt, heading, airspeed);
}

// An aircraft driving along a bearing at a speed, one pose a frame; change() may bend its way.
struct Drive {
    std::string atc = "DLH4AB";
    std::uint32_t object = 100;
    double lat = lat0, lon = lon0;
    double bearing = 0, heading = 0, knots = 10;
    std::uint64_t frame = 1;
    std::vector<std::string> lines;
    // Logs the pose first, then lets change() act, then moves. A heading set in change() therefore
    // shows from the next frame's line, while a bearing or speed set there already governs the
    // step to that frame. State carries over between calls, so successive runs join into one
    // track.
    void run(int frames, const std::function<void(Drive&)>& change = nullptr)
    {
        for (int i = 0; i < frames; ++i) {
            lines.push_back(lf_line(frame, object, atc, lat, lon, heading, knots));
            if (change)
                change(*this);
            lf_moveBy(lat, lon, bearing, knots * 1852 / 3600 / fps);
            ++frame;
        }
    }
};

// The frame rate must be the one Drive steps with, since frame numbers are the only time in the
// log; the other limits keep their defaults.
Rules lf_rules()
{
    Rules r;
    r.framesPerSecond = fps;
    return r;
}

TEST(MotionChecker, ReadsThePoseLinesOfTheStateLog)
{
    // One good line between two that must yield no pose: free text, and a pose line whose latitude
    // is no number. The good values have no more decimals than lf_line() prints, so they can be
    // compared exactly after the round trip.
    const std::vector<std::string> lines{
        lf_line(7, 101, "KLM 12", 50.1234567, -0.5, 271.25, -3.5, 364.2), "a line of something else",
        "frame=8 object=101 title=\"x\" atc=\"KLM 12\" lat=nonsense lon=1"};
    const std::vector<Pose> poses = gf_readStateLog(lines);
    ASSERT_EQ(poses.size(), 1U);
    EXPECT_EQ(poses[0].frame, 7U);
    EXPECT_EQ(poses[0].object, 101U);
    EXPECT_EQ(poses[0].atcId, "KLM 12");
    EXPECT_DOUBLE_EQ(poses[0].lat, 50.1234567);
    EXPECT_DOUBLE_EQ(poses[0].lon, -0.5);
    EXPECT_DOUBLE_EQ(poses[0].heading, 271.25);
    EXPECT_DOUBLE_EQ(poses[0].airspeed, -3.5);
    EXPECT_DOUBLE_EQ(poses[0].altitude, 364.2);
}

struct RuleCase {
    const char* name;
    // Gets a drive at frame 1 and a list whose first entry is that drive's aircraft with a half
    // span of 17 m; it fills the log and may add due points or further aircraft.
    std::function<void(Drive&, std::vector<Aircraft>&)> build;
    std::vector<std::string> failedRules; // in order of their first frame
    // Compared only when failedRules is not empty, so clean cases leave it at 0.
    std::uint64_t firstFrame = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RuleCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class Rule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rule, FindsItsFault)
{
    const RuleCase& c = GetParam();
    Drive d;
    std::vector<Aircraft> aircraft{{d.atc, 17, {}, {}}};
    c.build(d, aircraft);
    apv::test::TempDir dir;
    const Report r = gf_checkMotion(gf_readStateLog(d.lines), aircraft, lf_rules(), dir / "tracks.svg");
    EXPECT_EQ(lf_rulesOf(r), c.failedRules) << r.text();
    if (c.failedRules.empty()) {
        EXPECT_TRUE(r.svg.empty()) << "drawn only for a failure";
        return;
    }
    EXPECT_EQ(r.failures.front().frame, c.firstFrame) << r.text();
    EXPECT_EQ(r.failures.front().atcId, "DLH4AB");
    ASSERT_FALSE(r.svg.empty());
    EXPECT_TRUE(std::filesystem::file_size(r.svg) > 500);
    EXPECT_NE(r.text().find("DLH4AB frame"), std::string::npos);
}

// A point due in a frame, where the drive puts the aircraft then.
DuePoint lf_dueAt(const Drive& d, std::uint64_t frame, double offMetres = 0)
{
    Drive probe = d;
    probe.lines.clear();
    probe.run(static_cast<int>(frame - d.frame));
    DuePoint p{probe.lat, probe.lon, frame, true};
    lf_moveBy(p.lat, p.lon, probe.bearing + 90, offMetres);
    return p;
}

// Each case starts at frame 1, so run(50) logs frames 1 to 50 and whatever is changed after it
// first shows in frame 51.
INSTANTIATE_TEST_SUITE_P(
    Rules, Rule,
    ::testing::Values(
        RuleCase{"CleanTaxiWithACurve",
                 [](Drive& d, std::vector<Aircraft>&) {
                     d.run(100);
                     // Bearing and heading turn together, a degree a frame through 90 degrees, so
                     // the nose keeps pointing along the path.
                     d.run(90, [](Drive& x) { x.bearing = x.heading = x.heading + 1; });
                     d.run(100);
                 },
                 {}},
        RuleCase{"AJumpIsATeleport",
                 [](Drive& d, std::vector<Aircraft>&) {
                     d.run(50);
                     // 30 m sideways between frames 50 and 51, where the speed accounts for only
                     // half a metre.
                     lf_moveBy(d.lat, d.lon, 90, 30);
                     d.run(50);
                 },
                 {"teleport"}, 51},
        RuleCase{"ACatchUpAtTwiceTheSpeedIsNoTeleport",
                 [](Drive& d, std::vector<Aircraft>&) {
                     d.run(50);
                     d.run(50, [](Drive& x) { x.knots = 10.0001; });
                     for (int i = 0; i < 50; ++i) {
                         // This extra step comes on top of the one in run(1): about 1.03 m a frame
                         // while the log still says 10 knots, twice what the speed explains.
                         lf_moveBy(d.lat, d.lon, 0, 10 * 1852 / 3600.0 / fps);
                         d.run(1);
                     }
                 },
                 {}},
        RuleCase{"TheNoseSwingingToAndFroOnAStraightLeg",
                 [](Drive& d, std::vector<Aircraft>&) {
                     d.run(50);
                     int i = 0;
                     // Frame 51 still logs 0, frame 52 logs 0.07 and frame 53 logs 359.93, so the
                     // first reversal, 0.14 degrees back across north, is seen in frame 53. The
                     // bearing stays 0, which keeps the leg straight.
                     d.run(20, [&i](Drive& x) { x.heading = (i++ % 2 == 0) ? 0.07 : 359.93; });
                     d.run(30, [](Drive& x) { x.heading = 0; });
                 },
                 {"heading back-and-forth"}, 53},
        RuleCase{"AnSBendIsNoSwing",
                 [](Drive& d, std::vector<Aircraft>&) {
                     // The heading goes to 20, down to -20 and back to 0, logged without wrapping
                     // to 0..360. It reverses as the swinging nose does, but here the path bends
                     // with it.
                     d.run(40, [](Drive& x) { x.bearing = x.heading = x.heading + 0.5; });
                     d.run(80, [](Drive& x) { x.bearing = x.heading = x.heading - 0.5; });
                     d.run(40, [](Drive& x) { x.bearing = x.heading = x.heading + 0.5; });
                 },
                 {}},
        RuleCase{"DuePointsMetAndMissed",
                 [](Drive& d, std::vector<Aircraft>& a) {
                     // The points must be worked out before d.run(120), while the drive is still
                     // at frame 1. On the straight 0.3 m off passes and 1.5 m fails; the curve's
                     // end passes even 5 m off.
                     a[0].duePoints.push_back(lf_dueAt(d, 40, 0.3));
                     a[0].duePoints.push_back(lf_dueAt(d, 80, 1.5));
                     DuePoint curveEnd = lf_dueAt(d, 90, 5);
                     curveEnd.straight = false;
                     a[0].duePoints.push_back(curveEnd);
                     d.run(120);
                 },
                 {"due point"}, 80},
        RuleCase{"TwoAircraftOnTheGroundTooClose",
                 [](Drive& d, std::vector<Aircraft>& a) {
                     Drive other;
                     other.atc = "BAW12";
                     other.object = 101;
                     // Metres east become degrees of longitude, which shrink with the cosine of
                     // the latitude. The two close at 30 knots, 1.54 m a frame, from 40 m: 38.5 m
                     // in frame 2 and 36.9 m in frame 3, the first below the half spans' sum of 17
                     // + 20 = 37 m.
                     other.lon = lon0 + 40 / (metresPerDegree * std::cos(lat0 * degToRad));
                     other.bearing = other.heading = 270;
                     other.knots = 20;
                     a.push_back({"BAW12", 20, {}, {}});
                     d.bearing = d.heading = 90;
                     for (int i = 0; i < 40; ++i) {
                         d.run(1);
                         other.run(1);
                     }
                     // The second aircraft's lines follow all of the first's, so frame numbers
                     // start again at 1 midway and poses must be matched by frame, not by their
                     // order in the log.
                     d.lines.insert(d.lines.end(), other.lines.begin(), other.lines.end());
                 },
                 {"ground overlap"}, 3},
        RuleCase{"OnTheGroundTheSimulatorReportsUnderEachAircraft",
                 [](Drive& d, std::vector<Aircraft>& a) {
                     // 364 ft up, as at Frankfurt: the lines' ground= says so, not the rules' 0 ft.
                     const auto atGround = [](std::string line) { return line + " ground=364.0 cg=6.0"; };
                     a.push_back({"BAW12", 20, {}, {}});
                     d.bearing = d.heading = 90;
                     for (int i = 0; i < 40; ++i) {
                         // An altitude of 370 ft less 364 ft of ground and 6 ft of cg is a height
                         // of 0. The other aircraft is placed 0.0003 degrees east of this one,
                         // about 21 m, in each frame, so they overlap from frame 1.
                         d.lines.push_back(atGround(lf_line(d.frame, d.object, d.atc, d.lat, d.lon, 90, 10, 370)));
                         d.lines.push_back(atGround(lf_line(d.frame, 101, "BAW12", d.lat, d.lon + 0.0003, 270, 0, 370)));
                         lf_moveBy(d.lat, d.lon, 90, 10 * 1852 / 3600.0 / fps);
                         ++d.frame;
                     }
                 },
                 {"ground overlap"}, 1},
        RuleCase{"AircraftInTheAirMayPassClose",
                 [](Drive& d, std::vector<Aircraft>&) {
                     d.run(1);
                     d.lines.push_back(lf_line(1, 101, "BAW12", lat0, lon0 + 0.0001, 0, 250, 3000));
                 },
                 {}}));

// A push back from a stand heading north, 75 m straight back, then round to a side.
struct PushCase {
    const char* name;
    int turnMade;     // what the log shows: +1 nose clockwise, -1 anticlockwise, 0 straight
    int turnExpected; // what the aircraft was to do
    bool noseSpins;   // the nose turns to the direction of motion on the way
    bool pass;
};

void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class PushBackRule : public ::testing::TestWithParam<PushCase> {};

TEST_P(PushBackRule, HoldsTheGeometry)
{
    const PushCase& c = GetParam();
    Drive d;
    d.knots = -4;
    d.bearing = 0; // moving south: negative speed along north
    // Stands still for 20 frames: the speed drops to 0 after the first line is logged but before
    // the first step, so the push starts exactly at the stand.
    d.run(20, [](Drive& x) { x.knots = 0; });
    d.knots = -4;
    // Straight back, and round a quarter circle of a half span (17 m) to the
    // end 75 m back and a half span to the side; straight back 75 m without a turn.
    const double step = 4 * 1852 / 3600.0 / fps;
    // A step is about 0.206 m, so this gives 281 frames for the 58 m before a turn, or 364 for the
    // full 75 m; the cast drops the last part step.
    const int straight = static_cast<int>((c.turnMade != 0 ? 75 - 17 : 75) / step);
    d.run(straight, [&](Drive& x) {
        // From frame 201 the nose turns 2 degrees a frame up to 180 while the bearing stays 0: the
        // track is still straight back, only the nose ends up pointing along the motion.
        if (c.noseSpins && x.frame > 200)
            x.heading = std::min(180.0, x.heading + 2);
    });
    // The tail swings opposite the nose.
    if (c.turnMade != 0) {
        const int frames = static_cast<int>(17 * 3.14159 / 2 / step);
        for (int i = 0; i < frames; ++i) {
            // The quarter circle takes 129 frames. The bearing follows the heading at negative
            // speed, so a nose turning clockwise to east carries the aircraft off to the west,
            // ending 17 m to that side.
            d.heading += 90.0 / frames * c.turnMade;
            d.bearing = d.heading;
            d.run(1);
        }
    }
    d.knots = 0;
    d.run(30);
    // The stand's place and its heading of 0 are those the drive started with, and 75 is the
    // distance back that the track above was built to reach.
    StandLeave leave{StandLeave::Kind::PushBack, lat0, lon0, 0, 75, c.turnExpected};
    std::vector<Aircraft> aircraft{{d.atc, 17, {}, leave}};
    // The drive moves "forwards" along bearing at a negative speed: backwards.
    const Report r = gf_checkMotion(gf_readStateLog(d.lines), aircraft, lf_rules());
    if (c.pass) {
        EXPECT_TRUE(r.failures.empty()) << r.text();
    } else {
        ASSERT_FALSE(r.failures.empty());
        // Only the first failure is held to the rule; others may follow it.
        EXPECT_EQ(r.failures.front().rule, "push back");
    }
}

INSTANTIATE_TEST_SUITE_P(PushBacks, PushBackRule,
                         ::testing::Values(PushCase{"Straight", 0, 0, false, true},
                                           PushCase{"ClockwiseAsReported", 1, 1, false, true},
                                           PushCase{"AnticlockwiseAsReported", -1, -1, false, true},
                                           PushCase{"TheMirroredSide", -1, 1, false, false},
                                           PushCase{"NotTurnedAtAll", 0, -1, false, false},
                                           PushCase{"TheNoseSpinsRound", 0, 0, true, false}));

TEST(PullOutRule, ForwardAlongTheStandsAxisAndOffItSideways)
{
    for (const double drift : {0.0, 0.5}) {
        Drive d;
        d.run(20, [](Drive& x) { x.knots = 0; });
        d.knots = 4;
        // The nose stays at 0 while the bearing drifts from about 0.5 to 8 degrees over frames 21
        // to 320, which takes the aircraft some 4.6 m off the stand's axis. With a drift of 0 it
        // stays on the axis.
        d.run(300, [drift](Drive& x) { x.bearing = drift * x.frame / 20; });
        StandLeave leave{StandLeave::Kind::PullOut, lat0, lon0, 0, 0, 0};
        std::vector<Aircraft> aircraft{{d.atc, 17, {}, leave}};
        const Report r = gf_checkMotion(gf_readStateLog(d.lines), aircraft, lf_rules());
        if (drift == 0)
            EXPECT_TRUE(r.failures.empty()) << r.text();
        else
            EXPECT_EQ(lf_rulesOf(r), std::vector<std::string>{"pull out"}) << r.text();
    }
}

} // namespace
