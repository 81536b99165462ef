// The rules of the motion checker, each over the poses of the state log.
#include "motion_check/flight_rules.h"
#include "motion_check/local_frame.h"
#include "motion_check/motion_checker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace apv::motion {

namespace {

// Judges logged poses against the movement rules and gathers the breaches into one report.
// gf_checkMotion builds a Context from the rules and the aircraft by ATC id, then runs the jump,
// swing and flight checks on the track of each object, the overlap check across objects, and the
// due point and stand checks on the track of each listed aircraft. They all add to the failure
// list in the Context, which is sorted by frame before it moves into the Report. Tracks hold
// pointers into the caller's poses, so that vector must stay unchanged while the checks run.
constexpr double knotsToMetresPerSecond = 1852.0 / 3600;
// Up to this far from the stand's point an aircraft still counts as parked.
constexpr double leftStandMetres = 0.3;
constexpr double restMetres = 0.05;
constexpr double bearingBaseMetres = 1; // a direction of motion is taken over at least this

using Track = std::vector<const Pose*>; // one object's or one ATC id's poses, by frame

// Refers to the caller's rules and aircraft without copying them, so it may not outlive the
// gf_checkMotion call that makes it.
struct Context {
    const Rules& rules;
    std::map<std::string, const Aircraft*> byAtc;
    std::vector<Failure> failures;

