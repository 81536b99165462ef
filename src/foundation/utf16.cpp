/*
 * Converts text strictly between UTF-8 and UTF-16. Both public functions hand lf_convert a length
 * counter and a utfcpp conversion, and it runs them in that order. Counting decodes the whole
 * input, so malformed text is found before any output is allocated. A utfcpp exception from either
 * step leaves as a Utf8ConversionException that carries the direction, and empty text returns
 * empty at once.
 */
#include "foundation/utf16.h"

#include "foundation/errors.h"

#include <utf8.h>

#include <climits>
#include <iterator>

namespace apv::win32 {

namespace {

enum class Step { length, convert };

// The code for bad input is tested before the step, so malformed text gets the same message
// whichever step met it.
const char* lf_conversionMessage(int direction, Step step, int code)
{
    if (direction == 0) {
        if (code == errorNoUnicodeTranslation)
            return "Invalid UTF-8 sequence found in input string.";
        return step == Step::length
                   ? "Cannot get result string length when converting from UTF-8 to UTF-16 (MultiByteToWideChar failed)."
                   : "Cannot convert from UTF-8 to UTF-16 (MultiByteToWideChar failed).";
    }
    if (code == errorNoUnicodeTranslation)
        return "Invalid UTF-16 sequence found in input string.";
    return step == Step::length
               ? "Cannot get result string length when converting from UTF-16 to UTF-8 (WideCharToMultiByte failed)."
               : "Cannot convert from UTF-16 to UTF-8 (WideCharToMultiByte failed).";
}

[[noreturn]] void lf_fail(int direction, Step step, int code)
{
    throw Utf8ConversionException(lf_conversionMessage(direction, step, code), code, direction);
}

// The length in UTF-16 units; utfcpp throws on every kind of invalid input,
// truncated sequences included.
std::size_t lf_utf16Length(const std::string& text)
{
    std::size_t units = 0;
    auto it = text.begin();
    // Code points above 0xFFFF need a surrogate pair: U+20AC counts 1 unit, U+1F600 counts 2.
    while (it != text.end())
        units += utf8::next(it, text.end()) > 0xFFFF ? 2 : 1;
    return units;
}

std::size_t lf_utf8Length(const std::u16string& text)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                throw utf8::invalid_utf16(static_cast<std::uint16_t>(unit));
            // Steps over the low half of the pair; otherwise the next round would meet it alone
            // and throw. The pair D83D DE00 adds 4 bytes once.
            ++i;
            bytes += 4;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            throw utf8::invalid_utf16(static_cast<std::uint16_t>(unit));
        } else {
            // 0x41 takes 1 byte, 0xE9 takes 2 and 0x20AC takes 3.
            bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        }
    }
    return bytes;
}

// Both directions take the same two steps, each failing with its own message:
// the length of the result first, then the conversion.
template <class Out, class In, class Length, class Convert>
Out lf_convert(const In& text, int direction, Length length, Convert convert)
{
    if (text.empty())
        return {};
    // The limit counts input units: bytes for UTF-8, 16-bit units for UTF-16.
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        throw makeInputTooLongError();
    std::size_t units = 0;
    try {
        units = length(text);
    } catch (const utf8::exception&) {
        lf_fail(direction, Step::length, errorNoUnicodeTranslation);
    }
    Out result;
    result.reserve(units);
    try {
        convert(text, std::back_inserter(result));
    } catch (const utf8::exception&) {
        lf_fail(direction, Step::convert, errorNoUnicodeTranslation);
    }
    return result;
}

} // namespace

std::u16string utf8ToUtf16(const std::string& text)
{
    return lf_convert<std::u16string>(text, 0, lf_utf16Length, [](const std::string& in, auto out) {
        utf8::utf8to16(in.begin(), in.end(), out);
    });
}

std::string utf16ToUtf8(const std::u16string& text)
{
    return lf_convert<std::string>(text, 1, lf_utf8Length, [](const std::u16string& in, auto out) {
        utf8::utf16to8(in.begin(), in.end(), out);
    });
}

} // namespace apv::win32
