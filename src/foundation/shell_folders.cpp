/*
 * Picks up to three environment variable names for a folder id, takes the first usable value and
 * converts it to UTF-16 as the last step. On a false return folder keeps its old content, because
 * it is assigned only after a value was found.
 */
#include "foundation/shell_folders.h"

#include "foundation/utf16.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace apv::win32 {

namespace {

std::optional<std::string> lf_env(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> lf_xdgFolder(const char* name)
{
    auto value = lf_env(name);
    // front() needs a non-empty string; lf_env ensures that by turning an empty value into
    // nullopt.
    if (value && value->front() != '/')
        return std::nullopt;
    return value;
}

std::optional<std::string> lf_folderText(int csidl)
{
    const char* ownName = nullptr;
    const char* xdgName = nullptr;
    const char* homeSub = nullptr;
    switch (csidl) {
    case CSIDL_APPDATA:
        ownName = "APVA_APPDATA";
        xdgName = "XDG_CONFIG_HOME";
        homeSub = ".config";
        break;
    case CSIDL_LOCAL_APPDATA:
        ownName = "APVA_LOCALAPPDATA";
        xdgName = "XDG_DATA_HOME";
        homeSub = ".local/share";
        break;
    default:
        return std::nullopt;
    }
    if (auto own = lf_env(ownName))
        return own;
    if (auto xdg = lf_xdgFolder(xdgName))
        return xdg;
    // HOME=/home/u gives /home/u/.config for CSIDL_APPDATA.
    if (auto home = lf_env("HOME"))
        return (std::filesystem::path(*home) / homeSub).string();
    return std::nullopt;
}

} // namespace

bool gf_getSpecialFolder(int csidl, std::u16string& folder)
{
    const auto text = lf_folderText(csidl);
    if (!text)
        return false;
    folder = utf8ToUtf16(*text);
    return true;
}

} // namespace apv::win32
