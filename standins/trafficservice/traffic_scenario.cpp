/*
 * Builds traffic scenarios, from JSON or as the built-in demo, and answers what is in the air or
 * on a stand at a given moment. gf_liveLines and gf_parkedLines fold the time by the period, let
 * lf_stateAt interpolate each aircraft's path, drop what lies outside the box and return JSON
 * arrays keyed by hex. Positions are worked out anew on each call, so the two answers agree when
 * they are given the same scenario and time.
 */
#include "trafficservice/traffic_scenario.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace apv::standin {

using nlohmann::json;

namespace {

// A missing member or one of another JSON type gives the fallback instead of an exception;
// lf_number does the same.
std::string lf_text(const json& j, const char* name, const std::string& fallback = {})
{
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

double lf_number(const json& j, const char* name, double fallback)
{
    const auto it = j.find(name);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// A point distance nm from a centre along a bearing in degrees; flat is close enough here.
PathPoint lf_at(const ScenarioAirport& a, double bearingDeg, double nm)
{
    constexpr double degToRad = 0.017453292519943295;
    PathPoint p;
    p.lat = a.lat + nm / 60.0 * std::cos(bearingDeg * degToRad);
    // A degree of longitude shrinks with the cosine of the latitude, hence the division. At 60
    // degrees north, 0.6 nm due east is 0.6 / 60 / 0.5 = 0.02 degrees. This breaks down at the
    // poles.
    p.lon = a.lon + nm / 60.0 * std::sin(bearingDeg * degToRad) / std::cos(a.lat * degToRad);
    return p;
}

// The bearing places the point and the track tells where it flies, so an arrival at bearing 60 has
// track 240. Airspeed, roll and heading keep their defaults.
PathPoint lf_point(const ScenarioAirport& a, double t, double bearingDeg, double nm, double alt, double gs,
                   double track, double vs = 0, std::string stand = {})
{
    PathPoint p = lf_at(a, bearingDeg, nm);
    p.t = t;
    p.alt = alt;
    p.gs = gs;
    p.track = track;
    p.vs = vs;
    p.stand = std::move(stand);
    return p;
}

double lf_lerp(double a, double b, double f) { return a + (b - a) * f; }

// Turns the short way round. From 350 to 10, d is fmod(200, 360) - 180 = 20, so halfway gives 360,
// folded to 0. The added 540 and 360 keep fmod's operand positive for angles of 0 to 360.
double lf_lerpAngle(double a, double b, double f)
{
    double d = std::fmod(b - a + 540.0, 360.0) - 180.0;
    double v = std::fmod(a + d * f + 360.0, 360.0);
    return v;
}

// The aircraft's state at t, or false when it is not there.
bool lf_stateAt(const ScenarioAircraft& a, double t, PathPoint& out, bool& parked)
{
    const auto& p = a.path;
    if (p.empty() || t < p.front().t || t > p.back().t)
        return false;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        // Takes the first segment that ends at or after t, so a time on a shared point belongs to
        // the segment before it.
        if (t > p[i + 1].t)
            continue;
        const double span = p[i + 1].t - p[i].t;
        // Two first points with the same time give a span of 0, which must not be divided by.
        const double f = span > 0 ? (t - p[i].t) / span : 0.0;
        // Starts from the earlier point, so airspeed, roll, heading and stand hold their values
        // through the segment while the fields below are interpolated.
        out = p[i];
        out.t = t;
        out.lat = lf_lerp(p[i].lat, p[i + 1].lat, f);
        out.lon = lf_lerp(p[i].lon, p[i + 1].lon, f);
        out.alt = lf_lerp(p[i].alt, p[i + 1].alt, f);
        out.gs = lf_lerp(p[i].gs, p[i + 1].gs, f);
        out.track = lf_lerpAngle(p[i].track, p[i + 1].track, f);
        out.vs = lf_lerp(p[i].vs, p[i + 1].vs, f);
        // Both ends must name the same stand. During the demo's pushback from B12 the stand is
        // still copied from the earlier point, but the next point has none, so the aircraft is not
        // parked.
        parked = !p[i].stand.empty() && p[i].stand == p[i + 1].stand;
        return true;
    }
    // Reached only by a path of one point, at exactly its time.
    out = p.back();
    parked = false;
    return true;
}

double lf_round(double v, double scale) { return std::round(v * scale) / scale; }

} // namespace

TrafficScenario gf_scenarioFromJson(const json& j)
{
    TrafficScenario s;
    if (const auto a = j.find("airport"); a != j.end() && a->is_object()) {
        s.airport.icao = lf_text(*a, "icao", s.airport.icao);
        s.airport.lat = lf_number(*a, "lat", s.airport.lat);
        s.airport.lon = lf_number(*a, "lon", s.airport.lon);
        s.airport.elevation = lf_number(*a, "elevation", s.airport.elevation);
    }
    s.period = lf_number(j, "period", 0);
    for (const json& a : j.value("aircraft", json::array())) {
        ScenarioAircraft x;
        // The hex id is required because the answers use it as their key.
        x.hex = lf_text(a, "hex");
        if (x.hex.empty())
            throw std::invalid_argument("scenario aircraft without \"hex\"");
        x.type = lf_text(a, "type");
        x.registration = lf_text(a, "registration");
        x.callsign = lf_text(a, "callsign");
        x.origin = lf_text(a, "origin");
        x.destination = lf_text(a, "destination");
        x.category = lf_text(a, "category", x.category);
        x.source = lf_text(a, "source", x.source);
        x.flag = lf_text(a, "flag", x.flag);
        for (const json& q : a.value("path", json::array())) {
            PathPoint p;
            p.t = lf_number(q, "t", 0);
            p.lat = lf_number(q, "lat", 0);
            p.lon = lf_number(q, "lon", 0);
            p.alt = lf_number(q, "alt", 0);
            p.gs = lf_number(q, "gs", 0);
            p.track = lf_number(q, "track", 0);
            p.vs = lf_number(q, "vs", 0);
            p.ias = lf_number(q, "ias", -1);
            p.roll = lf_number(q, "roll", 0);
            p.heading = lf_number(q, "heading", -1);
            p.stand = lf_text(q, "stand");
            // lf_stateAt relies on ascending times. Equal times are accepted.
            if (!x.path.empty() && p.t < x.path.back().t)
                throw std::invalid_argument("scenario path of " + x.hex + " goes back in time");
            x.path.push_back(p);
        }
        s.aircraft.push_back(std::move(x));
    }
    for (const json& a : j.value("parked", json::array())) {
        ScenarioParked x;
        x.hex = lf_text(a, "hex");
        x.type = lf_text(a, "type");
        x.registration = lf_text(a, "registration");
        x.callsign = lf_text(a, "callsign");
        x.stand = lf_text(a, "stand");
        x.lat = lf_number(a, "lat", 0);
        x.lon = lf_number(a, "lon", 0);
        x.seenAgo = lf_number(a, "seenAgo", 0);
        s.parked.push_back(std::move(x));
    }
    return s;
}

// An unreadable file and malformed JSON both end in an exception derived from std::exception,
// which main reports.
TrafficScenario gf_readScenarioFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read scenario " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return gf_scenarioFromJson(json::parse(text.str()));
}

