#pragma once
// The subscriber's licence file of the live-traffic service, "RealTraffic.lic":
// one line of JSON whose "License" member holds the key. The service's own
// application keeps it under %APPDATA%; the user may put one in the working folder.
#include <filesystem>
#include <string>

namespace apv {

// The key for the login. Never logged, never shown.
extern std::string rtLicenseKey;

inline constexpr const char* rtLicensePlaceholder = "fill in your license here";
// The one line the template file holds (no line end after it).
inline constexpr const char* rtLicenseTemplate = R"({"License":"fill in your license here","Name":"not relevant"})";

// %APPDATA%/InsideSystems/RealTraffic.lic
std::filesystem::path gf_rtAppLicensePath();

// The key of one licence file: empty when it cannot be opened, "?" when
// "License" is missing or null. UserErrorException 901 for a first line that is
// not JSON or a "License" that is not a text.
std::string lf_readLicenseFile(const std::filesystem::path& file);

// Chooses the licence file and reads rtLicenseKey (user errors 899, 900, 901).
void gf_findRtLicense();

// Writes the template into the working folder's licence file.
void lf_createRtLicenseFile();

} // namespace apv