    double halfSpan(const std::string& atc) const
    {
        // An aircraft the caller did not list gets the default half span, so overlaps are judged
        // for it too.
        const auto it = byAtc.find(atc);
        return it == byAtc.end() ? Aircraft{}.halfSpanMetres : it->second->halfSpanMetres;
    }
    // The ground the simulator reported under the aircraft, else the one given for all.
    bool onGround(const Pose& p) const
    {
        // There is no lower limit: with the ground at 400 ft and a margin of 50 ft, every altitude
        // up to 450 ft is on the ground.
        return p.altitude <= p.ground.value_or(rules.groundAltitudeFt) + rules.groundMarginFt;
    }
    void fail(const Pose& p, std::string rule, std::string detail)
    {
        failures.push_back({p.atcId, p.frame, std::move(rule), std::move(detail), p.lat, p.lon});
    }
};

// The checks subtract unsigned frame numbers of neighbours, so each track must ascend by frame;
// the stable sort keeps the log's order for equal frames.
std::map<std::uint32_t, Track> lf_byObject(const std::vector<Pose>& poses)
{
    std::map<std::uint32_t, Track> tracks;
    for (const Pose& p : poses)
        tracks[p.object].push_back(&p);
    for (auto& [id, t] : tracks)
        std::stable_sort(t.begin(), t.end(), [](const Pose* a, const Pose* b) { return a->frame < b->frame; });
    return tracks;
}

// Selects by ATC id rather than object number, so objects that share an id end up in one track.
// The track is empty when the log never names the aircraft.
Track lf_ofAtc(const std::vector<Pose>& poses, const std::string& atc)
{
    Track t;
    for (const Pose& p : poses)
        if (p.atcId == atc)
            t.push_back(&p);
    std::stable_sort(t.begin(), t.end(), [](const Pose* a, const Pose* b) { return a->frame < b->frame; });
    return t;
}

double lf_poseMetres(const Pose& a, const Pose& b) { return lf_metres(a.lat, a.lon, b.lat, b.lon); }

void lf_checkJumps(Context& c, const Track& t)
{
    for (std::size_t i = 1; i < t.size(); ++i) {
        const Pose& a = *t[i - 1];
        const Pose& b = *t[i];
        const double seconds = static_cast<double>(b.frame - a.frame) / c.rules.framesPerSecond;
        // The faster of the two poses counts, so a frame of hard braking or acceleration is not
        // called a jump. The speed is taken without its sign because a push back logs it negative.
        const double knots = std::max(std::fabs(a.airspeed), std::fabs(b.airspeed));
        // With the default rules, 10 kt over one frame allows (10 x 3 + 20) kt = 25.7 m/s for 0.01
        // s, about 0.26 m, plus 0.5 m of slack: 0.76 m. Two poses of the same frame leave only the
        // slack.
        const double allowed =
            (knots * c.rules.speedFactor + c.rules.speedMarginKt) * knotsToMetresPerSecond * seconds +
            c.rules.jumpSlackMetres;
        const double moved = lf_poseMetres(a, b);
        if (moved > allowed)
            c.fail(b, "teleport",
                   fmt::format("moved {:.1f} m in {:.2f} s since frame {} at {:.0f} kt (at most {:.1f} m)", moved,
                               seconds, a.frame, knots, allowed));
    }
}

// Runs of turning one way; a short one between two the other way is a swing.
void lf_checkSwings(Context& c, const Track& t)
{
    struct Run {
        int sign;
        std::size_t first, last; // indices of the poses that end the run's first and last step
        double degrees;
    };
    std::vector<Run> runs;
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (!c.onGround(*t[i]) || !c.onGround(*t[i - 1])) {
            // A pose in the air breaks the chain, so turns before a take-off are never joined to
            // turns after the landing.
            runs.clear(); // only on the ground, and only runs that follow each other there
            continue;
        }
        // Folding keeps a step over north small: from 359 to 1 degree is +2, not -358.
        const double d = lf_fold180(t[i]->heading - t[i - 1]->heading);
        // A steady heading neither extends nor ends a run, but its time still counts in the window
        // below.
        if (std::fabs(d) < 1e-6)
            continue;
        const int sign = d > 0 ? 1 : -1;
        if (!runs.empty() && runs.back().sign == sign) {
            runs.back().last = i;
            runs.back().degrees += std::fabs(d);
        } else {
            runs.push_back({sign, i, i, std::fabs(d)});
        }
        // Neighbouring runs have opposite signs, so the last three are always a turn one way,
        // back, and the first way again.
        if (runs.size() < 3)
            continue;
        const Run& before = runs[runs.size() - 3];
        const Run& middle = runs[runs.size() - 2];
        const Run& after = runs.back();
        if (after.first != after.last)
            continue; // judged once, when the run after the middle one begins
        // Spans the last step of the first run to the first step of the third. If those fall in
        // frames 100 and 151 at 100 frames a second, the window is 0.51 s.
        const double window =
            static_cast<double>(t[after.first]->frame - t[before.last]->frame) / c.rules.framesPerSecond;
        // Both limits must hold: a large or a slow turn back is ordinary steering. The failure is
        // put where the turn back begins.
        if (middle.degrees <= c.rules.swingDeg && window <= c.rules.swingSeconds)
            c.fail(*t[middle.first], "heading back-and-forth",
                   fmt::format("turned {:.2f} deg {}, {:.2f} deg back, then {} again within {:.2f} s",
                               before.degrees, before.sign > 0 ? "clockwise" : "anticlockwise", middle.degrees,
                               after.sign > 0 ? "clockwise" : "anticlockwise", window));
    }
}

const Pose* lf_poseNear(const Track& t, std::uint64_t frame)
{
    const Pose* best = nullptr;
    // The comparison is strict, so a pose at most 2 frames away is accepted; of two equally near,
    // the earlier in the track wins.
    std::uint64_t bestGap = 3; // frames either way
    for (const Pose* p : t) {
        // The larger frame comes first, as the unsigned difference would wrap otherwise.
        const std::uint64_t gap = p->frame > frame ? p->frame - frame : frame - p->frame;
        if (gap < bestGap) {
            best = p;
            bestGap = gap;
        }
    }
    return best;
}

void lf_checkDuePoints(Context& c, const Track& t, const Aircraft& a)
{
    for (const DuePoint& d : a.duePoints) {
        if (!d.straight)
            continue;
        const Pose* p = lf_poseNear(t, d.frame);
        if (p == nullptr) {
            // With no pose to blame, the failure is placed at the due point itself, in its due
            // frame.
            Pose at;
            at.atcId = a.atcId;
            at.frame = d.frame;
            at.lat = d.lat;
            at.lon = d.lon;
            c.fail(at, "due point", "no pose of the aircraft in the frame it was due");
            continue;
        }
        const double off = lf_metres(p->lat, p->lon, d.lat, d.lon);
        // The frame nearest the due tick may lie half a frame off it: fast on a runway that is more than a metre.
        const double sampling = std::fabs(p->airspeed) * knotsToMetresPerSecond * 0.5 / c.rules.framesPerSecond;
        // At 140 kt and 100 frames a second the sampling term is 72 m/s x 0.005 s = 0.36 m, so
        // 1.36 m is allowed with the default limit.
        if (off > c.rules.dueMetres + sampling)
            c.fail(*p, "due point",
                   fmt::format("{:.2f} m from the point due in frame {} (seen in frame {})", off, d.frame, p->frame));
    }
}

