#pragma once
// The version record of the program and of its data packages.
#include <compare>
#include <string>

namespace apv {

struct Version {
    int major = 0;
    int minor = 0;
    int patch = 0;

    std::string toText() const;
    // Fetches, checks against digest (SHA-256, lower-case hex) and unpacks the
    // installer of this version from the download server; true when it is
    // ready to run. Lives with the downloads (refdata/updates.cpp).
    bool downloadInstaller(const std::string& digest) const;
    auto operator<=>(const Version&) const = default;
};

// Built from the same text the login sends as the software field.
inline constexpr const char* programVersionText = APVA_VERSION_TEXT;
extern const Version programVersion;

} // namespace apv
