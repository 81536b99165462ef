#pragma once
// Helpers over the files directly in one folder (never recursive).
#include <filesystem>
#include <vector>

namespace apv {

// The regular files directly in folder; 0 when it does not exist. Errors of
// listing it throw std::filesystem::filesystem_error; an entry that vanishes
// while counting is skipped.
int gf_fileCount(const std::filesystem::path& folder);

// Removes every entry directly in folder (an empty sub-folder too). Any
// failure becomes UserErrorException 5 with the failure's text.
void gf_removeFolderFiles(const std::filesystem::path& folder);

// The stand files of myThirdpartyFolder: regular files named by a four-letter
// code with the extension .xml in any case.
std::vector<std::filesystem::path> gf_listXmlFiles();

} // namespace apv
