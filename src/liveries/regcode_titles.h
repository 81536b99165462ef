#pragma once
// Registration codes tied to installed titles, from three sources applied in
// this order, a later one replacing an earlier one for the same code: the
// liveries' own atc_id, the AIG file, the files of input/my_regcodes. Built
// with the indexes; then only read.
#include "liveries/livery_catalogue.h"
#include "liveries/regcode_files.h"

#include <filesystem>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace apv {

// registration code -> installed title
extern std::unordered_map<std::string, TitleView> regcodeTitles;
// Installed titles of special entries, in the order applied (a title may be there twice).
extern std::vector<TitleView> specialTitles;
// What the two file sources changed: the lines of output/info/OfflineRegcodes.txt.
extern std::vector<std::string> offlineRegcodeLines;
// output/info/OfflineRegcodes.txt
const std::filesystem::path& gf_offlineRegcodesReportFile();

// The liveries' own registrations (the first livery of a registration keeps
// it); clashes go to output/errors/InlineRegcodes.txt.
void lf_inlineRegcodes();
// The AIG file (downloaded) and input/my_regcodes, then OfflineRegcodes.txt.
void lf_processRegcodeFiles();
void lf_processAigRegcodesFile(const std::filesystem::path& path);
void lf_processMyRegcodesFolder();
// Each entry whose title is installed: its codes, and its title when special.
void lf_applyRegcodeEntries(const std::list<RegcodeEntry>& entries);

} // namespace apv
