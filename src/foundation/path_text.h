#pragma once
// Paths and their texts are UTF-8 both ways, whatever the platform's narrow
// code page: a name keeps every character on its way in and out.
#include <filesystem>
#include <string>
#include <string_view>

namespace apv {

inline std::filesystem::path gf_utf8Path(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string gf_pathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace apv
