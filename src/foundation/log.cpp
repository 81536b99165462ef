/*
 * Keeps one shared log stream behind one mutex and writes it in whole lines. The four logging
 * functions differ in the prefix they hand to writeLine, which takes the lock, drops the text when
 * the stream is not open, and flushes after each call so that lines already logged outlive a crash
 * of the program. gf_openLog has to run first: it rotates the earlier files, truncates the log and
 * then writes the header through gf_log. The banner helper builds a string and touches no shared
 * state.
 */
#include "foundation/log.h"

#include "foundation/errors.h"
#include "foundation/time.h"
#include "foundation/version.h"

#include <fmt/format.h>

namespace apv {

std::ofstream logStream;
std::mutex logMutex;

namespace {
const std::filesystem::path logFileName = "Log.txt";

void writeLine(std::string_view prefix, std::string_view text)
{
    std::lock_guard lock(logMutex);
    if (!logStream.is_open())
        return;
    logStream << prefix;
    // Line breaks inside a text (banners) end in CR LF like every other line.
    std::size_t start = 0;
    for (auto nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', start)) {
        auto piece = text.substr(start, nl - start);
        // A CR already standing before the LF is dropped, since lineEnd brings its own; the line
        // would otherwise end in CR CR LF.
        if (!piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        logStream << piece << lineEnd;
        start = nl + 1;
    }
    logStream << text.substr(start) << lineEnd;
    logStream.flush();
}
} // namespace

void gf_rotateFile(const std::filesystem::path& file)
{
    const std::string text = file.string();
    const auto dot = text.rfind('.');
    if (dot == std::string::npos)
        return;
    const std::filesystem::path name0 = text.substr(0, dot) + "0" + text.substr(dot);
    const std::filesystem::path name00 = text.substr(0, dot) + "00" + text.substr(dot);
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    // The older copy moves on first: for Log.txt, copying it over Log0.txt before this step would
    // lose what Log0.txt held.
    if (std::filesystem::exists(name0))
        std::filesystem::copy_file(name0, name00, overwrite);
    if (std::filesystem::exists(file))
        std::filesystem::copy_file(file, name0, overwrite);
}

void gf_openLog()
{
    gf_rotateFile(logFileName);
    {
        std::lock_guard lock(logMutex);
        logStream.open(logFileName, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!logStream.is_open()) {
            logStream.clear();
            throw SysErrorException(40, "Failed to write file " + logFileName.string());
        }
    }
    // Runs after the block above has released logMutex, because gf_log takes it again and
    // std::mutex is not recursive.
    gf_log(fmt::format("{} (utc) {} version {} for {}", gf_timeText(gf_systemNow()), "APVA",
                       programVersion.toText(), "MSFS 2020/2024"));
}

void gf_closeLog()
{
    std::lock_guard lock(logMutex);
    if (logStream.is_open())
        logStream.close();
}

bool gf_logIsOpen()
{
    std::lock_guard lock(logMutex);
    return logStream.is_open();
}

void gf_log(std::string_view text) { writeLine({}, text); }
void gf_logLine(const std::string& text) { writeLine({}, text); }
void gf_logWarning(std::string_view text) { writeLine(warningPrefix, text); }
void gf_logIndented(std::string_view text) { writeLine(indentPrefix, text); }

std::string gf_bannerLine(long long width, long long extra, bool leadingNewline, bool trailingNewline,
                          const std::string& text)
{
    std::string result = leadingNewline ? "\n" : "";
    long long n = width + extra;
    if (n % 2 != 0)
        ++n;
    const long long length = static_cast<long long>(text.size());
    if (text.empty()) {
        result.append(static_cast<std::size_t>(std::max(0LL, n)), '*');
    } else if (length + 2 < n) {
        // The text comes on top of n: with width 70 and "parameters", half is 34 and the line has
        // 34 + 1 + 10 + 1 + 34 = 80 characters.
        const auto half = static_cast<std::size_t>(n / 2 - 1);
        result.append(half, '*');
        result += ' ';
        result += text;
        result += ' ';
        result.append(half, '*');
    } else {
        result = text;
    }
    if (trailingNewline)
        result += '\n';
    return result;
}

} // namespace apv
