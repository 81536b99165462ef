#pragma once
// Live traffic that moves, through the stand-ins, held to the motion checker.
// The live-traffic stand-in's moving traffic gives the service's lines every
// 2 s of scenario time; the traffic client parses them and hands them over as
// the traffic reader does; the engine ticks with the simulator stand-in of
// SimScenario, a frame every fourth tick. What the engine set up for each
// straight leg is noted as the tick runs; afterwards the stand-in's state log
// is checked, and the SVG of the tracks is written under the build folder.
#include "engine/bearing.h"
#include "livetraffic/batch_handover.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/traffic_client.h"
#include "motion_check/local_frame.h"
#include "motion_check/motion_checker.h"
#include "parking/park_airports.h"
#include "records/stands.h"
#include "records/traffic_handover.h"
#include "sim_scenario.h"
#include "support/stand_at.h"
#include "trafficservice/traffic_scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace apv::test {

// About 1.1 km north of the user aircraft: away from its collision rules.
inline constexpr LatLon taxiArea{50.0433, 8.5706};
inline constexpr double halfSpanA320 = 0.0096; // nm, as SimScenario's reference data

// A path of the live-traffic stand-in built leg by leg; times in seconds.
class PathBuilder {
public:
    PathBuilder(LatLon start, double headingDeg) : lat_(start.lat), lon_(start.lon), heading_(headingDeg) {}
    // Stands still for the seconds (at a stand, when named).
    PathBuilder& stay(double seconds, const std::string& stand = {})
    {
        add(0, heading_, stand);
        t_ += seconds;
        add(0, heading_, stand);
        return *this;
    }
    // Drives the metres along a bearing; the nose as given (default: the bearing).
    PathBuilder& go(double bearingDeg, double metres, double knots, std::optional<double> noseDeg = std::nullopt)
    {
        if (path_.empty() || path_.back().gs == 0 || path_.back().track != bearingDeg)
            add(knots, bearingDeg, {}, noseDeg);
        apv::motion::lf_moveBy(lat_, lon_, bearingDeg, metres);
        t_ += metres / (knots * 1852 / 3600);
        heading_ = noseDeg.value_or(bearingDeg);
        add(knots, bearingDeg, {}, noseDeg);
        return *this;
    }
    // Turns round an arc of the radius to the bearing, in steps of 15 degrees
    // or less, as a taxiing aircraft follows a taxiway's bend.
    PathBuilder& turn(double toBearingDeg, double radiusMetres, double knots)
    {
        const double sweep = std::remainder(toBearingDeg - heading_, 360.0);
        const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 15)));
        const double step = sweep / steps;
        const double chord = 2 * radiusMetres * std::sin(std::fabs(step) * degToRad / 2);
        const double from = heading_;
        for (int i = 1; i <= steps; ++i)
            go(std::fmod(from + step * (i - 0.5) + 360, 360), chord, knots);
        heading_ = std::fmod(toBearingDeg + 360, 360);
        return *this;
    }
    double seconds() const { return t_; }
    std::vector<standin::PathPoint> points() const { return path_; }

private:
    void add(double knots, double bearingDeg, const std::string& stand, std::optional<double> noseDeg = std::nullopt)
    {
        standin::PathPoint p;
        p.t = t_;
        p.lat = lat_;
        p.lon = lon_;
        p.gs = knots;
        p.track = bearingDeg;
        p.heading = noseDeg.value_or(-1);
        p.stand = stand;
        path_.push_back(p);
    }
    double lat_, lon_, heading_;
    double t_ = 0;
    std::vector<standin::PathPoint> path_;
};

