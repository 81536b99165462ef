// apva-motion-check: holds a state log of apva-simulator to the motion rules
// that need nothing but the log (no teleport, no heading back-and-forth on the
// ground, no ground overlap), with --flight also to the airborne rules at the
// rates of a Large aircraft, and draws its tracks.
//
//   apva-motion-check STATE_LOG [--fps N] [--ground-ft FEET] [--half-span METRES]
//                     [--flight] [--svg OUT.svg] [--draw]
//       --fps        frames a second of the simulator (default 30)
//       --ground-ft  the ground's altitude where a line has no ground= (default 0); 50 ft above it
//                    counts as on the ground
//       --half-span  of every aircraft (default 17)
//       --flight     climb, pitch, bank, take-off, flare, touchdown and roll-out as a Large aircraft flies them
//       --svg        where the tracks are drawn when a rule fails; with --draw also when none fails
//
// Exit codes: 0 no rule failed, 1 a rule failed, 2 wrong arguments or an unreadable log.
#include "motion_check/motion_checker.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

int lf_usage()
{
    std::fputs("usage: apva-motion-check STATE_LOG [--fps N] [--ground-ft FEET] [--half-span METRES] [--flight] "
               "[--svg OUT.svg] [--draw]\n",
               stderr);
    return 2;
}

bool lf_number(const char* text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    using namespace apv::motion;
    std::string log;
    std::string svg;
    bool draw = false;
    bool flight = false;
    double halfSpan = Aircraft{}.halfSpanMetres;
    Rules rules;
    rules.framesPerSecond = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--draw") {
            draw = true;
        } else if (a == "--flight") {
            flight = true;
        } else if (a == "--svg" && hasValue) {
            svg = argv[++i];
        } else if (a == "--fps" && hasValue) {
            if (!lf_number(argv[++i], rules.framesPerSecond) || rules.framesPerSecond <= 0)
                return lf_usage();
        } else if (a == "--ground-ft" && hasValue) {
            if (!lf_number(argv[++i], rules.groundAltitudeFt))
                return lf_usage();
        } else if (a == "--half-span" && hasValue) {
            if (!lf_number(argv[++i], halfSpan))
                return lf_usage();
        } else if (!a.empty() && a[0] != '-' && log.empty()) {
            log = a;
        } else {
            return lf_usage();
        }
    }
    if (log.empty())
        return lf_usage();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(log, ec)) {
        std::fprintf(stderr, "cannot read %s\n", log.c_str());
        return 2;
    }
    const std::vector<Pose> poses = gf_readStateLogFile(log);
    std::vector<Aircraft> aircraft;
    std::set<std::string> seen;
    for (const Pose& p : poses)
        if (seen.insert(p.atcId).second)
            aircraft.push_back({p.atcId, halfSpan, {}, {}, flight ? std::optional<Flight>(Flight{}) : std::nullopt});
    const Report report = gf_checkMotion(poses, aircraft, rules, svg);
    if (draw && !svg.empty() && report.failures.empty())
        gf_writeTrackSvg(poses, aircraft, {}, svg);
    std::printf("%zu poses of %zu aircraft, %zu failures\n%s", poses.size(), aircraft.size(), report.failures.size(),
                report.text().c_str());
    return report.failures.empty() ? 0 : 1;
}
