// Parameters and attribute values of airport stand files.
#include "parking/stand_file_values.h"

#include "foundation/log.h"
#include "foundation/parameters_xml.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace apv {

namespace {

// Turns parameters and attributes of a stand file into typed values. The lf_readApf functions
// share one look-up, whose present flag tells a missing parameter (none) from one without a value
// (false, 0 or ""). Decimal readings all end in gf_readDecimal, which imitates strtod without
// depending on the locale; gf_readStandDecimal adds a log line for a refused number.
pugi::xml_attribute lf_parameterValue(const pugi::xml_node& document, std::string_view key, bool& present)
{
    const pugi::xml_node node = gf_findParameterNode(document, key);
    present = static_cast<bool>(node);
    return node.attribute("value");
}

// The white space of the C locale: the blank and the codes 9 to 13, from tab to carriage return.
bool lf_isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::optional<bool> lf_readApfBool(const pugi::xml_node& document, std::string_view key)
{
    bool present = false;
    const pugi::xml_attribute value = lf_parameterValue(document, key, present);
    if (!present)
        return std::nullopt;
    return value.as_bool(false);
}

std::optional<int> lf_readApfInt(const pugi::xml_node& document, std::string_view key)
{
    bool present = false;
    const pugi::xml_attribute value = lf_parameterValue(document, key, present);
    if (!present)
        return std::nullopt;
    return value.as_int(0);
}

std::optional<std::string> lf_readApfString(const pugi::xml_node& document, std::string_view key)
{
    bool present = false;
    const pugi::xml_attribute value = lf_parameterValue(document, key, present);
    if (!present)
        return std::nullopt;
    return std::string(value.value());
}

std::optional<double> gf_readDecimalAttribute(const pugi::xml_node& element, const char* name)
{
    return gf_readDecimal(element.attribute(name));
}

std::optional<double> gf_readStandDecimal(std::string_view stand, const char* field,
                                          const pugi::xml_attribute& attribute)
{
    const std::optional<double> value = gf_readDecimal(attribute);
    // Text without a number, or a missing attribute, reads as 0 and is not reported here.
    if (!value)
        gf_logWarning(fmt::format("stand {}: {}=\"{}\" is no finite number, refused", stand, field, attribute.value()));
    return value;
}

std::optional<double> gf_readStandDecimal(const pugi::xml_node& parkpos, const char* field)
{
    return gf_readStandDecimal(parkpos.attribute("id").value(), field, parkpos.attribute(field));
}

std::optional<double> gf_readDecimal(const pugi::xml_attribute& attribute)
{
    const char* text = attribute.value();
    const char* end = text + std::strlen(text);
    // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped
    // over by hand.
    while (text != end && lf_isCSpace(*text))
        ++text;
    if (text != end && *text == '+') {
        ++text;
        // Without this, "+-5" would lose its plus and read as -5.
        if (text != end && *text == '-')
            return 0.0; // strtod takes one sign only
    }
    double value = 0.0;
    const std::errc error = std::from_chars(text, end, value).ec;
    // Covers numbers too small for a double as well as too large: "1e-400" is refused like
    // "1e400".
    if (error == std::errc::result_out_of_range)
        return std::nullopt;
    // What remains is text that does not start with a number, such as "" or "abc". "12.5abc" is no
    // error and gives 12.5.
    if (error != std::errc())
        return 0.0;
    // std::from_chars reads "nan" and "inf" successfully, so they have to be caught here.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

bool gf_readBoolAttribute(const pugi::xml_node& element, const char* name)
{
    return element.attribute(name).as_bool(false);
}

} // namespace apv
