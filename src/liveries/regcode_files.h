#pragma once
// The registration-code files: input/my_regcodes/*.TXT and the downloaded
// input/AIG-regcodes.xml. Each entry ties registrations to a livery title;
// an entry without registrations names a title the scan must not take.
// Everything here runs on the start-up thread.
#include <filesystem>
#include <list>
#include <set>
#include <string>

namespace apv {

struct RegcodeEntry {
    std::string title;
    std::list<std::string> regs; // sorted, without repeats; empty: a don't-use title
    bool special = false;        // given only to the aircraft whose registration names it
};

// Filled before the scan's tasks start, only read by them, emptied at the end of the scan.
extern std::set<std::string> dontUseTitles;

// What one file's lines are read into.
struct RegcodeReading {
    const std::filesystem::path& file; // named in the warnings
    std::list<RegcodeEntry>& entries;
    bool& result; // cleared by a faulty line
};

// Appends the entries of every .TXT file directly in the folder; false when a
// line was faulty or the folder could not be read.
bool gf_readRegcodeFolder(const std::filesystem::path& folder, std::list<RegcodeEntry>& entries);
// "title", "title;regs" or "title;regs;#"; regs a comma list of 1 to 12 characters each.
void lf_parseRegcodeLine(RegcodeReading& context, const std::string& line);
// Appends the entries of the AIG file, its codes descrambled; false when it
// cannot be loaded. Keeps the file as AIG-regcodes0.xml (and the one before
// as AIG-regcodes00.xml).
bool gf_readAigRegcodesXml(const std::filesystem::path& file, std::list<RegcodeEntry>& entries);

// Before a scan: the titles without registrations of both sources.
void lf_readDontUseTitles();
void lf_readAigDontUseTitles(const std::filesystem::path& path);
void lf_readMyDontUseTitles();

// The pieces between commas, each trimmed; an empty text gives none, a final
// comma no empty last piece, two commas in a row an empty piece.
std::list<std::string> gf_splitAtComma(const std::string& text);
// Each line and a line end, replacing the file; false when it cannot be opened.
bool gf_writeLines(const std::list<std::string>& lines, const std::filesystem::path& file);

} // namespace apv
