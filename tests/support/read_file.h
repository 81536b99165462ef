/*
 * Moves whole files between disk and strings in binary mode, so a test sees the exact bytes, line
 * ends included.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace apv::test {

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The lines of a written text file, without their CR LF.
inline std::vector<std::string> fileLines(const std::filesystem::path& p)
{
    const std::string text = readFile(p);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final CR LF adds no empty line, but one in the middle counts: "a\r\n\r\nb\r\n" gives a, an
    // empty line and b.
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

} // namespace apv::test
