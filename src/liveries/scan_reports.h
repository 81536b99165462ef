#pragma once
// The livery scan's report lists and their files in output/errors and
// output/info. File tasks append from many threads, each list under its own
// mutex; the start-up thread writes the files once the tasks have ended.
#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace apv {

extern std::list<std::string> invalidAirlineLines;
extern std::mutex invalidAirlineLinesMutex;
extern std::list<std::string> invalidModelLines;
extern std::mutex invalidModelLinesMutex;
// Kept in the order the tasks added them.
extern std::vector<std::string> fixLines;
extern std::mutex fixLinesMutex;
extern std::list<std::string> invalidCfgLines;
extern std::mutex invalidCfgLinesMutex;
extern std::list<std::string> incompleteSectionLines;
extern std::mutex incompleteSectionLinesMutex;
extern std::list<std::string> noFltsimSectionLines;
extern std::mutex noFltsimSectionLinesMutex;
// Written by the start-up thread only.
extern std::vector<std::string> conversionLines;
extern std::list<std::string> skippedOnPriorityLines;

void lf_addFixLine(const std::string& line);
void lf_addInvalidCfgLine(const std::string& line);
void lf_addIncompleteSectionLine(const std::string& line);
void lf_addNoFltsimSectionLine(const std::string& line);
// "{:12} in {} " with the code and the file, then the section's header line.
void lf_addInvalidAirlineLine(const std::string& code, const std::filesystem::path& file, const std::string& header);
// "{:16} in {}" with the type and the file.
void lf_addInvalidModelLine(const std::string& type, const std::filesystem::path& file);

// Writes the non-empty lists to their files and the summary to the log. A
// file system failure ends it quietly; what was written stays.
void lf_writeReportFiles();
// Empties every list above.
void lf_clearReportLists();

} // namespace apv
