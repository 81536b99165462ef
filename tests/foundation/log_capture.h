#pragma once
// A fresh working folder with an open Log.txt; lines() closes the log and gives
// what was written after the header line.
#include "foundation/log.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace apv::test {

// The lines of a log file after its header line, without their CR LF.
inline std::vector<std::string> logLinesAfterHeader(const std::filesystem::path& logFile)
{
    const std::string text = readFile(logFile);
    std::vector<std::string> result;
    std::size_t start = text.find("\r\n");
    start = start == std::string::npos ? text.size() : start + 2;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        result.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return result;
}

class LogCapture {
public:
    LogCapture() { gf_openLog(); }
    ~LogCapture() { gf_closeLog(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines()
    {
        gf_closeLog();
        return logLinesAfterHeader(dir_ / "Log.txt");
    }

private:
    TempDir dir_;
};

} // namespace apv::test
