#include "foundation/text_files.h"

#include "foundation/log.h"
#include "foundation/path_text.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>

namespace apv {

namespace {

// Unique among this process's writers and among processes.
std::filesystem::path lf_temporaryBeside(const std::filesystem::path& file)
{
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = file;
    temporary += fmt::format(".{}-{}.tmp", ::getpid(), counter++);
    return temporary;
}

} // namespace

InputFile::~InputFile()
{
    close();
}

bool InputFile::open(const std::filesystem::path& file)
{
    // A folder would open and read as empty here; elsewhere it does not open.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return false;
    stream_.open(file, std::ios::in | std::ios::binary);
    if (!stream_.is_open()) {
        stream_.clear();
        return false;
    }
    return true;
}

void InputFile::readAllLines(std::vector<std::string>& lines)
{
    std::string line;
    while (std::getline(stream_, line)) {
        // Only a CR that stood before the LF belongs to the line end.
        if (!stream_.eof() && !line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
    }
    stream_.clear();
}

void InputFile::close()
{
    if (stream_.is_open())
        stream_.close();
    stream_.clear();
}

std::vector<std::string>* TextFile::readLines(int expectedLines)
{
    InputFile file;
    if (!file.open(path))
        return nullptr;
    if (expectedLines > 0)
        lines.reserve(lines.size() + static_cast<std::size_t>(expectedLines));
    const std::size_t first = lines.size();
    file.readAllLines(lines);
    file.close();
    // Editors save UTF-8 with a byte-order mark too; it is no part of the first line.
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (lines.size() > first && lines[first].starts_with(mark))
        lines[first].erase(0, mark.size());
    return lines.empty() ? nullptr : &lines;
}

OutputFile::~OutputFile()
{
    try {
        close();
    } catch (...) {
    }
}

bool OutputFile::open(const std::filesystem::path& file)
{
    if (stream_.is_open())
        close();
    target_ = file;
    temporary_ = lf_temporaryBeside(file);
    stream_.open(temporary_, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream_.is_open()) {
        stream_.clear();
        return false;
    }
    return true;
}

void OutputFile::writeLine(std::string_view text)
{
    stream_ << text << lineEnd;
}

void OutputFile::write(std::string_view text)
{
    stream_ << text;
}

bool OutputFile::close()
{
    if (!stream_.is_open())
        return true;
    stream_.flush();
    const bool written = stream_.good();
    stream_.close();
    std::error_code ec;
    if (!written || stream_.fail()) {
        stream_.clear();
        std::filesystem::remove(temporary_, ec);
        gf_logWarning(fmt::format("could not write {}", gf_pathText(target_)));
        return false;
    }
    std::filesystem::rename(temporary_, target_, ec);
    if (ec) {
        std::filesystem::remove(temporary_, ec);
        gf_logWarning(fmt::format("could not replace {}", gf_pathText(target_)));
        return false;
    }
    return true;
}

bool gf_writeTextFile(const std::string& text, const std::filesystem::path& file, bool endLine)
{
    OutputFile out;
    if (!out.open(file))
        return false;
    out.write(text);
    if (endLine)
        out.write(lineEnd);
    // The file reaches its place only at the close: a file that did not is no success.
    return out.close();
}

bool gf_writeLineVector(const std::vector<std::string>& lines, const std::filesystem::path& file)
{
    OutputFile out;
    if (!out.open(file))
        return false;
    for (const auto& line : lines)
        out.writeLine(line);
    return out.close();
}

} // namespace apv
