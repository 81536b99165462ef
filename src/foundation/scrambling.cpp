#include "foundation/scrambling.h"

#include "foundation/log.h"

#include <fmt/format.h>
#include <utf8.h>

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
    return static_cast<std::uint8_t>(key * 37u + static_cast<unsigned>(i) * 101u + 59u);
}

std::uint8_t lf_check(std::uint8_t key, const std::string& plain)
{
    unsigned sum = key;
    for (std::size_t i = 0; i < plain.size(); ++i)
        sum = sum * 31u + static_cast<unsigned char>(plain[i]) + static_cast<unsigned>(i);
    return static_cast<std::uint8_t>(sum ^ (sum >> 8));
}

int lf_hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void lf_appendHex(std::string& out, std::uint8_t byte)
{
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
    if (!gf_isScrambled(field) || field.size() < 3 || field.size() % 2 == 0)
        return std::nullopt;
    const std::uint8_t key = lf_key(scheme);
    std::string plain;
    plain.reserve((field.size() - 3) / 2);
    std::uint8_t check = 0;
    std::uint8_t previous = 0;
    for (std::size_t at = 1; at < field.size(); at += 2) {
        const int high = lf_hexValue(field[at]);
        const int low = lf_hexValue(field[at + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const auto byte = static_cast<std::uint8_t>(high << 4 | low);
        if (at == 1) {
            check = byte;
        } else {
            const std::size_t i = (at - 3) / 2;
            plain.push_back(static_cast<char>(byte ^ lf_keyByte(key, i) ^ previous));
        }
        previous = byte;
    }
    if (lf_check(key, plain) != check || !utf8::is_valid(plain.begin(), plain.end()))
        return std::nullopt;
    return plain;
}

std::string gf_descrambleRegcode(const std::string& field)
{
    auto plain = gf_tryDescramble(ScrambleScheme::regcode, field);
    return plain ? *plain : field;
}

std::string gf_descrambleAirline(const std::string& field)
{
    if (!gf_isScrambled(field)) {
        gf_logWarning(fmt::format("Unencrypted airline {} in decrypt airl?", field));
        return field;
    }
    auto plain = gf_tryDescramble(ScrambleScheme::airline, field);
    if (!plain)
        throw std::runtime_error(fmt::format("decrypt airl \"{}\" error", field));
    return *plain;
}

std::string gf_descrambleText(const std::string& field)
{
    auto plain = gf_tryDescramble(ScrambleScheme::text, field);
    return plain ? *plain : field;
}

} // namespace apv
