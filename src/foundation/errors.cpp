/*
 * Builds the message texts of the exception classes, putting the code in front of the text for
 * user and system errors. The text is appended after formatting, so braces in it are kept as they
 * are.
 */
#include "foundation/errors.h"

#include <fmt/format.h>

namespace apv {

namespace {
std::string userMessage(int code, const std::string& text)
{
    // Code 99 shows the bare text; code 5 with "no folder" gives "5: no folder".
    if (code == 99)
        return text;
    return fmt::format("{}: ", code) + text;
}
} // namespace

UserErrorException::UserErrorException(int code, const std::string& text)
    : std::runtime_error(userMessage(code, text))
{
}

SysErrorException::SysErrorException(int code, const std::string& text)
    : std::runtime_error(fmt::format("sys error {}: ", code) + text)
{
}

namespace win32 {

Utf8ConversionException::Utf8ConversionException(const char* message, int errorCode, int direction)
    : std::runtime_error(message), errorCode(errorCode), direction(direction)
{
}

std::overflow_error makeInputTooLongError()
{
    return std::overflow_error("Input string too long: size_t-length doesn't fit into int.");
}

} // namespace win32
} // namespace apv
