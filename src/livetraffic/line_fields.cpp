/*
 * Checks single values of a traffic line (hex digits, text, time stamp, position) and keeps no
 * state between calls.
 */
#include "livetraffic/line_fields.h"

#include <charconv>
#include <cmath>

namespace apv {

std::uint32_t gf_leadingHex(std::string_view text)
{
    std::uint32_t value = 0;
    // Parsing stops at the first other character: "1F~" gives 31, while nine F digits overflow and
    // give 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    (void)end;
    return error == std::errc() ? value : 0;
}

bool gf_isCleanText(std::string_view text)
{
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up could be negative and pass for control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

bool gf_isPlausibleTime(double seconds, std::int64_t now, std::int64_t maxPastSeconds)
{
    constexpr double aheadSeconds = 86400; // clocks that run ahead
    // Compared as doubles: now and the bounds are far inside the exact range.
    return std::isfinite(seconds) && seconds >= static_cast<double>(now - maxPastSeconds) &&
           seconds <= static_cast<double>(now) + aheadSeconds;
}

bool gf_isBadTrafficPosition(double lat, double lon)
{
    // Written as a negated range because NaN fails each comparison and so counts as bad.
    if (!(lat >= -90.0 && lat <= 90.0) || !(lon >= -180.0 && lon <= 180.0))
        return true;
    return lat >= 0.0 && lat <= 0.0009 && lon >= 0.0 && lon <= 0.05;
}

} // namespace apv
