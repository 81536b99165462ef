// The tracks of the state log drawn as SVG: each object a coloured line with
// chevrons for its nose, due points as circles, stands as squares with their axis,
// failures as red crosses with their rule; a scale bar and a legend. When an
// aircraft flies, a profile below: its height over the ground and its pitch by
// frame, failures as red marks at their frame.
#include "motion_check/local_frame.h"
#include "motion_check/motion_checker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace apv::motion {

namespace {

// Size of the plan in SVG units. The margin on each side leaves 1280 by 880 for tracks and points.
constexpr double width = 1400;
constexpr double height = 1000;
constexpr double margin = 60;
// Callers take the index modulo the size, so an eleventh object gets the first colour again.
constexpr const char* palette[] = {"#1f77b4", "#2ca02c", "#9467bd", "#8c564b", "#e377c2",
                                   "#17becf", "#bcbd22", "#ff7f0e", "#7f7f7f", "#393b79"};

// Each character is looked at once, so the ampersand of an entity just written is not escaped a
// second time. The single quote passes unchanged, so the result suits element text and attributes
// in double quotes, not attributes in single quotes.
std::string lf_escaped(const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        switch (ch) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

// Metres around the centre of everything drawn, and their place on the page.
struct Page {
    // The origin is the first point lf_page collects, and the bounds are metres east and north of
    // it.
    double lat0 = 0, lon0 = 0;
    // After lf_page, minE and minN are what lands on the left and bottom margin. maxE and maxN
    // keep the bare extent of the points, even where a small extent was widened.
    double minE = 0, maxE = 1, minN = 0, maxN = 1;
    // Pixels per metre, the same for both axes, so that headings keep their angle on the page.
    double scale = 1;
    Metres at(double lat, double lon) const { return lf_offset(lat0, lon0, lat, lon); }
    double x(double lat, double lon) const { return margin + (at(lat, lon).east - minE) * scale; }
    // SVG counts y downwards, so north is subtracted from the bottom edge: minN lies at y 940 and
    // points further north get smaller values.
    double y(double lat, double lon) const { return height - margin - (at(lat, lon).north - minN) * scale; }
};

// Collects every position first and fits the page to them afterwards. Only positions count: the
// push axis of a stand, chevrons and labels may reach beyond the fitted extent.
Page lf_page(const std::vector<Pose>& poses, const std::vector<Aircraft>& aircraft, const std::vector<Failure>& failures)
{
    std::vector<std::pair<double, double>> points;
    for (const Pose& p : poses)
        points.emplace_back(p.lat, p.lon);
    for (const Aircraft& a : aircraft) {
        for (const DuePoint& d : a.duePoints)
            points.emplace_back(d.lat, d.lon);
        if (a.leave)
            points.emplace_back(a.leave->standLat, a.leave->standLon);
    }
    for (const Failure& f : failures)
        points.emplace_back(f.lat, f.lon);
    Page page;
    // With nothing to draw the default page stays, at scale 1, so the caller can still divide by
    // the scale and draw a scale bar.
    if (points.empty())
        return page;
    page.lat0 = points.front().first;
    page.lon0 = points.front().second;
    // The first point is its own origin, at offset 0, so the bounds must start from 0 and not from
    // the defaults of 1.
    page.minE = page.maxE = 0;
    page.minN = page.maxN = 0;
    for (const auto& [lat, lon] : points) {
        const Metres m = page.at(lat, lon);
        page.minE = std::min(page.minE, m.east);
        page.maxE = std::max(page.maxE, m.east);
        page.minN = std::min(page.minN, m.north);
        page.maxN = std::max(page.maxN, m.north);
    }
    // At least 40 m across, so that a standing aircraft is no dot in the middle of nothing.
    const double spanE = std::max(page.maxE - page.minE, 40.0);
    const double spanN = std::max(page.maxN - page.minN, 40.0);
    // Half of the added width goes to each side, which keeps the points centred. With 10 m of
    // extent spanE is 40 and minE moves 15 m to the west. spanE and spanN have to be taken before
    // this, since they are worked out from the unmoved minimum.
    page.minE -= (spanE - (page.maxE - page.minE)) / 2;
    page.minN -= (spanN - (page.maxN - page.minN)) / 2;
    // The smaller ratio fits both directions. For 40 m by 40 m these are 32 and 22, so 22 pixels a
    // metre; the room left over is then on the right.
    page.scale = std::min((width - 2 * margin) / spanE, (height - 2 * margin) / spanN);
    return page;
}

constexpr double profileHeight = 300;
// Serves twice: above it a pose counts as flying and brings in the profile, and it is the least
// the height axis spans.
constexpr double flyingFeet = 50;

// The ground of the pose itself goes first; groundFt steps in only where the pose has none.
double lf_heightFt(const Pose& p, double groundFt) { return p.altitude - p.ground.value_or(groundFt) - p.cg; }

// Height (solid) and pitch (dashed, 0 in the middle, nose up upwards) by frame, below the plan.
void lf_writeProfile(std::ostream& out, const std::map<std::uint32_t, std::vector<const Pose*>>& tracks,
                     const std::vector<Failure>& failures, double groundFt)
{
    // Starts as an empty range, first at the largest value and last at 0, so that the first pose
    // replaces both. Without poses last stays below first and the check below returns.
    std::uint64_t first = ~std::uint64_t{0}, last = 0;
    double top = flyingFeet;
    for (const auto& [object, t] : tracks)
        for (const Pose* p : t) {
            first = std::min(first, p->frame);
            last = std::max(last, p->frame);
            top = std::max(top, lf_heightFt(*p, groundFt));
        }
    // x divides by last - first, so a log of a single frame gets no curves.
    if (last <= first)
        return;
    // The baseline is at y 1270 and the curves use the 240 above it.
    const double y0 = height + profileHeight - 30;
    const double span = profileHeight - 60;
    // The subtraction is unsigned: a frame before first would wrap to a huge value, so callers
    // pass only frames from first to last.
    const auto x = [&](std::uint64_t frame) {
        return margin + static_cast<double>(frame - first) / static_cast<double>(last - first) * (width - 2 * margin);
    };
    // Heights below the ground are drawn on the baseline. With a top of 1000 ft, 250 ft lies 60
    // above it, at y 1210.
    const auto yHeight = [&](double ft) { return y0 - std::clamp(ft, 0.0, top) / top * span; };
    // Level is at y 1150 and 30 degrees are 120 pixels, so 10 degrees nose up gives y 1110.
    // Steeper values stay at the edge.
    const auto yPitch = [&](double noseUpDeg) { return y0 - span / 2 - std::clamp(noseUpDeg, -30.0, 30.0) / 30 * span / 2; };
    out << fmt::format("<line x1=\"{}\" y1=\"{:.0f}\" x2=\"{}\" y2=\"{:.0f}\" stroke=\"#888\"/>\n", margin, y0,
                       width - margin, y0)
        << fmt::format("<text x=\"{}\" y=\"{:.0f}\" fill=\"#555\">{:.0f} ft above the ground (solid); pitch "
                       "+-30 deg, nose up upwards (dashed); frames {}-{}</text>\n",
                       margin, y0 - span - 8, top, first, last);
    // Counts through the same map in the same order as the plan, so an object has one colour in
    // both and the legend holds for both.
    std::size_t colour = 0;
    for (const auto& [object, t] : tracks) {
        const char* stroke = palette[colour++ % std::size(palette)];
        // Thins long tracks to keep the file small. The division rounds down: up to 7999 poses all
        // are drawn, 10000 give a step of 2 and 5000 points.
        const std::size_t step = std::max<std::size_t>(1, t.size() / 4000);
        out << "<polyline fill=\"none\" stroke=\"" << stroke << "\" stroke-width=\"1.5\" points=\"";
        for (std::size_t i = 0; i < t.size(); i += step)
            out << fmt::format("{:.1f},{:.1f} ", x(t[i]->frame), yHeight(lf_heightFt(*t[i], groundFt)));
        out << "\"/>\n<polyline fill=\"none\" stroke=\"" << stroke
            << "\" stroke-width=\"1\" stroke-dasharray=\"3 2\" points=\"";
        // The pose counts pitch positive nose down, hence the changed sign for yPitch.
        for (std::size_t i = 0; i < t.size(); i += step)
            out << fmt::format("{:.1f},{:.1f} ", x(t[i]->frame), yPitch(-t[i]->pitch));
        out << "\"/>\n";
    }
    for (const Failure& f : failures)
        if (f.frame >= first && f.frame <= last)
            out << fmt::format("<line x1=\"{:.1f}\" y1=\"{:.0f}\" x2=\"{:.1f}\" y2=\"{:.0f}\" stroke=\"#d62728\" "
                               "stroke-width=\"2\"/>\n",
                               x(f.frame), y0, x(f.frame), y0 + 10);
}

// Picks 1, 2 or 5 times a power of ten that stays below a third of the width, but never less than
// 1 m. For 1280 m the third is about 427: the loop stops at 100, 500 is too long, 200 fits.
double lf_scaleBarMetres(double pageMetres)
{
    double bar = 1;
    while (bar * 10 < pageMetres / 3)
        bar *= 10;
    if (bar * 5 < pageMetres / 3)
        bar *= 5;
    else if (bar * 2 < pageMetres / 3)
        bar *= 2;
    return bar;
}

} // namespace

bool gf_writeTrackSvg(const std::vector<Pose>& poses, const std::vector<Aircraft>& aircraft,
                      const std::vector<Failure>& failures, const std::filesystem::path& path)
{
    // Taking the error code keeps create_directories from throwing on a file system error. It is
    // not looked at, because a missing directory shows when the file fails to open.
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const Page page = lf_page(poses, aircraft, failures);
    // The ground the simulator reported, else that of the first pose.
    const double groundFt = poses.empty() ? 0 : poses.front().ground.value_or(0);
    // False for an empty log, so the page then keeps its plain height.
    const bool flies = std::any_of(poses.begin(), poses.end(),
                                   [&](const Pose& p) { return lf_heightFt(p, groundFt) > flyingFeet; });
    const double pageHeight = height + (flies ? profileHeight : 0);
    out << fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" viewBox="0 0 {} {}">)",
                       width, pageHeight, width, pageHeight)
        << "\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<g font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";

