#pragma once
// The traffic the stand-in answers with: aircraft that move along timed paths
// around an airport (flying in, landing, taxiing, parking, departing) and
// aircraft parked on stands. Our own JSON format:
//   {"airport": {"icao", "lat", "lon", "elevation"}, "period",
//    "aircraft": [{"hex", "type", "registration", "callsign", "origin", "destination",
//                  "category", "source", "flag",
//                  "path": [{"t", "lat", "lon", "alt", "gs", "track", "vs", "ias", "roll", "heading", "stand"}]}],
//    "parked": [{"hex", "type", "registration", "callsign", "stand", "lat", "lon", "seenAgo"}]}
// t counts seconds of scenario time; an aircraft exists from its first to its last
// point; two points in a row on one stand mean parked there.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace apv::standin {

struct PathPoint {
    double t = 0;
    double lat = 0;
    double lon = 0;
    double alt = 0;   // feet, 0 on the ground
    double gs = 0;    // knots
    double track = 0; // degrees
    double vs = 0;    // feet a minute
    double ias = -1;  // -1: none
    double roll = 0;
    double heading = -1; // true heading; -1: the track
    std::string stand;
};

struct ScenarioAircraft {
    std::string hex;
    std::string type;
    std::string registration;
    std::string callsign;
    std::string origin;
    std::string destination;
    std::string category = "A3";
    std::string source = "adsb_icao";
    std::string flag = "T"; // element 7 of the line
    std::vector<PathPoint> path;
};

struct ScenarioParked {
    std::string hex;
    std::string type;
    std::string registration;
    std::string callsign;
    std::string stand;
    double lat = 0;
    double lon = 0;
    double seenAgo = 0; // seconds before the request
};

struct ScenarioAirport {
    std::string icao = "EHAM";
    double lat = 52.3086;
    double lon = 4.7639;
    double elevation = -11;
};

struct TrafficScenario {
    ScenarioAirport airport;
    double period = 0; // seconds after which the scenario starts again; 0: never
    std::vector<ScenarioAircraft> aircraft;
    std::vector<ScenarioParked> parked;
};

struct Box {
    double top = 90;
    double bottom = -90;
    double left = -180;
    double right = 180;
    bool contains(double lat, double lon) const
    {
        return lat <= top && lat >= bottom && lon >= left && lon <= right;
    }
};

TrafficScenario gf_scenarioFromJson(const nlohmann::json& j);
TrafficScenario gf_readScenarioFile(const std::string& path);

// An arrival that lands and parks, a departure that pushes, taxies and climbs
// out, an overflight and two parked aircraft, over about ten minutes.
TrafficScenario gf_demoScenario(const ScenarioAirport& airport = {});

// Scenario time of t seconds after the start, folded by the period.
double gf_scenarioTime(const TrafficScenario& s, double t);

// The live lines ("data" members, hex id -> line) at scenario time t, stamped
// with epoch, inside box.
nlohmann::json gf_liveLines(const TrafficScenario& s, double t, double epoch, const Box& box);
// The parked lines at scenario time t (epoch: the time of the request).
nlohmann::json gf_parkedLines(const TrafficScenario& s, double t, double epoch, const Box& box);

} // namespace apv::standin
