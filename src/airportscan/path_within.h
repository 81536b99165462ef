#pragma once
// Whether one path lies in another, by whole components.
#include <filesystem>

namespace apv {

// inner is outer or lies below it; both as given (no normalising).
bool gf_isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

} // namespace apv
