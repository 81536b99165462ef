/*
 * Compares paths component by component, so a/bc is not within a/b although its text begins alike.
 */
#include "airportscan/path_within.h"

#include <algorithm>

namespace apv {

bool gf_isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

} // namespace apv
