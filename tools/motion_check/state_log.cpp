// Reading the simulator stand-in's state log: one AI object a line, key=value
// fields, quoted texts.
#include "motion_check/motion_checker.h"

#include <charconv>
#include <fstream>
#include <map>
#include <string_view>

namespace apv::motion {

namespace {

// key=value and key="text with blanks".
std::map<std::string_view, std::string_view> lf_fields(std::string_view line)
{
    // Keys and values are views into the line, so the map is good only while that line lives and
    // stays unchanged.
    std::map<std::string_view, std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t eq = line.find('=', i);
        // Text at the end of the line without an equals sign is dropped.
        if (eq == std::string_view::npos)
            break;
        const std::string_view key = line.substr(i, eq - i);
        std::size_t start = eq + 1;
        std::size_t end;
        if (start < line.size() && line[start] == '"') {
            ++start;
            end = line.find('"', start);
            // An unclosed quote takes the rest of the line; i then lands beyond its end, which
            // stops the loop.
            if (end == std::string_view::npos)
                end = line.size();
            fields[key] = line.substr(start, end - start);
            i = end + 1;
        } else {
            end = line.find(' ', start);
            if (end == std::string_view::npos)
                end = line.size();
            // A key that comes twice keeps its last value.
            fields[key] = line.substr(start, end - start);
            i = end;
        }
    }
    return fields;
}

template <class T>
bool lf_number(const std::map<std::string_view, std::string_view>& fields, std::string_view key, T& out)
{
    const auto it = fields.find(key);
    if (it == fields.end())
        return false;
    // The whole value must be a number: "12" passes, while "12x" and an empty value return false.
    // from_chars ignores the locale, so the decimal sign is always a point.
    const auto [end, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), out);
    return ec == std::errc() && end == it->second.data() + it->second.size();
}

} // namespace

std::vector<Pose> gf_readStateLog(const std::vector<std::string>& lines)
{
    std::vector<Pose> poses;
    poses.reserve(lines.size());
    for (const std::string& line : lines) {
        const auto f = lf_fields(line);
        Pose p;
        // Without these four fields a line is not a pose and is passed over without an error.
        if (!lf_number(f, "frame", p.frame) || !lf_number(f, "object", p.object) || !lf_number(f, "lat", p.lat) ||
            !lf_number(f, "lon", p.lon))
            continue;
        // The remaining fields are optional: the results are ignored, and an absent one keeps the
        // default from Pose.
        lf_number(f, "alt", p.altitude);
        lf_number(f, "heading", p.heading);
        lf_number(f, "airspeed", p.airspeed);
        lf_number(f, "pitch", p.pitch);
        lf_number(f, "bank", p.bank);
        lf_number(f, "cg", p.cg);
        // Read through a local so that a log without it leaves the optional empty. The rules then
        // fall back on the common ground altitude instead of taking 0 ft as reported.
        if (double ground = 0; lf_number(f, "ground", ground))
            p.ground = ground;
        // Copied into a string of its own, since the pose outlives the views.
        if (const auto atc = f.find("atc"); atc != f.end())
            p.atcId = std::string(atc->second);
        poses.push_back(std::move(p));
    }
    return poses;
}

std::vector<Pose> gf_readStateLogFile(const std::filesystem::path& path)
{
    // A file that cannot be opened yields no lines and so an empty result, the same as an empty
    // log.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Binary mode leaves the carriage return of Windows line ends in place; kept, it would
        // spoil a number at the end of a line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return gf_readStateLog(lines);
}

} // namespace apv::motion
