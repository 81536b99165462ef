#pragma once
// The registration of a live or parked traffic line.
#include "livetraffic/line_fields.h"

#include <string>
#include <string_view>

namespace apv {

// "null", texts longer than any registration and texts with control
// characters stand for none.
inline std::string gf_registrationText(std::string_view element)
{
    if (element.size() > 12 || element == "null" || !gf_isCleanText(element))
        return {};
    return std::string(element);
}

} // namespace apv
