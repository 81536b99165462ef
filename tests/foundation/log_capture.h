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
    std::vector<std::string> lines = fileLines(logFile);
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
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
