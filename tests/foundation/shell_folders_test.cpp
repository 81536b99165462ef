/*
 * Checks how the two application data folders are found from environment variables. A table of
 * cases sets the program's own variable, the XDG one and HOME, asks for a folder, and compares
 * both the result and the text handed back. The variables belong to the whole process and are not
 * restored, so each table case sets all three of those it depends on.
 */
#include "foundation/shell_folders.h"

#include "foundation/errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace apv::win32 {
namespace {

// A null pointer means that the variable is not set, while "" means set but empty; the cases need
// both.
struct Env {
    const char* own;
    const char* xdg;
    const char* home;
};

struct FolderCase {
    const char* name;
    int csidl;
    Env env;
    bool found;
    std::u16string folder;
};

void lf_set(const char* name, const char* value)
{
    if (value == nullptr)
        ::unsetenv(name);
    else
        ::setenv(name, value, 1);
}

class SpecialFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(SpecialFolder, FollowsTheEnvironmentInOrder)
{
    const auto& c = GetParam();
    const bool roaming = c.csidl == CSIDL_APPDATA;
    lf_set(roaming ? "APVA_APPDATA" : "APVA_LOCALAPPDATA", c.env.own);
    lf_set(roaming ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME", c.env.xdg);
    lf_set("HOME", c.env.home);
    // A marker to show that a failed lookup leaves the caller's string alone.
    std::u16string folder = u"untouched";
    EXPECT_EQ(gf_getSpecialFolder(c.csidl, folder), c.found);
    EXPECT_EQ(folder, c.found ? c.folder : u"untouched");
}

// The first usable variable wins, in the order own, XDG, HOME. An empty one counts as unset and a
// relative XDG path is skipped. Only HOME gets a subfolder added, and its trailing slash must not
// be doubled: "/home/u/" gives /home/u/.local/share. The names become test names, so they must be
// unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Environments, SpecialFolder,
    testing::Values(
        FolderCase{"appDataOwnWins", CSIDL_APPDATA, {"/own", "/xdg", "/home/u"}, true, u"/own"},
        FolderCase{"appDataXdg", CSIDL_APPDATA, {nullptr, "/xdg", "/home/u"}, true, u"/xdg"},
        FolderCase{"appDataHome", CSIDL_APPDATA, {nullptr, nullptr, "/home/u"}, true, u"/home/u/.config"},
        FolderCase{"appDataEmptyCountsAsUnset", CSIDL_APPDATA, {"", "", "/home/u"}, true, u"/home/u/.config"},
        FolderCase{"appDataRelativeXdgIgnored", CSIDL_APPDATA, {nullptr, "rel", "/home/u"}, true, u"/home/u/.config"},
        FolderCase{"appDataNonAscii", CSIDL_APPDATA, {"/home/J\xC3\xB6rg", nullptr, nullptr}, true, u"/home/J\u00F6rg"},
        FolderCase{"appDataNothing", CSIDL_APPDATA, {nullptr, nullptr, nullptr}, false, u""},
        FolderCase{"localOwnWins", CSIDL_LOCAL_APPDATA, {"/own", "/xdg", "/home/u"}, true, u"/own"},
        FolderCase{"localXdg", CSIDL_LOCAL_APPDATA, {nullptr, "/xdg", "/home/u"}, true, u"/xdg"},
        FolderCase{"localHome", CSIDL_LOCAL_APPDATA, {nullptr, nullptr, "/home/u/"}, true, u"/home/u/.local/share"},
        FolderCase{"unknownId", 0x0005, {"/own", "/xdg", "/home/u"}, false, u""}),
    [](const auto& info) { return info.param.name; });

// A name that is not UTF-8 is a folder that cannot be written down, not a
// missing one: the caller must not take another folder in its place.
TEST(SpecialFolderText, NotUtf8IsAConversionError)
{
    // The single byte F6 is an o with umlaut in Latin-1 but cannot stand alone in UTF-8.
    lf_set("APVA_APPDATA", "/home/J\xF6rg");
    std::u16string folder = u"untouched";
    EXPECT_THROW(gf_getSpecialFolder(CSIDL_APPDATA, folder), Utf8ConversionException);
    EXPECT_EQ(folder, u"untouched");
}

} // namespace
} // namespace apv::win32
