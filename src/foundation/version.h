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
    auto operator<=>(const Version&) const = default;
};

// Built from the same text the login sends as the software field.
inline constexpr const char* programVersionText = APVA_VERSION_TEXT;
extern const Version programVersion;

} // namespace apv
