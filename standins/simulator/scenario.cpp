/*
 * Turns a scenario text into a list of full user aircraft states in time order and looks up the
 * one for a given second. gf_parseScenario applies each key=value to one running state, and an
 * "at" line copies that state into a step, so a step carries over the values it does not name.
 * Text it cannot read ends the parse with a std::runtime_error. gf_userAt relies on what the
 * parser sees to: at least one step, and times that do not go back.
 */
#include "simulator/scenario.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace apv::standin {

namespace {

// Returns a view into the caller's text, which must outlive it. CR counts as blank, so files with
// CRLF line ends read the same.
std::string_view lf_trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

template <class T>
T lf_number(std::string_view text, int line)
{
    // from_chars takes neither a leading blank nor a plus sign, and the whole text must be used
    // up: "12" passes, while "12kt", "+5" and an empty text throw.
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("scenario line " + std::to_string(line) + ": not a number: " + std::string(text));
    return v;
}

void lf_apply(Scenario& s, UserAircraft& u, std::string_view key, std::string_view value, int line)
{
    // Changes one field and leaves the others as earlier lines set them. zulu alone goes to the
    // scenario instead of the aircraft, so it holds for the whole run whichever line it is on.
    if (key == "lat") u.latitude = lf_number<double>(value, line);
    else if (key == "lon") u.longitude = lf_number<double>(value, line);
    else if (key == "alt") u.altitude = lf_number<double>(value, line);
    else if (key == "agl") u.altitudeAboveGround = lf_number<double>(value, line);
    else if (key == "gs") u.groundVelocity = lf_number<double>(value, line);
    else if (key == "heading") u.heading = lf_number<double>(value, line);
    else if (key == "pitch") u.pitch = lf_number<double>(value, line);
    else if (key == "bank") u.bank = lf_number<double>(value, line);
    else if (key == "on_ground") u.onGround = lf_number<int>(value, line) != 0;
    else if (key == "lights") u.lightStates = lf_number<std::int64_t>(value, line);
    else if (key == "title") u.title = std::string(value);
    else if (key == "atc_model") u.atcModel = std::string(value);
    else if (key == "zulu") s.zuluStart = gf_parseZulu(value);
    else
        throw std::runtime_error("scenario line " + std::to_string(line) + ": unknown key " + std::string(key));
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t lf_daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count to the year before, which puts the leap day at the end of a year
    // that begins in March.
    y -= m <= 2;
    // The calendar repeats every 400 years, or 146097 days; the 399 makes the division round down
    // for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1 as 0; 153 days span five months from March on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Takes off the days from 0000-03-01 to 1970-01-01. For 2024-03-01: era 5, year 24 of it, day
    // 8766 of it, so 730485 + 8766 - 719468 = 19783.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

std::int64_t gf_parseZulu(std::string_view t)
{
    t = lf_trim(t);
    // The fixed length must hold before the indexes here and the substr calls below may be used.
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') || t[13] != ':' ||
        t[16] != ':')
        throw std::runtime_error("zulu time is not YYYY-MM-DDTHH:MM:SS: " + std::string(t));
    const auto year = lf_number<int>(t.substr(0, 4), 0);
    const auto month = lf_number<unsigned>(t.substr(5, 2), 0);
    const auto day = lf_number<unsigned>(t.substr(8, 2), 0);
    const auto h = lf_number<int>(t.substr(11, 2), 0);
    const auto m = lf_number<int>(t.substr(14, 2), 0);
    const auto sec = lf_number<int>(t.substr(17, 2), 0);
    if (month < 1 || month > 12 || day < 1 || day > 31 || h > 23 || m > 59 || sec > 59)
        throw std::runtime_error("zulu time out of range: " + std::string(t));
    // For 2024-03-01T10:00:00 that is 19783 * 86400 + 36000 = 1709287200, the default zuluStart.
    return lf_daysFromCivil(year, month, day) * 86400 + h * 3600 + m * 60 + sec;
}

Scenario gf_parseScenario(std::string_view text)
{
    Scenario s;
    UserAircraft current;
    bool started = false;
    int lineNo = 0;
    std::istringstream in{std::string(text)};
    std::string raw;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string_view line = lf_trim(raw);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.substr(0, 3) == "at ") {
            // Split at blanks, so a value here cannot hold one. "title=Airbus A320" fails at its
            // second word, while a line of its own before the first "at" takes it.
            std::istringstream words{std::string(line.substr(3))};
            std::string when;
            words >> when;
            ScenarioStep step;
            step.atSeconds = lf_number<double>(when, lineNo);
            // Equal times are allowed; gf_userAt then picks the later line.
            if (!s.steps.empty() && step.atSeconds < s.steps.back().atSeconds)
                throw std::runtime_error("scenario line " + std::to_string(lineNo) + ": times must not go back");
            std::string pair;
            while (words >> pair) {
                const auto eq = pair.find('=');
                if (eq == std::string::npos)
                    throw std::runtime_error("scenario line " + std::to_string(lineNo) + ": expected key=value");
                lf_apply(s, current, std::string_view(pair).substr(0, eq), std::string_view(pair).substr(eq + 1),
                         lineNo);
            }
            step.state = current;
            s.steps.push_back(step);
            started = true;
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || started)
            throw std::runtime_error("scenario line " + std::to_string(lineNo) +
                                     (started ? ": key=value lines belong before the first \"at\" line"
                                              : ": expected key=value"));
        lf_apply(s, current, lf_trim(line.substr(0, eq)), lf_trim(line.substr(eq + 1)), lineNo);
    }
    // Without an "at" line the start values hold for the whole run.
    if (s.steps.empty())
        s.steps.push_back({0, current});
    return s;
}

Scenario gf_loadScenario(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read scenario " + path);
    std::ostringstream all;
    all << in.rdbuf();
    return gf_parseScenario(all.str());
}

// Returns a reference into s.steps, valid until the steps change or s goes away.
const UserAircraft& gf_userAt(const Scenario& s, double seconds)
{
    // A time before the first step gets the first one too. With steps at 0 and 60, second 59.9
    // gives the first and 60 the second.
    const ScenarioStep* found = &s.steps.front();
    for (const auto& step : s.steps) {
        if (step.atSeconds > seconds)
            break;
        found = &step;
    }
    return found->state;
}

} // namespace apv::standin
