#pragma once
// Reading the elements of one traffic line (a JSON array read by index).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace apv {

// The element at index; null past the end. A line that is no array throws.
inline const nlohmann::json& gf_lineElement(const nlohmann::json& line, std::size_t index)
{
    static const nlohmann::json null;
    if (!line.is_array())
        throw std::invalid_argument(std::string("traffic line is ") + line.type_name() + ", not an array");
    return index < line.size() ? line[index] : null;
}

// A JSON text; anything else reads as empty.
inline std::string_view gf_elementText(const nlohmann::json& e)
{
    if (!e.is_string())
        return {};
    return e.get_ref<const std::string&>();
}

// Any JSON number (integer or floating), else nothing.
inline std::optional<double> gf_elementNumber(const nlohmann::json& e)
{
    switch (e.type()) {
    case nlohmann::json::value_t::number_float:
        return e.get<double>();
    case nlohmann::json::value_t::number_integer:
        return static_cast<double>(e.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return static_cast<double>(e.get<std::uint64_t>());
    default:
        return std::nullopt;
    }
}

inline double gf_elementNumberOr(const nlohmann::json& e, double fallback)
{
    return gf_elementNumber(e).value_or(fallback);
}

// The leading hexadecimal digits of a text; 0 without any (or past 32 bits).
std::uint32_t gf_leadingHex(std::string_view text);

// A text without control characters (NUL, CR, LF and the rest below blank, and DEL):
// only such a text may reach a record or the log.
bool gf_isCleanText(std::string_view text);

// The service is asked for traffic at most this far back (the window's limit
// of the time shift: four weeks).
inline constexpr std::int64_t longestTimeShiftSeconds = 28 * 86400LL;

// A time in seconds since 1970 that the service can really have meant: finite,
// not more than maxPastSeconds before now and not more than a day after it.
bool gf_isPlausibleTime(double seconds, std::int64_t now, std::int64_t maxPastSeconds);

// Degrees out of bounds (NaN included), or in the box around 0,0 that stands
// for "no position".
bool gf_isBadTrafficPosition(double lat, double lon);

} // namespace apv
