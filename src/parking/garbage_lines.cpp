/*
 * Tells lines of readable UTF-8 text from broken ones and makes the broken ones printable. Both
 * public functions step through a line one UTF-8 sequence at a time with the same two helpers, so
 * a byte that makes a line garbage is also one that gets escaped.
 */
#include "parking/garbage_lines.h"

#include <fmt/format.h>

namespace apv {

namespace {

// The length of the UTF-8 sequence that starts at i, or 0 when none does.
std::size_t lf_utf8Length(std::string_view s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t n = 0;
    unsigned int least = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards only codes beyond 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    // The shift leaves the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    unsigned int code = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), surrogates, and codes past the end
    // of Unicode.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

// A tab is still text.
bool lf_isControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

} // namespace

bool gf_isGarbageLine(std::string_view line)
{
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = lf_utf8Length(line, i);
        if (n == 0 || lf_isControl(static_cast<unsigned char>(line[i])))
            return true;
        i += n;
    }
    return false;
}

std::string gf_escapedLine(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = lf_utf8Length(line, i);
        const auto c = static_cast<unsigned char>(line[i]);
        // Only one byte is consumed, so text after a broken byte survives: FF 41 becomes "\xFFA".
        // The backslash is escaped as \x5C, so a literal "\x41" in the line cannot pass for an
        // escape.
        if (n == 0 || lf_isControl(c) || c == '\\') {
            out += fmt::format("\\x{:02X}", c);
            ++i;
        } else {
            out.append(line.substr(i, n));
            i += n;
        }
    }
    return out;
}

} // namespace apv
