/*
 * Parses a decimal int from a string view in the manner of std::stoi: leading white space, an
 * optional sign, then digits up to the first other character. Text without digits and values
 * outside int throw different exceptions.
 */
#include "foundation/int_parse.h"

#include <limits>
#include <stdexcept>

namespace apv {

namespace {
bool lf_isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool lf_isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

int gf_stoi(std::string_view text, std::size_t* used)
{
    std::size_t pos = 0;
    while (pos < text.size() && lf_isCSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t firstDigit = pos;
    while (pos < text.size() && lf_isDigit(text[pos]))
        ++pos;
    if (pos == firstDigit)
        throw std::invalid_argument("invalid stoi argument");

    // Accumulate towards the negative side, which holds one more value than the positive.
    constexpr long long lowest = std::numeric_limits<int>::min();
    long long value = 0;
    for (std::size_t i = firstDigit; i < pos; ++i) {
        value = value * 10 - (text[i] - '0');
        // Testing after every digit stops long input before the long long itself can overflow.
        if (value < lowest)
            throw std::out_of_range("stoi argument out of range");
    }
    if (!negative) {
        value = -value;
        // 2147483648 passes the check in the loop as a negative number and is caught only here.
        if (value > std::numeric_limits<int>::max())
            throw std::out_of_range("stoi argument out of range");
    }
    // Counts white space and sign too: " -12x" gives 4. It is written only on success.
    if (used)
        *used = pos;
    return static_cast<int>(value);
}

} // namespace apv