    // Stands and their axis.
    for (const Aircraft& a : aircraft) {
        if (!a.leave)
            continue;
        const StandLeave& s = *a.leave;
        const double x = page.x(s.standLat, s.standLon);
        const double y = page.y(s.standLat, s.standLon);
        // Half the side of the square: a quarter of the half span in pixels, but at least 4 so
        // that it stays visible on a wide page.
        const double r = std::max(4.0, a.halfSpanMetres * page.scale / 4);
        // Headings run clockwise from north, so sine moves along x and cosine, subtracted, along
        // y. At heading 90 the axis reaches right by 2r and left by the push distance.
        const double h = s.standHeadingDeg * degToRad;
        out << fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"none\" "
                           "stroke=\"#555\"/>\n",
                           x - r, y - r, 2 * r, 2 * r)
            << fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#555\" "
                           "stroke-dasharray=\"4 3\"/>\n",
                           x - std::sin(h) * s.pushMetres * page.scale, y + std::cos(h) * s.pushMetres * page.scale,
                           x + std::sin(h) * 2 * r, y - std::cos(h) * 2 * r)
            << fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"#555\">stand of {}</text>\n", x + r + 3, y - r,
                           lf_escaped(a.atcId));
    }

    // One line an object, chevrons along it for the nose.
    std::map<std::uint32_t, std::vector<const Pose*>> tracks;
    // The tracks point into poses, which must stay unchanged until the profile is written.
    for (const Pose& p : poses)
        tracks[p.object].push_back(&p);
    std::size_t colour = 0;
    double legendY = margin;
    for (auto& [object, t] : tracks) {
        // The lines, the legend's first and last frame and later the profile all need frame order.
        // Poses of the same frame keep their order in the log.
        std::stable_sort(t.begin(), t.end(), [](const Pose* a, const Pose* b) { return a->frame < b->frame; });
        const char* stroke = palette[colour++ % std::size(palette)];
        const std::size_t step = std::max<std::size_t>(1, t.size() / 4000);
        out << "<polyline fill=\"none\" stroke=\"" << stroke << "\" stroke-width=\"1.5\" points=\"";
        for (std::size_t i = 0; i < t.size(); i += step)
            out << fmt::format("{:.1f},{:.1f} ", page.x(t[i]->lat, t[i]->lon), page.y(t[i]->lat, t[i]->lon));
        out << "\"/>\n";
        // About 60 chevrons on a long track; below 120 poses each one gets its own.
        const std::size_t tickEvery = std::max<std::size_t>(1, t.size() / 60);
        for (std::size_t i = 0; i < t.size(); i += tickEvery) {
            const double x = page.x(t[i]->lat, t[i]->lon);
            const double y = page.y(t[i]->lat, t[i]->lon);
            // A chevron pointing where the nose points.
            const double h = t[i]->heading * degToRad;
            // The tip lies 6 pixels ahead of the pose and the arms run 7 pixels back, 0.5 radians
            // to either side, so their ends are about level with the pose.
            const double tipX = x + 6 * std::sin(h);
            const double tipY = y - 6 * std::cos(h);
            out << fmt::format("<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"1.2\" "
                               "points=\"{:.1f},{:.1f} {:.1f},{:.1f} {:.1f},{:.1f}\"/>\n",
                               stroke, tipX - 7 * std::sin(h - 0.5), tipY + 7 * std::cos(h - 0.5), tipX, tipY,
                               tipX - 7 * std::sin(h + 0.5), tipY + 7 * std::cos(h + 0.5));
        }
        // A track exists only once a pose was added, so front and back are valid. The dot marks
        // where the track begins.
        const Pose& first = *t.front();
        out << fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" fill=\"{}\"/>\n",
                           page.x(first.lat, first.lon), page.y(first.lat, first.lon), stroke)
            << fmt::format("<rect x=\"{}\" y=\"{:.0f}\" width=\"14\" height=\"4\" fill=\"{}\"/>\n", width - 350,
                           legendY - 5, stroke)
            << fmt::format("<text x=\"{}\" y=\"{:.0f}\" fill=\"{}\">{} (object {}, frames {}-{})</text>\n",
                           width - 330, legendY, stroke, lf_escaped(first.atcId), object, first.frame,
                           t.back()->frame);
        legendY += 16;
    }

    // Due points: a circle of the tolerance's size at least 3 px.
    for (const Aircraft& a : aircraft)
        for (const DuePoint& d : a.duePoints)
            out << fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.1f}\" fill=\"none\" stroke=\"{}\"/>\n",
                               page.x(d.lat, d.lon), page.y(d.lat, d.lon), std::max(3.0, page.scale),
                               d.straight ? "#000" : "#aaa");

    // Failures, each a cross, the first of each aircraft and rule labelled.
    std::map<std::string, int> labelled;
    // Counts the labels written, to spread them over four heights 14 pixels apart and keep those
    // of nearby failures from covering each other.
    int labels = 0;
    for (const Failure& f : failures) {
        const double x = page.x(f.lat, f.lon);
        const double y = page.y(f.lat, f.lon);
        // The strokes start at the upper left corner of an 8 by 8 box; the shift by 4 puts its
        // middle on the position.
        out << fmt::format("<path d=\"M{:.1f},{:.1f} l8,8 m-8,0 l8,-8\" transform=\"translate(-4,-4)\" "
                           "stroke=\"#d62728\" stroke-width=\"2\"/>\n",
                           x, y);
        // A new key starts at 0, so only the first failure of each pair gets text, while the cross
        // is drawn for all.
        if (labelled[f.atcId + f.rule]++ == 0)
            out << fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"#d62728\">{} {} @{}</text>\n", x + 8,
                               y - 6 - 14 * (labels++ % 4), lf_escaped(f.atcId), lf_escaped(f.rule), f.frame);
    }

    // What failed, as a list at the top; a scale bar at the bottom.
    double textY = 20;
    for (const std::string& line : gf_failureSummary(failures)) {
        out << fmt::format("<text x=\"10\" y=\"{:.0f}\" fill=\"#d62728\">{}</text>\n", textY, lf_escaped(line));
        textY += 15;
    }
    const double bar = lf_scaleBarMetres((width - 2 * margin) / page.scale);
    out << fmt::format("<line x1=\"{}\" y1=\"{}\" x2=\"{:.1f}\" y2=\"{}\" stroke=\"black\" stroke-width=\"2\"/>\n",
                       margin, height - 20, margin + bar * page.scale, height - 20)
        << fmt::format("<text x=\"{}\" y=\"{}\">{} m</text>\n", margin, height - 26, bar);
    // Has to come after the plan, whose loop sorted the tracks by frame.
    if (flies)
        lf_writeProfile(out, tracks, failures, groundFt);
    out << "</g>\n</svg>\n";
    return static_cast<bool>(out);
}

} // namespace apv::motion
