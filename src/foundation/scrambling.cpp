/*
 * Turns text into the marked hex form and back by XOR: each byte is combined with a key byte for
 * its position and with the scrambled byte before it, the check value standing in before the
 * first. gf_scramble computes the check with lf_check, then encodes; lf_descramble does decoding,
 * check and UTF-8 test together, and the public readers differ in how they treat a refusal. Both
 * directions share lf_key and lf_keyByte, so a change there makes existing data files unreadable.
 */
#include "foundation/scrambling.h"

#include "foundation/log.h"

#include <fmt/format.h>
#include <utf8.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace apv {

namespace {

constexpr char scrambleMark = '~';
constexpr char hexDigits[] = "0123456789ABCDEF";

std::uint8_t lf_key(ScrambleScheme scheme)
{
    switch (scheme) {
    case ScrambleScheme::regcode:
        return 0x5B;
    case ScrambleScheme::airline:
        return 0xA7;
    case ScrambleScheme::text:
        return 0x3D;
    }
    return 0;
}

// The key byte for position i: a small generator that walks all 256 values.
std::uint8_t lf_keyByte(std::uint8_t key, std::size_t i)
{
    // Only the low byte is kept. As 101 is odd, 256 positions in a row give 256 different bytes,
    // and position 256 repeats position 0.
    return static_cast<std::uint8_t>(key * 37u + static_cast<unsigned>(i) * 101u + 59u);
}

// Multiplying by 31 before each addition makes the order of the bytes count as well as their
// values; the sum wraps as unsigned. lf_descramble repeats this arithmetic inline, so both must
// change together.
std::uint8_t lf_check(std::uint8_t key, const std::string& plain)
{
    unsigned sum = key;
    for (std::size_t i = 0; i < plain.size(); ++i)
        sum = sum * 31u + static_cast<unsigned char>(plain[i]) + static_cast<unsigned>(i);
    return static_cast<std::uint8_t>(sum ^ (sum >> 8));
}

// -1 for a byte that is no hex digit; both cases count.
constexpr std::array<std::int8_t, 256> hexValues = [] {
    std::array<std::int8_t, 256> table{};
    // -1 has its sign bit set, so a reader can OR two entries and test once: 4 | -1 is -1, while
    // two valid digits stay within 0 to 15.
    table.fill(-1);
    for (int d = 0; d < 10; ++d)
        table['0' + d] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        table['A' + d] = static_cast<std::int8_t>(10 + d);
        table['a' + d] = static_cast<std::int8_t>(10 + d);
    }
    return table;
}();

// The reading runs once per field of a data base of tens of thousands of
// records, so it decodes, sums the check and notes non-ASCII bytes in one pass.
// False when the field is not in scrambled form or does not hold up; plain is
// then left half-written.
bool lf_descramble(ScrambleScheme scheme, std::string_view field, std::string& plain)
{
    // Mark and check take 3 characters and each text byte adds 2, so a whole field has an odd
    // length: 15 characters hold 6 bytes, and 14 are refused.
    if (field.size() < 3 || field.size() % 2 == 0 || field.front() != scrambleMark)
        return false;
    const auto* digits = reinterpret_cast<const unsigned char*>(field.data()) + 1;
    const int checkHigh = hexValues[digits[0]];
    const int checkLow = hexValues[digits[1]];
    if ((checkHigh | checkLow) < 0)
        return false;
    const auto check = static_cast<std::uint8_t>(checkHigh << 4 | checkLow);
    const std::uint8_t key = lf_key(scheme);
    const std::size_t count = (field.size() - 3) / 2;
    plain.resize(count);
    // previous must hold the scrambled byte, not the plain one, because gf_scramble chained on it,
    // starting from the check; XOR with the same key byte and previous byte then gives back the
    // plain byte.
    std::uint8_t previous = check;
    unsigned sum = key;
    unsigned allBits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int high = hexValues[digits[2 + 2 * i]];
        const int low = hexValues[digits[3 + 2 * i]];
        if ((high | low) < 0)
            return false;
        const auto byte = static_cast<std::uint8_t>(high << 4 | low);
        const auto c = static_cast<std::uint8_t>(byte ^ lf_keyByte(key, i) ^ previous);
        plain[i] = static_cast<char>(c);
        sum = sum * 31u + c + static_cast<unsigned>(i);
        allBits |= c;
        previous = byte;
    }
    if (static_cast<std::uint8_t>(sum ^ (sum >> 8)) != check)
        return false;
    // Plain ASCII is valid UTF-8 without a look.
    return (allBits & 0x80u) == 0 || utf8::is_valid(plain.begin(), plain.end());
}

void lf_appendHex(std::string& out, std::uint8_t byte)
{
    // High half first: 0x4F gives '4', then 'F', the order in which lf_descramble joins them.
    out.push_back(hexDigits[byte >> 4]);
    out.push_back(hexDigits[byte & 0x0F]);
}

} // namespace

bool gf_isScrambled(const std::string& field)
{
    return !field.empty() && field.front() == scrambleMark;
}

std::string gf_scramble(ScrambleScheme scheme, const std::string& plain)
{
    const std::uint8_t key = lf_key(scheme);
    std::uint8_t previous = lf_check(key, plain);
    std::string out;
    out.reserve(3 + 2 * plain.size());
    out.push_back(scrambleMark);
    lf_appendHex(out, previous);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Chaining each byte to the one before hides repeated letters.
        const auto byte = static_cast<std::uint8_t>(static_cast<unsigned char>(plain[i]) ^ lf_keyByte(key, i) ^ previous);
        lf_appendHex(out, byte);
        previous = byte;
    }
    return out;
}

std::optional<std::string> gf_tryDescramble(ScrambleScheme scheme, const std::string& field)
{
    std::string plain;
    if (!lf_descramble(scheme, field, plain))
        return std::nullopt;
    return plain;
}

void gf_descrambleRegcodeInto(std::string_view field, std::string& plain)
{
    // The assign also overwrites what a failed decoding left in plain.
    if (!lf_descramble(ScrambleScheme::regcode, field, plain))
        plain.assign(field);
}

void gf_descrambleAirlineInto(std::string_view field, std::string& plain)
{
    if (field.empty() || field.front() != scrambleMark) {
        gf_logWarning(fmt::format("Unencrypted airline {} in decrypt airl?", field));
        plain.assign(field);
        return;
    }
    if (!lf_descramble(ScrambleScheme::airline, field, plain)) {
        // Keeps a half-decoded airline from staying in the caller's string when the exception
        // passes through.
        plain.clear();
        throw std::runtime_error(fmt::format("decrypt airl \"{}\" error", field));
    }
}

void gf_descrambleTextInto(std::string_view field, std::string& plain)
{
    if (!lf_descramble(ScrambleScheme::text, field, plain))
        plain.assign(field);
}

std::string gf_descrambleRegcode(const std::string& field)
{
    std::string plain;
    gf_descrambleRegcodeInto(field, plain);
    return plain;
}

std::string gf_descrambleAirline(const std::string& field)
{
    std::string plain;
    gf_descrambleAirlineInto(field, plain);
    return plain;
}

std::string gf_descrambleText(const std::string& field)
{
    std::string plain;
    gf_descrambleTextInto(field, plain);
    return plain;
}

} // namespace apv
