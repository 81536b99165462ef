#pragma once
// The program's exception classes. The error code lives only in the message.
#include <stdexcept>
#include <string>

namespace apv {

// A condition the user must act on (missing folder, bad file, wrong edition).
class UserErrorException : public std::runtime_error {
public:
    UserErrorException(int code, const std::string& text);
};

// An internal failure.
class SysErrorException : public std::runtime_error {
public:
    SysErrorException(int code, const std::string& text);
};

namespace win32 {

// The operating system's code for an invalid character sequence.
inline constexpr int errorNoUnicodeTranslation = 1113;

// A UTF-8/UTF-16 conversion failed. direction: 0 UTF-8 to UTF-16, 1 the reverse.
class Utf8ConversionException : public std::runtime_error {
public:
    Utf8ConversionException(const char* message, int errorCode, int direction);
    int errorCode;
    int direction;
};

std::overflow_error makeInputTooLongError();

} // namespace win32
} // namespace apv