class MotionScenario : public SimScenario {
    Kept<std::atomic<double>> keptRangeNm_{rangeNm};
    // The clock reaches into this fixture: it goes with it.
    Kept<decltype(rtNow)> keptNow_{rtNow};
    Kept<TrafficParkingHooks> keptHooks_{gf_trafficParkingHooks()};
    Kept<std::atomic<double>> keptTimestamp_{latestTrafficTimestamp};
    Kept<LatLon> keptClientPosition_{trafficClient.position};
    Kept<bool> keptTrafficShown_{trafficClient.trafficShown};
protected:
    static constexpr double epoch0 = 1700000000.0;
    // The service's answers every 2 s; a scenario may poll at another rate.
    int reportTicks = 200;
    // A scenario of long hours may send fewer frames.
    int ticksPerFrame = 4;

    void SetUp() override
    {
        SimScenario::SetUp();
        rangeNm = 40;
        logPar.value = true;
        parkAirport = Airport{"EDDF", "FRA", userSpot.lat, userSpot.lon, groundElevation};
        gf_trafficParkingHooks().parkAirport = [] { return ParkAirportPlace{"EDDF", userSpot, groundElevation}; };
        trafficClient.setPosition(userSpot);
        rtNow = [this] { return static_cast<std::int64_t>(epoch0 + seconds()); };
        gf_setTrafficBatchWanted(true);
        startTick = engineTicks;
    }
    // The lines' records, ids and box go with the scenario.
    void TearDown() override
    {
        SimScenario::TearDown();
        trafficClient.reset();
    }

