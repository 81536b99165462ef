#pragma once
// The log file Log.txt in the working folder: opened once at start, written
// whole line by line from any thread, closed as the program's last step.
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace apv {

extern std::ofstream logStream;
// Always the innermost lock: nothing else is taken while it is held.
extern std::mutex logMutex;

inline constexpr std::string_view warningPrefix = "===> ";
inline constexpr std::string_view indentPrefix = "          ";
// Written lines end with CR LF, as on the platform the files travel to.
inline constexpr std::string_view lineEnd = "\r\n";

// Rotates Log.txt, truncates it and writes the header line.
// Throws SysErrorException 40 when the file cannot be opened.
void gf_openLog();
void gf_closeLog();
bool gf_logIsOpen();

// Keeps the two previous versions of file as <stem>0.<ext> and <stem>00.<ext>.
void gf_rotateFile(const std::filesystem::path& file);

void gf_log(std::string_view text);
void gf_logLine(const std::string& text);
void gf_logWarning(std::string_view text);
void gf_logIndented(std::string_view text);

std::string gf_bannerLine(long long width, long long extra, bool leadingNewline, bool trailingNewline,
                          const std::string& text);

} // namespace apv
