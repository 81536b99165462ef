#pragma once
// Strict conversions between UTF-8 (the text of the program) and UTF-16 (the
// operating system's wide text: window texts, special folders, UTF-16 files).
// Invalid input is an error, never replaced.
#include <string>

namespace apv::win32 {

// Throws Utf8ConversionException (direction 0) for invalid UTF-8 and
// std::overflow_error for a text longer than the largest int.
std::u16string utf8ToUtf16(const std::string& text);

// Throws Utf8ConversionException (direction 1) for invalid UTF-16 (an unpaired
// surrogate) and std::overflow_error for a text longer than the largest int.
std::string utf16ToUtf8(const std::u16string& text);

} // namespace apv::win32