    // An aircraft of the stand-in's traffic, with the livery it will get.
    void addAircraft(const std::string& hex, const std::string& callsign, const PathBuilder& path)
    {
        addAircraft(hex, callsign, path.points(), "A320", halfSpanA320);
    }
    void addAircraft(const std::string& hex, const std::string& callsign, std::vector<standin::PathPoint> path,
                     const std::string& type, double halfSpanNm)
    {
        standin::ScenarioAircraft a;
        a.hex = hex;
        a.type = type;
        a.registration = "D-AI" + hex.substr(hex.size() - 2);
        a.callsign = callsign;
        a.origin = "FRA";
        a.destination = "LHR";
        a.path = std::move(path);
        traffic.aircraft.push_back(a);
        hexIdLiveries[static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16))] = a320Title;
        motion::Aircraft checked;
        checked.atcId = callsign;
        checked.halfSpanMetres = halfSpanNm * 1852;
        aircraft[callsign] = checked;
    }
    // A stand of the park airport, numbered in order.
    Stand& addStand(const std::string& name, LatLon at, double headingDeg, double radiusMetres)
    {
        stands.push_back(standAt(name, static_cast<std::int32_t>(stands.size() + 1), at));
        stands.back().heading = headingDeg * degToRad;
        stands.back().radius = radiusMetres / 1852;
        return stands.back();
    }

    // Scenario seconds since the start.
    double seconds() const { return (engineTicks - startTick) / 100.0; }

    // The service's lines of the moment, as the client parses them.
    nlohmann::json linesNow()
    {
        return standin::gf_liveLines(traffic, seconds(), epoch0 + seconds(), standin::Box{});
    }
    void handOver(nlohmann::json lines)
    {
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            trafficClient.jsonRecord = *it;
            trafficClient.processLine();
        }
        gf_handOverTrafficBatch(trafficClient, 30);
    }
    bool slotEmpty()
    {
        std::lock_guard lock(trafficBatchMutex);
        return trafficBatch.empty();
    }

    // Runs the scenario for the seconds: a batch every 2 s, as edit() leaves it
    // (it may drop or change lines, or hold the batch back: false).
    void run(double scenarioSeconds, const std::function<bool(double, nlohmann::json&)>& edit = nullptr)
    {
        const int end = startTick + static_cast<int>(scenarioSeconds * 100);
        while (engineTicks < end) {
            if ((engineTicks - startTick) % reportTicks == 0) {
                nlohmann::json lines = linesNow();
                if (!edit || edit(seconds(), lines))
                    handOver(std::move(lines));
            }
            if (!readerStalled && !waiting.empty() && slotEmpty()) {
                handOver(std::move(waiting.front()));
                waiting.erase(waiting.begin());
            }
            // A frame every fourth tick: the simulator at 25 frames a second,
            // and a scenario in a few seconds.
            gf_engineTick();
            noteSegments();
            if ((engineTicks - startTick) % ticksPerFrame == 0) {
                sim->sendFrame();
                sync();
                // The frame shows what the link sent on the one before: the next shows this tick.
                frameShowing[engineTicks - 1] = sim->frameIndex() + 1;
            }
        }
    }

    // What the engine set up for the legs: the point each act is to reach,
    // and in which tick. A leg is checked when it is straight, moving and timed
    // as set up (not cut short, not re-timed, at least 25 ticks).
    void noteSegments()
    {
        const int now = engineTicks - 1;
        for (const Act& a : acts) {
            if (a.simState != SimState::InSim || a.track.empty())
                continue;
            const TrackPoint& f = a.track.front();
            auto& legs = legsOf[a.callsign];
            Leg* last = legs.empty() ? nullptr : &legs.back();
            if (last && last->lat == f.lat && last->lon == f.lon) {
                if (last->dueTick != f.dueTick)
                    last->checked = false; // re-timed on its way
                continue;
            }
            if (last && now < last->dueTick)
                last->checked = false; // left before it was due
            const bool curve = !std::isnan(a.curve.controlEast);
            legs.push_back({f.lat, f.lon, f.dueTick,
                            a.onGround && !curve && !f.stationary && f.dueTick - now >= 25 &&
                                (a.latStep != 0 || a.lonStep != 0)});
        }
    }

    // The state log against the rules, the tracks drawn; every failure named.
    // A scenario with ground legs checks at least one of them.
    void expectMotionPasses(bool groundLegs = true)
    {
        std::vector<motion::Aircraft> checked;
        for (auto& [callsign, a] : aircraft) {
            motion::Aircraft c = a;
            // Unless the scenario gave its own, the climb, pitch and bank of a Large aircraft.
            if (!c.flight)
                c.flight = motion::Flight{};
            for (const Leg& leg : legsOf[callsign]) {
                // The frame of the tick that ends the leg, or of the nearest tick a frame showed.
                const auto shown = frameShowing.lower_bound(leg.dueTick - 1 - ticksPerFrame / 2);
                if (shown == frameShowing.end())
                    continue; // due after the end of the run
                c.duePoints.push_back({leg.lat, leg.lon, shown->second, leg.checked});
            }
            checked.push_back(std::move(c));
        }
        motion::Rules rules;
        rules.framesPerSecond = 100.0 / ticksPerFrame;
        rules.groundAltitudeFt = groundElevation;
        const std::vector<motion::Pose> poses = motion::gf_readStateLog(sim->stateLog());
        ASSERT_FALSE(poses.empty()) << "no aircraft reached the simulator";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path svg = std::filesystem::path(APVA_BINARY_DIR) / "test-output" / "motion" /
                                          (std::string(info->test_suite_name()) + "." + info->name() + ".svg");
        const motion::Report report = motion::gf_checkMotion(poses, checked, rules);
        motion::gf_writeTrackSvg(poses, checked, report.failures, svg);
        EXPECT_TRUE(report.failures.empty()) << report.text() << "tracks drawn in " << svg.string();
        std::size_t straight = 0;
        for (const motion::Aircraft& c : checked)
            straight += std::count_if(c.duePoints.begin(), c.duePoints.end(),
                                      [](const motion::DuePoint& d) { return d.straight; });
        if (groundLegs) {
            EXPECT_GT(straight, 0U) << "no straight leg was checked";
        }
    }

    struct Leg {
        double lat, lon;
        int dueTick;
        bool checked;
    };

    standin::TrafficScenario traffic;
    std::map<std::string, motion::Aircraft> aircraft; // by callsign
    std::map<std::string, std::vector<Leg>> legsOf;
    std::map<int, std::uint64_t> frameShowing; // tick -> the frame that shows its pose
    std::vector<nlohmann::json> waiting;       // batches held back, handed over one a tick
    bool readerStalled = false;                // while set, the held batches wait
    int startTick = 0;
};

} // namespace apv::test