TrafficScenario gf_demoScenario(const ScenarioAirport& airport)
{
    const ScenarioAirport& a = airport;
    const double e = a.elevation;
    TrafficScenario s;
    s.airport = a;
    // Matches the arrival's last point, so it stays on its stand until the scenario starts again.
    // The other two paths end at 600 and are absent until then.
    s.period = 900;

    ScenarioAircraft arrival{"484a01", "B738", "PH-BXA", "KLM1234", "LEBL", a.icao, "A3", "adsb_icao", "T", {}};
    // Times, distances and speeds have to fit together: 12 to 0.8 nm in 260 s is about 155 knots,
    // between the 160 and 140 given. The repeated D7 point makes it parked from just after 430.
    arrival.path = {
        lf_point(a, 0, 60, 12, e + 3800, 160, 240, -750),
        lf_point(a, 260, 60, 0.8, e + 100, 140, 240, -700),
        lf_point(a, 290, 60, 0, e, 120, 240),
        lf_point(a, 330, 240, 1, e, 20, 240),
        lf_point(a, 420, 330, 0.5, e, 12, 330),
        lf_point(a, 430, 330, 0.52, e, 0, 330, 0, "D7"),
        lf_point(a, 900, 330, 0.52, e, 0, 330, 0, "D7"),
    };
    ScenarioAircraft departure{"4ca7b2", "A320", "EI-DEA", "EIN604", a.icao, "EIDW", "A3", "adsb_icao", "T", {}};
    // The stand is named at 0 and 120 to keep it parked, then left out so that it counts as
    // moving.
    departure.path = {
        lf_point(a, 0, 150, 0.4, e, 0, 60, 0, "B12"),
        lf_point(a, 120, 150, 0.4, e, 0, 60, 0, "B12"),
        lf_point(a, 130, 150, 0.38, e, 3, 240),
        lf_point(a, 250, 60, 1, e, 15, 240),
        lf_point(a, 280, 60, 0.2, e, 150, 240),
        lf_point(a, 300, 240, 0.8, e + 800, 170, 240, 2500),
        lf_point(a, 600, 240, 14, e + 9000, 280, 240, 1800),
    };
    ScenarioAircraft overflight{"3c6a1f", "A321", "D-AIDA", "DLH4AB", "EDDF", "EKCH", "A3", "adsb_icao", "T", {}};
    // From 20 nm south to 20 nm north in 600 s is 240 knots, as stated.
    overflight.path = {
        lf_point(a, 0, 180, 20, 24000, 240, 0),
        lf_point(a, 600, 0, 20, 24000, 240, 0),
    };
    s.aircraft = {arrival, departure, overflight};

    const PathPoint e20 = lf_at(a, 100, 0.6);
    const PathPoint h3 = lf_at(a, 200, 0.7);
    s.parked = {
        {"4d2301", "B738", "EI-FRA", "RYR8KL", "E20", e20.lat, e20.lon, 600},
        {"406b3c", "A319", "G-EZAA", "EZY12", "H3", h3.lat, h3.lon, 3600},
    };
    return s;
}

