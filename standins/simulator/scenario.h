#pragma once
// The user aircraft of the simulator stand-in over time, read from a small text file:
//   # comment
//   title=Airbus A320 Neo          (keys before the first "at" line set the start)
//   zulu=2024-03-01T10:00:00
//   at 0 lat=50.03 lon=8.57 alt=364 agl=0 gs=0 heading=90 on_ground=1
//   at 60 lat=50.5 alt=5000 agl=4636 gs=250 on_ground=0
// Each "at <seconds>" line changes the named keys from that simulator second on.
// Keys: lat lon alt agl gs heading pitch bank on_ground title atc_model lights zulu.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace apv::standin {

struct UserAircraft {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;            // feet
    double altitudeAboveGround = 0; // feet
    double groundVelocity = 0;      // knots
    double heading = 0;             // degrees true
    double pitch = 0;               // degrees
    double bank = 0;                // degrees
    bool onGround = true;
    std::string title = "Stand-in User Aircraft";
    std::string atcModel = "A320";
    std::int64_t lightStates = 0;
};

struct ScenarioStep {
    double atSeconds = 0;
    UserAircraft state;
};

struct Scenario {
    std::int64_t zuluStart = 1709287200; // 2024-03-01 10:00:00 UTC
    std::vector<ScenarioStep> steps;     // ordered by time; the first one is the start
};

// Throws std::runtime_error naming the line for a key or number it cannot read.
Scenario gf_parseScenario(std::string_view text);
Scenario gf_loadScenario(const std::string& path);
// The state at a simulator time: the last step at or before it.
const UserAircraft& gf_userAt(const Scenario& s, double seconds);
// "YYYY-MM-DDTHH:MM:SS" (or a blank instead of T) as UTC seconds since 1970.
std::int64_t gf_parseZulu(std::string_view text);

} // namespace apv::standin
