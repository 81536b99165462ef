#pragma once
// The registration of a live or parked traffic line.
#include <string>
#include <string_view>

namespace apv {

// "null" and texts longer than any registration stand for none.
inline std::string gf_registrationText(std::string_view element)
{
    if (element.size() > 12 || element == "null")
        return {};
    return std::string(element);
}

} // namespace apv
