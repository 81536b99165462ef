#pragma once
// Reading the values of an airport stand file: its parameters and the
// attributes of its elements, numbers in the C locale whatever the
// program's locale.
#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace apv {

// The value of the first parameter with this key below the top-level
// parameters element; none when there is no such parameter. A parameter
// without a value reads as false, 0 or "". Bools are true when the text
// begins with 1, t, T, y or Y; ints are the XML library's integer reading.
std::optional<bool> lf_readApfBool(const pugi::xml_node& document, std::string_view key);
std::optional<int> lf_readApfInt(const pugi::xml_node& document, std::string_view key);
std::optional<std::string> lf_readApfString(const pugi::xml_node& document, std::string_view key);

// An attribute read as strtod reads it in the C locale: leading white space
// skipped, text after the number ignored, 0 when there is no number. A number
// that is not finite ("nan", "inf") or out of range ("1e400") is refused: none.
std::optional<double> gf_readDecimal(const pugi::xml_attribute& attribute);
std::optional<double> gf_readDecimalAttribute(const pugi::xml_node& element, const char* name);
// The same for a stand's field: a refused number logs one line naming the
// stand and the field.
std::optional<double> gf_readStandDecimal(std::string_view stand, const char* field,
                                          const pugi::xml_attribute& attribute);
std::optional<double> gf_readStandDecimal(const pugi::xml_node& parkpos, const char* field);
// The XML library's boolean reading; false when the attribute is missing.
bool gf_readBoolAttribute(const pugi::xml_node& element, const char* name);

// The named attributes of one element, found in one walk over its attributes
// (an empty attribute for a missing name; of a repeated name the first
// counts, as when each is asked for by name). Stand files have thousands of
// elements with several attributes each.
// Equal C texts; attribute names are short, a call to strcmp costs more.
inline bool gf_sameName(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

template <std::size_t N>
std::array<pugi::xml_attribute, N> gf_attributes(const pugi::xml_node& element, const std::array<const char*, N>& names)
{
    std::array<pugi::xml_attribute, N> found{};
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        for (std::size_t i = 0; i < N; ++i)
            if (!found[i] && gf_sameName(name, names[i])) {
                found[i] = a;
                break;
            }
    }
    return found;
}

} // namespace apv
