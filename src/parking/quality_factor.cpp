// The quality factor of the stands' learnt options.
#include "parking/quality_factor.h"

#include "foundation/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <exception>

namespace apv {

namespace {

// A stand with options of a kind scores at least this much for it.
constexpr double baseScore = 10000;
// A stand with the base score alone gives 10000 * 0.00625 = 62.5. The highest score, 10000 + 4000
// + 700 + 1200 = 15900, gives 99.4.
constexpr double scoreToFactor = 0.00625;
constexpr std::int32_t realFactorAlone = 45;

double lf_standScore(const Stand& stand, bool soft)
{
    long long n = 0;
    long long bits = 0;
    std::bitset<8> days;
    for (const StandOption& o : stand.options) {
        if (o.id == 0 || o.soft != soft)
            continue;
        ++n;
        bits += static_cast<long long>(o.halfHours.count());
        // Other day values add no day to the score; setting a bit beyond the bitset would throw.
        if (o.day >= 1 && o.day <= 7)
            days.set(static_cast<std::size_t>(o.day));
    }
    if (n == 0)
        return 0;
    // Options count up to 200 and half hours up to 600. Ten options on five days with 100 half
    // hours score 10000 + 200 + 500 + 200 = 10900.
    return baseScore + static_cast<double>(std::min(20 * n, 4000LL)) + 100.0 * static_cast<double>(days.count()) +
           2.0 * static_cast<double>(std::min(bits, 600LL));
}

std::int32_t lf_factor(double scoreSum, std::size_t standCount)
{
    // Stands without a score lower the average: 10900 and 0 over two stands give 34. The count
    // must not be 0.
    const long rounded = std::lround(scoreToFactor * scoreSum / static_cast<double>(standCount));
    return static_cast<std::int32_t>(std::clamp(rounded, 0L, 100L));
}

} // namespace

QualityFactors lf_QualityFactor(const std::vector<Stand>& of)
{
    try {
        // Also true for an empty list, which keeps the division in lf_factor from a count of 0.
        if (std::none_of(of.begin(), of.end(), [](const Stand& s) { return !s.options.empty(); }))
            return gf_qualityFactors(-1, -1);
        double real = 0;
        double soft = 0;
        for (const Stand& s : of) {
            real += lf_standScore(s, false);
            soft += lf_standScore(s, true);
        }
        return gf_qualityFactors(lf_factor(real, of.size()), lf_factor(soft, of.size()));
    } catch (const std::exception& e) {
        gf_log(fmt::format("exception in lf_QualityFactor {}", e.what()));
        return gf_qualityFactors(0, 0);
    }
}

std::string lf_qualityFactorText(QualityFactors factors)
{
    const std::int32_t real = gf_realQualityFactor(factors);
    const std::int32_t soft = gf_softQualityFactor(factors);
    // Both must be negative; a real factor of 0 is still shown.
    if (real < 0 && soft < 0)
        return "  ";
    if (real >= realFactorAlone)
        return fmt::format("{:2}", real);
    // Padded to two places each, so 5 and 40 read " 5/40".
    return fmt::format("{:2}/{:2}", real, soft);
}

} // namespace apv