void lf_checkOverlaps(Context& c, const std::vector<Pose>& poses)
{
    std::map<std::uint64_t, std::vector<const Pose*>> byFrame;
    for (const Pose& p : poses)
        if (c.onGround(p))
            byFrame[p.frame].push_back(&p);
    // Pairs that overlapped in the previous frame with aircraft on the ground, and those of the
    // current one. Comparing them reports an overlap when it starts, not in each frame it lasts.
    std::set<std::pair<std::uint32_t, std::uint32_t>> overlapping, now;
    for (const auto& [frame, list] : byFrame) {
        now.clear();
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const Pose& a = *list[i];
                const Pose& b = *list[j];
                const double limit = c.halfSpan(a.atcId) + c.halfSpan(b.atcId);
                const double d = lf_poseMetres(a, b);
                if (d >= limit)
                    continue;
                // Ordered by object number, so a pair has the same key whichever of the two the
                // log lists first.
                const auto key = std::minmax(a.object, b.object);
                now.insert(key);
                if (!overlapping.count(key))
                    c.fail(a, "ground overlap",
                           fmt::format("{:.1f} m from {} (half spans {:.1f} m together)", d, b.atcId, limit));
            }
        // Replaced rather than merged: a pair that parts and meets again is reported again.
        overlapping = now;
    }
}

// The first pose that has left the stand, and the first after it that stays at rest for a second.
std::pair<std::size_t, std::size_t> lf_leaveAndRest(const Context& c, const Track& t, const StandLeave& s)
{
    // The track's size stands for "not found", both here and in the returned pair.
    std::size_t start = t.size();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (lf_metres(s.standLat, s.standLon, t[i]->lat, t[i]->lon) > leftStandMetres) {
            start = i;
            break;
        }
    const auto restFrames = static_cast<std::uint64_t>(c.rules.framesPerSecond);
    for (std::size_t i = start; i < t.size(); ++i) {
        std::size_t j = i;
        // Distance is measured from the candidate pose i, not step by step, so a slow creep ends
        // the rest once it adds up to 5 cm.
        while (j + 1 < t.size() && lf_poseMetres(*t[i], *t[j + 1]) < restMetres)
            ++j;
        // Compares frame numbers rather than counting poses, so frames absent from the log still
        // count as time.
        if (t[j]->frame - t[i]->frame >= restFrames)
            return {start, i};
    }
    return {start, t.size()};
}

// The nose against (or with) the direction of motion, taken over at least a metre of travel.
void lf_checkNose(Context& c, const Track& t, std::size_t from, std::size_t to, bool backwards, const char* rule)
{
    std::size_t base = from;
    for (std::size_t i = from + 1; i <= to && i < t.size(); ++i) {
        // Over shorter steps the bearing would be mostly rounding noise.
        if (lf_poseMetres(*t[base], *t[i]) < bearingBaseMetres)
            continue;
        const double motion = lf_bearingDeg(t[base]->lat, t[base]->lon, t[i]->lat, t[i]->lon);
        // May exceed 360; the fold in the next step takes care of that.
        const double nose = backwards ? motion + 180 : motion;
        const double off = std::fabs(lf_fold180(nose - t[i]->heading));
        if (off > c.rules.noseDeg) {
            c.fail(*t[i], rule,
                   fmt::format("nose {:.1f} deg while moving {} at {:.1f} deg: {:.1f} deg off", t[i]->heading,
                               backwards ? "backwards" : "forwards", motion, off));
            return;
        }
        // Moving the base on follows a curve in chords of about a metre, each compared with the
        // nose at its end.
        base = i;
    }
}

