#pragma once
// Decimal integers read the way std::stoi reads them, with the same messages on
// every standard library ("invalid stoi argument", "stoi argument out of range").
#include <cstddef>
#include <string_view>

namespace apv {

// Skips leading C-locale white space, takes an optional sign and the digits that
// follow; characters after the digits are ignored. *used (when given) receives the
// offset just past the last digit.
// Throws std::invalid_argument when no digit follows, std::out_of_range when the
// number does not fit an int.
int gf_stoi(std::string_view text, std::size_t* used = nullptr);

} // namespace apv
