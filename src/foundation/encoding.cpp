/*
 * Tells a file's encoding from its first two bytes and reads whole files into UTF-8 lines.
 * Detection and reading each open the file themselves, and the caller carries the encoding from
 * one to the other. UTF-16 text is first assembled into 16-bit units and then converted line by
 * line, while other files pass through as bytes. New lines are appended, so what the vector held
 * before stays in front.
 */
#include "foundation/encoding.h"

#include "foundation/message_sink.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/text_files.h"
#include "foundation/utf16.h"

#include <fmt/format.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace apv {

namespace {

// The decoded text of a UTF-16 file, its mark dropped, and how far the lines
// have been taken.
struct Utf16Input {
    std::u16string text;
    std::size_t position = 0;
};

bool lf_openUtf16File(Utf16Input& input, const std::filesystem::path& file)
{
    InputFile in;
    if (!in.open(file))
        return false;
    const std::string bytes{std::istreambuf_iterator<char>(in.stream()), std::istreambuf_iterator<char>()};
    bool bigEndian = false;
    std::size_t start = 0;
    // The byte order comes from the file's own mark, not from the encoding the caller passed.
    // Without a mark the text is taken as little-endian from byte 0.
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFE && b1 == 0xFF) {
            bigEndian = true;
            start = 2;
        } else if (b0 == 0xFF && b1 == 0xFE) {
            start = 2;
        }
    }
    input.text.clear();
    // Rounded up to leave room for a dangling byte: 7 bytes with a mark leave 5, which become two
    // pairs and one extra unit.
    input.text.reserve((bytes.size() - start + 1) / 2);
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        input.text.push_back(bigEndian ? static_cast<char16_t>(first << 8 | second)
                                       : static_cast<char16_t>(second << 8 | first));
    }
    // A dangling odd byte is half a character: let the conversion reject it.
    if ((bytes.size() - start) % 2 != 0)
        input.text.push_back(u'\xDC00');
    input.position = 0;
    return true;
}

void lf_readUtf16Lines(Utf16Input& input, std::vector<std::string>& lines)
{
    const std::u16string& text = input.text;
    while (input.position < text.size()) {
        auto end = text.find(u'\n', input.position);
        if (end == std::u16string::npos)
            end = text.size();
        std::string line = win32::utf16ToUtf8(text.substr(input.position, end - input.position));
        // Stepping past the newline also ends the loop after a last line that has none. A final
        // newline adds no empty line: "a\nb\n" gives two lines.
        input.position = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
}

bool lf_readPlainLines(const std::filesystem::path& file, std::vector<std::string>& lines, bool dropMark)
{
    InputFile in;
    if (!in.open(file))
        return false;
    // The vector may already hold lines from elsewhere, so the mark is cut from the first line
    // added here, not from lines[0].
    const auto first = lines.size();
    in.readAllLines(lines);
    if (dropMark && lines.size() > first)
        lines[first].erase(0, 3);
    return true;
}

} // namespace

FileEncoding gf_detectEncoding(const std::filesystem::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // A folder opens here but is no file to read, as on the platform the data comes from.
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        // Sends a folder down the same path as a failed open, with an errno that the log line can
        // report.
        fd = -1;
        errno = EISDIR;
    }
    if (fd < 0) {
        gf_log(fmt::format("cannot open file {} for character encoding, err: {}", gf_pathText(file), errno));
        return encodingNotOpened;
    }
    unsigned char mark[2] = {0, 0};
    ssize_t got = 0;
    // A read may deliver one byte or be interrupted by a signal, so it repeats until both bytes
    // are there, the file ends or an error occurs.
    while (got < 2) {
        const ssize_t n = ::read(fd, mark + got, static_cast<std::size_t>(2 - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    // An empty file, a file of one byte and a failed read all count as plain text.
    if (got < 2)
        return encodingPlain;
    if (mark[0] == 0xFF && mark[1] == 0xFE)
        return encodingUtf16Le;
    if (mark[0] == 0xFE && mark[1] == 0xFF)
        return encodingUtf16Be;
    if (mark[0] == 0xEF && mark[1] == 0xBB)
        return encodingUtf8Mark;
    return encodingPlain;
}

bool gf_readLinesByEncoding(FileEncoding encoding, const std::filesystem::path& file,
                            std::vector<std::string>& lines)
{
    switch (encoding) {
    case encodingUtf16Le:
    case encodingUtf16Be: {
        Utf16Input input;
        if (!lf_openUtf16File(input, file))
            return false;
        // Utf8ConversionException is itself a runtime_error, so its handler must come first or its
        // error code would not be shown.
        try {
            lf_readUtf16Lines(input, lines);
        } catch (const win32::Utf8ConversionException& e) {
            gf_showFoundationMessage(fmt::format("conversion from error from utf16 to utf8, code: {}", e.errorCode));
            return false;
        } catch (const std::runtime_error& e) {
            gf_showFoundationMessage(std::string("conversion from error from utf16 to utf8: ") + e.what());
            return false;
        }
        return true;
    }
    case encodingUtf8Mark:
        return lf_readPlainLines(file, lines, true);
    // encodingNotOpened also lands here, so the open is tried once more and its failure gives
    // false.
    default:
        return lf_readPlainLines(file, lines, false);
    }
}

} // namespace apv