double gf_scenarioTime(const TrafficScenario& s, double t)
{
    if (s.period > 0) {
        // fmod keeps the sign of t, so negative times need the period added: with 900, 1000
        // becomes 100 and -100 becomes 800.
        t = std::fmod(t, s.period);
        if (t < 0)
            t += s.period;
    }
    return t;
}

json gf_liveLines(const TrafficScenario& s, double t, double epoch, const Box& box)
{
    // Starts as an object so that an empty result is {} and not null.
    json data = json::object();
    t = gf_scenarioTime(s, t);
    for (const ScenarioAircraft& a : s.aircraft) {
        PathPoint p;
        bool parked = false;
        // The parked flag is not used here: an aircraft on its stand appears in the live lines as
        // well as in the parked ones.
        if (!lf_stateAt(a, t, p, parked) || !box.contains(p.lat, p.lon))
            continue;
        const double heading = p.heading >= 0 ? p.heading : p.track;
        // Readers find the elements by position, so the constant entries must stay to keep the
        // later ones in place.
        json line = json::array();
        line.push_back(a.hex);                          // 0
        line.push_back(lf_round(p.lat, 1e6));           // 1
        line.push_back(lf_round(p.lon, 1e6));           // 2
        line.push_back(lf_round(p.track, 10));          // 3
        line.push_back(std::lround(p.alt));             // 4
        line.push_back(lf_round(p.gs, 10));             // 5
        line.push_back("1000");                         // 6 squawk
        line.push_back(a.flag);                         // 7
        line.push_back(a.type);                         // 8
        line.push_back(a.registration);                 // 9
        line.push_back(lf_round(epoch, 100));           // 10
        // An empty text is sent as the string "null", not as a JSON null.
        line.push_back(a.origin.empty() ? "null" : a.origin);           // 11
        line.push_back(a.destination.empty() ? "null" : a.destination); // 12
        line.push_back(a.callsign.empty() ? "null" : a.callsign);       // 13
        line.push_back(0);                              // 14
        line.push_back(std::lround(p.vs));              // 15
        line.push_back(0);                              // 16
        line.push_back(a.source);                       // 17
        line.push_back(std::lround(p.alt));             // 18 geometric altitude
        line.push_back(0);                              // 19
        line.push_back(p.ias >= 0 ? json(p.ias) : json(-1)); // 20
        line.push_back(0);                              // 21
        line.push_back(0);                              // 22
        line.push_back(p.roll);                         // 23
        line.push_back(0);                              // 24
        line.push_back(lf_round(heading, 10));          // 25
        line.push_back(0);                              // 26
        line.push_back(0);                              // 27
        line.push_back(a.category);                     // 28
        data[a.hex] = std::move(line);
    }
    return data;
}

json gf_parkedLines(const TrafficScenario& s, double t, double epoch, const Box& box)
{
    json data = json::object();
    const auto add = [&](const std::string& hex, double lat, double lon, const std::string& stand,
                         const std::string& type, const std::string& registration, double seen,
                         const std::string& callsign) {
        if (!box.contains(lat, lon))
            return;
        // A hex id already present is overwritten, so an aircraft parked on its path replaces a
        // fixed one with the same id.
        data[hex] = json::array({lat, lon, stand, type, registration, std::llround(seen), callsign});
    };
    for (const ScenarioParked& p : s.parked)
        add(p.hex, p.lat, p.lon, p.stand, p.type, p.registration, epoch - p.seenAgo, p.callsign);
    // Folding matters just for the paths; the fixed aircraft above are there at all times, last
    // seen seenAgo seconds before epoch.
    t = gf_scenarioTime(s, t);
    for (const ScenarioAircraft& a : s.aircraft) {
        PathPoint p;
        bool parked = false;
        if (lf_stateAt(a, t, p, parked) && parked)
            add(a.hex, p.lat, p.lon, p.stand, a.type, a.registration, epoch, a.callsign);
    }
    return data;
}

} // namespace apv::standin