void lf_checkPushBack(Context& c, const Track& t, const Aircraft& a)
{
    const StandLeave& s = *a.leave;
    const auto [start, end] = lf_leaveAndRest(c, t, s);
    if (start >= t.size() || end >= t.size()) {
        // An empty track has no last pose, so a blank one stands in; the id is set afterwards
        // because the blank one has none.
        Pose at = t.empty() ? Pose{} : *t.back();
        at.atcId = a.atcId;
        c.fail(at, "push back", start >= t.size() ? "never left its stand" : "did not come to rest after the push");
        return;
    }
    const double back = s.standHeadingDeg + 180;
    for (std::size_t i = start; i <= end; ++i) {
        const Pose& p = *t[i];
        const double out = lf_metres(s.standLat, s.standLon, p.lat, p.lon);
        // Only the first half of the push, less half a metre, must be straight, as the turn may
        // follow: for a push of 50 m that is up to 24.5 m.
        if (out > s.pushMetres / 2 - 0.5)
            break;
        const double nose = std::fabs(lf_fold180(p.heading - s.standHeadingDeg));
        if (nose > 1) {
            c.fail(p, "push back", fmt::format("nose turned {:.1f} deg on the straight push", nose));
            break;
        }
        // Close to the stand a tiny sideways error gives a large angle: 0.1 m at 1 m out is 5.7
        // degrees, at 2 m only 2.9.
        if (out < 2)
            continue;
        const double axis = std::fabs(lf_fold180(lf_bearingDeg(s.standLat, s.standLon, p.lat, p.lon) - back));
        if (axis > c.rules.legBearingDeg) {
            c.fail(p, "push back", fmt::format("{:.1f} deg off the stand's axis on the straight push", axis));
            break;
        }
    }
    lf_checkNose(c, t, start, end, true, "push back");

    double endLat = s.standLat;
    double endLon = s.standLon;
    // The end point lies straight back by the push distance and then, for a turn, half a span
    // sideways. With a stand heading of 0 and a clockwise turn, the tail moves west (180 + 90 =
    // 270) and the nose ends at 90.
    lf_moveBy(endLat, endLon, back, s.pushMetres);
    if (s.turn != 0)
        lf_moveBy(endLat, endLon, back + (s.turn > 0 ? 90 : -90), a.halfSpanMetres);
    const Pose& last = *t[end];
    const double off = lf_metres(last.lat, last.lon, endLat, endLon);
    // Can leave 0..360, such as 300 + 90 = 390; the fold and the fmod in the message bring it back
    // to 30.
    const double heading = s.standHeadingDeg + 90 * s.turn;
    const double nose = std::fabs(lf_fold180(last.heading - heading));
    if (off > c.rules.endMetres || nose > c.rules.endHeadingDeg)
        c.fail(last, "push back",
               fmt::format("ends {:.1f} m from its end point with the nose at {:.1f} deg (to be {:.1f} deg, {})", off,
                           last.heading, std::fmod(heading + 360, 360),
                           s.turn == 0 ? "straight" : s.turn > 0 ? "turned clockwise" : "turned anticlockwise"));
}

