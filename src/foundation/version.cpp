/*
 * Parses the built-in version text into numbers and prints versions as dotted text.
 */
#include "foundation/version.h"

#include <fmt/format.h>

#include <charconv>
#include <string_view>

namespace apv {

std::string Version::toText() const { return fmt::format("{}.{}.{}", major, minor, patch); }

namespace {
Version parseBuiltIn(std::string_view text)
{
    Version v;
    int* fields[] = {&v.major, &v.minor, &v.patch};
    const char* p = text.data();
    const char* end = p + text.size();
    for (int* field : fields) {
        // From "2.5" the third read starts at the end, fails, and leaves patch at 0.
        p = std::from_chars(p, end, *field).ptr;
        if (p != end)
            ++p;
    }
    return v;
}
} // namespace

const Version programVersion = parseBuiltIn(programVersionText);

} // namespace apv
