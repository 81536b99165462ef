// The livery matching summary: once a day and at exit.
#include "foundation/log.h"
#include "liveries/livery_matching.h"
#include "simlink/livery_reports.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace apv {

// Gathers the banners, the step counts and the refused liveries in one list, then logs it line by
// line.
void gf_logLiveryMatchingSummary()
{
    const std::string title = "live traffic livery matching summary";
    // The title has 36 characters, so width is 64; the closing banner has no title and gets the 36
    // separately.
    const auto width = 100 - static_cast<long long>(title.size());
    std::vector<std::string> lines;
    lines.push_back(gf_bannerLine(width, 0, true, false, title));
    lines.emplace_back("Matches at step: ");
    // Step 1 is slot 0; each count is loaded on its own, so matching under way can still change
    // the later ones.
    for (std::size_t step = 1; step <= matchesPerStep.size(); ++step)
        lines.push_back(fmt::format("  {}: {}", step, matchesPerStep[step - 1].load()));
    const std::vector<std::string> refused = gf_notCreatedLiveries();
    if (!refused.empty()) {
        lines.push_back(fmt::format("\nCould not be created by {}:", "MSFS"));
        lines.insert(lines.end(), refused.begin(), refused.end());
    }
    lines.push_back(gf_bannerLine(width, static_cast<long long>(title.size()), false, true, ""));
    for (const std::string& line : lines)
        gf_log(line);
}

} // namespace apv