void lf_checkPullOut(Context& c, const Track& t, const Aircraft& a)
{
    const StandLeave& s = *a.leave;
    const auto [start, rest] = lf_leaveAndRest(c, t, s);
    (void)rest;
    if (start >= t.size()) {
        Pose at = t.empty() ? Pose{} : *t.back();
        at.atcId = a.atcId;
        c.fail(at, "pull out", "never left its stand");
        return;
    }
    // The pull-out point lies two half spans ahead on the stand's axis, 34 m for the default
    // aircraft.
    const double ahead = 2 * a.halfSpanMetres;
    double endLat = s.standLat;
    double endLon = s.standLon;
    lf_moveBy(endLat, endLon, s.standHeadingDeg, ahead);
    std::size_t end = start;
    double closest = 1e9;
    for (std::size_t i = start; i < t.size(); ++i) {
        const Pose& p = *t[i];
        const Metres m = lf_offset(s.standLat, s.standLon, p.lat, p.lon);
        const double h = s.standHeadingDeg * degToRad;
        // Turns the offset from the stand into the stand's own axes: along is ahead, across is
        // positive to the right. For heading 90, a point 34 m east and 2 m south gives 34 and 2.
        const double along = m.north * std::cos(h) + m.east * std::sin(h);
        const double across = -m.north * std::sin(h) + m.east * std::cos(h);
        // Taken before the break below, so the first pose beyond the point can still be the
        // closest one.
        closest = std::min(closest, lf_metres(p.lat, p.lon, endLat, endLon));
        if (along > ahead)
            break;
        end = i;
        if (std::fabs(across) > c.rules.pullOutMetres) {
            c.fail(p, "pull out", fmt::format("{:.1f} m off the stand's axis {:.1f} m out", across, along));
            return;
        }
    }
    lf_checkNose(c, t, start, end, false, "pull out");
    if (closest > c.rules.pullOutMetres)
        c.fail(*t[end], "pull out", fmt::format("passes {:.1f} m from its pull-out point", closest));
}

} // namespace

std::vector<std::string> gf_failureSummary(const std::vector<Failure>& failures)
{
    // Counts are complete only after all failures have been seen, so the lines are built in a
    // second pass. Three failures of one aircraft and rule give one line ending in "(and 2 more)".
    std::map<std::pair<std::string, std::string>, int> repeats;
    std::vector<const Failure*> firsts;
    for (const Failure& f : failures)
        if (repeats[{f.atcId, f.rule}]++ == 0)
            firsts.push_back(&f);
    std::vector<std::string> lines;
    for (const Failure* f : firsts) {
        std::string line = fmt::format("{} frame {}: {}: {}", f->atcId, f->frame, f->rule, f->detail);
        if (const int more = repeats[{f->atcId, f->rule}] - 1; more > 0)
            line += fmt::format(" (and {} more)", more);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Report::text() const
{
    std::string s;
    for (const std::string& line : gf_failureSummary(failures))
        s += line + '\n';
    if (!svg.empty())
        s += fmt::format("tracks drawn in {}\n", svg.string());
    return s;
}

Report gf_checkMotion(const std::vector<Pose>& poses, const std::vector<Aircraft>& aircraft, const Rules& rules,
                      const std::filesystem::path& svgPath)
{
    Context c{rules, {}, {}};
    // Points into the caller's vector; if an ATC id is listed twice, the later entry is the one
    // found.
    for (const Aircraft& a : aircraft)
        c.byAtc[a.atcId] = &a;
    // Jumps and swings are judged for every object, listed or not; the flight rules need the
    // caller's entry, found by the id on the object's first pose.
    for (const auto& [object, t] : lf_byObject(poses)) {
        lf_checkJumps(c, t);
        lf_checkSwings(c, t);
        if (!t.empty())
            if (const auto a = c.byAtc.find(t.front()->atcId); a != c.byAtc.end())
                gf_checkFlight(t, *a->second, rules, c.failures);
    }
    lf_checkOverlaps(c, poses);
    for (const Aircraft& a : aircraft) {
        // Goes by the caller's list, so an aircraft absent from the log gets an empty track, and
        // its straight due points and stand leave are reported as failures.
        const Track t = lf_ofAtc(poses, a.atcId);
        lf_checkDuePoints(c, t, a);
        if (a.leave)
            (a.leave->kind == StandLeave::Kind::PushBack ? lf_checkPushBack : lf_checkPullOut)(c, t, a);
    }
    // Makes the first failure in the summary the earliest one; within a frame the order of the
    // checks stays.
    std::stable_sort(c.failures.begin(), c.failures.end(),
                     [](const Failure& x, const Failure& y) { return x.frame < y.frame; });
    Report report;
    report.failures = std::move(c.failures);
    // The path is set only once the drawing was written, so the report's text never names a
    // drawing that failed.
    if (!report.failures.empty() && !svgPath.empty() && gf_writeTrackSvg(poses, aircraft, report.failures, svgPath))
        report.svg = svgPath;
    return report;
}

} // namespace apv::motion
