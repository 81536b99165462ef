#pragma once
// Lines of a hand-edited list that are no text at all (control bytes, broken
// UTF-8): logged escaped, so the log stays readable, and left out when the
// list is written again.
#include <string>
#include <string_view>

namespace apv {

// True for a line holding a control byte or a byte sequence that is no UTF-8.
bool gf_isGarbageLine(std::string_view line);
// The line with every such byte, and the backslash, written as \xHH.
std::string gf_escapedLine(std::string_view line);

} // namespace apv
