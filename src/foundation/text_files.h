#pragma once
// Plain text files. Lines are kept without their line end: reading ends a line
// at LF and drops a CR right before it; writing ends lines with CR LF.
// Nothing here throws for a missing or unreadable file.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace apv {

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    virtual ~InputFile();

    // True when open; a failed open leaves the stream usable for another try.
    bool open(const std::filesystem::path& file);
    // Appends every line until reading fails, then clears the error state.
    void readAllLines(std::vector<std::string>& lines);
    void close();
    std::ifstream& stream() { return stream_; }

private:
    std::ifstream stream_;
};

struct TextFile {
    std::filesystem::path path;
    std::vector<std::string> lines;

    // Appends the file's lines; expectedLines only reserves room. Null when
    // the file cannot be opened or holds no line.
    std::vector<std::string>* readLines(int expectedLines);
};

// A text file opened for writing. It is written beside its target and takes
// the target's place when closed, so a half-written file never replaces a
// whole one.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Closes as close() does and swallows any failure of doing so.
    virtual ~OutputFile();

    // Opens for writing, the content starting empty; true when open.
    bool open(const std::filesystem::path& file);
    bool isOpen() const { return stream_.is_open(); }
    // Writes text and the line end.
    void writeLine(std::string_view text);
    void write(std::string_view text);
    // Flushes and puts the file in place. False, with a log line, when the
    // content could not be written; the earlier file then stays as it was.
    bool close();
    std::ofstream& stream() { return stream_; }

private:
    std::ofstream stream_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

// False when the file cannot be opened or the written content could not take
// its place (a folder in the way, a full disk); the earlier file then stays.
bool gf_writeTextFile(const std::string& text, const std::filesystem::path& file, bool endLine);
bool gf_writeLineVector(const std::vector<std::string>& lines, const std::filesystem::path& file);

} // namespace apv
