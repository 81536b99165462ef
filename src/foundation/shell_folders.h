#pragma once
// The operating system's special folders, in its wide text.
//   %APPDATA%      = $APVA_APPDATA, else $XDG_CONFIG_HOME, else $HOME/.config
//   %LOCALAPPDATA% = $APVA_LOCALAPPDATA, else $XDG_DATA_HOME, else $HOME/.local/share
// Empty variables count as unset; a relative XDG variable is ignored, as the
// XDG rules ask. The environment is read on every call (the current location).
#include <string>

namespace apv::win32 {

inline constexpr int CSIDL_APPDATA = 0x001a;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001c;

// False when the folder cannot be named (unknown id, no home folder).
// Throws Utf8ConversionException when its name is not UTF-8: that is no
// missing folder, and the caller must not take one in its place.
bool gf_getSpecialFolder(int csidl, std::u16string& folder);

} // namespace apv::win32
