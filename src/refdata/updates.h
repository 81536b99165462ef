#pragma once
// The program update check, the data package of the 2024 edition, and the
// zips of the reference data base and of the registration codes.
#include <filesystem>
#include <string>

namespace apv {

inline constexpr const char* mySimaddonZipName = "my_simaddon2024.zip";
inline constexpr const char* dbaseZipName = "dbase.zip";
inline constexpr const char* regcodesZipName = "AIG-regcodes.zip";

// "setup_APVA_d_v10.9.0.zip"
std::string gf_installerZipName(const std::string& versionText);

// Throws UserErrorException 99 when a checked installer of a newer version is
// unpacked and ready; otherwise the start-up goes on with a message at most.
void gf_checkProgramUpdate();

bool gf_mySimaddonMissing();
// True when a new package replaced the files of the my_simaddon folder. The
// folder is touched only after the downloaded zip opened and passed its check.
bool gf_updateMySimaddon();

// Fetch dbase.zip or AIG-regcodes.zip and write the text of its file entry to target.
bool gf_downloadDbase(const std::filesystem::path& target);
bool gf_downloadRegcodes(const std::filesystem::path& target);

} // namespace apv
