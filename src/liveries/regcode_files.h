#pragma once
// What the scan uses of the registration-code files: the titles never to take
// and two small list helpers. The files themselves are read by a later stage;
// until then no title is refused.
#include <filesystem>
#include <list>
#include <set>
#include <string>

namespace apv {

// Filled before the scan's tasks start, only read by them, emptied at the end of the scan.
extern std::set<std::string> dontUseTitles;

// Fills dontUseTitles from the registration-code files.
void lf_readDontUseTitles();

// The pieces between commas, each trimmed; an empty text gives none, a final
// comma no empty last piece, two commas in a row an empty piece.
std::list<std::string> gf_splitAtComma(const std::string& text);
// Each line and a line end, replacing the file; false when it cannot be opened.
bool gf_writeLines(const std::list<std::string>& lines, const std::filesystem::path& file);

} // namespace apv
