// The test of a publisher's name as one plain folder name.
#include "parking/folder_name.h"

#include <algorithm>
#include <array>

namespace apv {

namespace {

constexpr std::string_view reservedCharacters = "<>:\"/\\|?*";

// Changes ASCII letters only, independent of the locale; bytes of UTF-8 sequences pass unchanged.
char lf_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The second text must already be in capitals. Sizes are compared first because std::equal reads
// as many characters from it as the first one has.
bool lf_equalsUpper(std::string_view text, std::string_view upper)
{
    return text.size() == upper.size() &&
           std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) { return lf_upper(a) == b; });
}

bool lf_isDeviceName(std::string_view name)
{
    // Windows takes a device name also with an extension and trailing blanks.
    std::string_view stem = name.substr(0, name.find('.'));
    // "nul .txt" is cut to "nul " at the dot and to "nul" here, and so is found.
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> plain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::any_of(plain.begin(), plain.end(), [&](std::string_view d) { return lf_equalsUpper(stem, d); }))
        return true;
    // "COM1" and "lpt9" match, "COM10" is too long.
    if (stem.size() == 4 && stem[3] >= '0' && stem[3] <= '9')
        return lf_equalsUpper(stem.substr(0, 3), "COM") || lf_equalsUpper(stem.substr(0, 3), "LPT");
    return false;
}

} // namespace

bool gf_isPlainFolderName(std::string_view name)
{
    if (name.empty() || name.back() == '.' || name.back() == ' ')
        return false;
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
    // and count as control characters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || reservedCharacters.find(c) != std::string_view::npos)
            return false;
    return !lf_isDeviceName(name);
}

std::string gf_folderNameOf(std::string_view name)
{
    if (gf_isPlainFolderName(name))
        return std::string(name);
    std::string folder;
    folder.reserve(name.size() + 1);
    for (const char c : name)
        folder += static_cast<unsigned char>(c) < 0x20 || reservedCharacters.find(c) != std::string_view::npos ? '_' : c;
    // Trimmed before the device test, since the cut can lay bare a device name: "CON. " becomes
    // "CON", then "CON_". "..." becomes empty, then "_".
    while (!folder.empty() && (folder.back() == '.' || folder.back() == ' '))
        folder.pop_back();
    if (folder.empty() || lf_isDeviceName(folder))
        folder += '_';
    return folder;
}

} // namespace apv
