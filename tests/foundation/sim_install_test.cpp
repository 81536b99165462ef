/*
 * Checks how the simulator's packages folder is found and how paths below it are built. Each test
 * works in a temporary user profile: it selects an edition, lays out folders and a UserCfg.opt,
 * calls the search, and then reads Log.txt to see which places were tried. The edition is held in
 * a shared setting, so it must be selected before the call. Reading the log closes it, so a test
 * that goes through several cases has to restart it for each one.
 */
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/sim_install.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace apv;
namespace fs = std::filesystem;

namespace {

enum class Edition { msfs2020, msfs2024 };

// A user profile of its own: %APPDATA% and %LOCALAPPDATA% below a temporary
// folder, which is also the working folder holding Log.txt.
class SimInstall : public ::testing::Test {
    test::KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
protected:
    void SetUp() override
    {
        appData = dir / "Roaming";
        localAppData = dir / "Local";
        fs::create_directories(appData);
        fs::create_directories(localAppData);
        // The variables must point into the temporary profile before a search runs, or it would
        // look in the profile of whoever runs the tests.
        setenv("APVA_APPDATA", appData.c_str(), 1);
        setenv("APVA_LOCALAPPDATA", localAppData.c_str(), 1);
        gf_openLog();
    }
    void TearDown() override { gf_closeLog(); }

    // A single bool holds the choice: true is the 2020 edition, false the 2024 one.
    void select(Edition edition) { msfs2020Par.value = edition == Edition::msfs2020; }

    // A packages root with Community and the given official folder.
    fs::path makeRoot(const fs::path& root, const char* official)
    {
        fs::create_directories(root / "Community");
        fs::create_directories(root / official);
        return root;
    }

    void writeUserCfg(const fs::path& file, const std::string& content)
    {
        fs::create_directories(file.parent_path());
        test::writeFile(file, content);
    }

    void restartLog()
    {
        // The log may already be closed here, since log() closes it and the next case starts with
        // a restart. TearDown closes it again as well, so gf_closeLog has to bear a repeated call.
        gf_closeLog();
        gf_openLog();
    }

    std::string log()
    {
        // Closed first so that the file is complete when it is read. Lines logged after this need
        // restartLog(). The name is relative, so the text comes from the current working folder.
        gf_closeLog();
        return test::readFile("Log.txt");
    }

    test::TempDir dir;
    fs::path appData;
    fs::path localAppData;
};

std::string withBackslashes(std::string text)
{
    for (auto& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

} // namespace

// Where each kind of install keeps UserCfg.opt, for both editions.
TEST_F(SimInstall, FindsTheRootThatEachInstallsUserCfgNames)
{
    struct Case {
        Edition edition;
        const char* kind;
        fs::path cfg; // below the profile folder
        int missesBefore;
    };
    // The last number says how many places are tried in vain before the one that holds the file.
    // They are tried in the order Store, Steam1, Steam2, Boxed, so a file in the Steam2 place
    // comes after two misses.
    const Case cases[] = {
        {Edition::msfs2020, "Store",
         "Local/Packages/Microsoft.FlightSimulator_8wekyb3d8bbwe/LocalCache/UserCfg.opt", 0},
        {Edition::msfs2024, "Store", "Local/Packages/Microsoft.Limitless_8wekyb3d8bbwe/LocalCache/UserCfg.opt", 0},
        {Edition::msfs2020, "Steam1", "Roaming/Microsoft Flight Simulator/UserCfg.opt", 1},
        {Edition::msfs2024, "Steam1", "Roaming/Microsoft Flight Simulator 2024/UserCfg.opt", 1},
        {Edition::msfs2020, "Steam2",
         "Local/Packages/Microsoft.FlightDashboard_8wekyb3d8bbwe/LocalCache/UserCfg.opt", 2},
        {Edition::msfs2024, "Boxed", "Local/MSFSPackages/UserCfg.opt", 3},
    };
    // Must keep the order of the search, because the index is compared with the number of misses.
    const char* missNames[] = {"Store", "Steam1", "Steam2", "Boxed"};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.edition == Edition::msfs2020 ? " 2020" : " 2024"));
        // A new profile for each case. In a shared one the Store file of an earlier case would be
        // found first and hide the later places.
        test::TempDir profile;
        setenv("APVA_APPDATA", (profile / "Roaming").c_str(), 1);
        setenv("APVA_LOCALAPPDATA", (profile / "Local").c_str(), 1);
        select(c.edition);
        const fs::path root = makeRoot(profile / "MSFS/Packages", c.edition == Edition::msfs2020 ? "Official"
                                                                                                 : "Official2024");
        writeUserCfg(profile / c.cfg, "Version 1\r\nInstalledPackagesPath \"" + root.string() + "\"\r\n");
        // Comes after the new profile is in place, so that the log read below belongs to this
        // case.
        restartLog();

        EXPECT_EQ(gf_findPackagesRoot(), root);

        const std::string text = log();
        EXPECT_NE(text.find("UserCfg.opt: InstalledPackagesPath=" + root.string() + "\r\n"), std::string::npos)
            << text;
        for (int i = 0; i < 4; ++i) {
            const bool missed = text.find(std::string("MSFS detection, no ") + missNames[i] + ":") !=
                                std::string::npos;
            // For Steam1, with one miss, only Store may be reported. Places after the hit must not
            // appear, which shows that the search stops there.
            EXPECT_EQ(missed, i < c.missesBefore) << missNames[i];
        }
    }
}

TEST_F(SimInstall, RootNeedsCommunityAndTheOfficialFolderOfTheSelectedEdition)
{
    struct Case {
        const char* official; // made beside Community; null: none
        bool withCommunity;
        Edition edition;
        bool isRoot;
    };
    // A root needs both folders, and the official one must be that of the selected edition:
    // Official alone does not serve 2024, nor Official2024 alone 2020.
    const Case cases[] = {
        {"Official", true, Edition::msfs2020, true},   {"Official", true, Edition::msfs2024, false},
        {"Official2024", true, Edition::msfs2024, true}, {"Official2024", true, Edition::msfs2020, false},
        {"Official", false, Edition::msfs2020, false},  {nullptr, true, Edition::msfs2020, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // Each case gets its own folder, so nothing made for an earlier one can complete a root.
        // The number in the trace is the one in the folder name.
        const fs::path root = dir / ("root" + std::to_string(n++));
        fs::create_directories(root);
        if (c.official)
            fs::create_directories(root / c.official);
        if (c.withCommunity)
            fs::create_directories(root / "Community");
        select(c.edition);
        const fs::path cfg = c.edition == Edition::msfs2020
                                 ? localAppData / "Packages/Microsoft.FlightSimulator_8wekyb3d8bbwe/LocalCache/UserCfg.opt"
                                 : localAppData / "Packages/Microsoft.Limitless_8wekyb3d8bbwe/LocalCache/UserCfg.opt";
        writeUserCfg(cfg, "InstalledPackagesPath \"" + root.string() + "\"\n");
        EXPECT_EQ(gf_findPackagesRoot(), c.isRoot ? root : fs::path());
    }
}

TEST_F(SimInstall, SteamPackagesFolderWinsWithoutReadingUserCfg)
{
    select(Edition::msfs2020);
    // Both folders are valid roots, so the result tells which source was used. The log has to
    // confirm that UserCfg.opt was not consulted and that no place was reported as missed.
    const fs::path steam = makeRoot(appData / "Microsoft Flight Simulator/Packages", "Official");
    const fs::path other = makeRoot(dir / "Other", "Official");
    writeUserCfg(appData / "Microsoft Flight Simulator/UserCfg.opt",
                 "InstalledPackagesPath \"" + other.string() + "\"\n");

    EXPECT_EQ(gf_findPackagesRoot(), steam);
    const std::string text = log();
    EXPECT_NE(text.find("Steam packages:" + steam.string() + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("UserCfg.opt:"), std::string::npos) << text;
    EXPECT_EQ(text.find("MSFS detection"), std::string::npos) << text;
}

TEST_F(SimInstall, SteamPackagesFolderThatIsNoRootFallsBackToUserCfg)
{
    select(Edition::msfs2024);
    // Community without Official2024 is not a root, so the Steam folder exists but must be passed
    // over in favour of the folder that UserCfg.opt names.
    fs::create_directories(appData / "Microsoft Flight Simulator 2024/Packages/Community");
    const fs::path root = makeRoot(dir / "Sim", "Official2024");
    writeUserCfg(appData / "Microsoft Flight Simulator 2024/UserCfg.opt",
                 "InstalledPackagesPath \"" + root.string() + "\"\n");
    EXPECT_EQ(gf_findPackagesRoot(), root);
}

TEST_F(SimInstall, NoInstallLogsEveryMissAndGivesNoRoot)
{
    select(Edition::msfs2020);
    EXPECT_EQ(gf_findPackagesRoot(), fs::path());
    const std::string text = log();
    const std::string expected[] = {
        "MSFS detection, no Store:" +
            (localAppData / "Packages/Microsoft.FlightSimulator_8wekyb3d8bbwe/LocalCache/UserCfg.opt").string(),
        "MSFS detection, no Steam1:" + (appData / "Microsoft Flight Simulator/UserCfg.opt").string(),
        "MSFS detection, no Steam2:" +
            (localAppData / "Packages/Microsoft.FlightDashboard_8wekyb3d8bbwe/LocalCache/UserCfg.opt").string(),
        "MSFS detection, no Boxed:" + (localAppData / "MSFSPackages/UserCfg.opt").string(),
        "No UserCfg.opt found?",
    };
    std::size_t at = 0;
    for (const auto& line : expected) {
        // Each search starts where the previous line was found, so the order of the lines is
        // checked and not just their presence. A line not found ends the test, since there would
        // be no position to go on from.
        at = text.find(line + "\r\n", at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << text;
    }
    EXPECT_EQ(text.find("UserCfg.opt: InstalledPackagesPath"), std::string::npos);
}

// Only the first line that names the key counts, whatever it names.
TEST_F(SimInstall, UserCfgLinesThatGiveNoRoot)
{
    select(Edition::msfs2020);
    const fs::path root = makeRoot(dir / "Sim", "Official");
    // A valid line placed after the bad one in the first two cases. If the search read on past the
    // first match, it would return this root and the case would fail.
    const std::string good = "InstalledPackagesPath \"" + root.string() + "\"\r\n";
    // Without quotes the key itself becomes part of the folder name, so no such folder exists even
    // though the path in it is real. The key is matched with its case, so the lower-case line
    // counts as no line at all.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"missing folder, later line ignored", "InstalledPackagesPath \"" + (dir / "Gone").string() + "\"\r\n" + good},
        {"one quote only", "InstalledPackagesPath \"" + root.string() + "\r\n" + good},
        {"no quotes: the whole line is the folder", "InstalledPackagesPath " + root.string() + "\r\n"},
        {"no such line", "Graphics {\r\nVersion 1.1\r\n}\r\n"},
        {"empty file", ""},
        {"key in other case", "installedpackagespath \"" + root.string() + "\"\r\n"},
    };
    const fs::path cfg = localAppData / "Packages/Microsoft.FlightSimulator_8wekyb3d8bbwe/LocalCache/UserCfg.opt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeUserCfg(cfg, c.content);
        restartLog();
        EXPECT_EQ(gf_findPackagesRoot(), fs::path());
        const std::string text = log();
        EXPECT_NE(text.find("UserCfg.opt: InstalledPackagesPath=???\r\n"), std::string::npos) << text;
    }
}

// A folder the file system cannot even test (a name longer than it allows) is
// no root: an empty path and its log lines, never a thrown error.
TEST_F(SimInstall, UserCfgFolderTooLongForTheFileSystem)
{
    select(Edition::msfs2020);
    const fs::path cfg = localAppData / "Packages/Microsoft.FlightSimulator_8wekyb3d8bbwe/LocalCache/UserCfg.opt";
    std::string deep = dir.path().string();
    // Adds 40 names of 201 characters with their slash, 8040 in all. Each name is within the usual
    // Linux limit of 255, but the whole is beyond the 4096 allowed for a path. The other case
    // breaks the limit for a single name, with 300 characters.
    for (int i = 0; i < 40; ++i)
        deep += "/" + std::string(200, 'p');
    const struct {
        const char* name;
        std::string folder;
    } cases[] = {
        {"one name too long", (dir / std::string(300, 'x')).string()},
        {"whole path too long", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeUserCfg(cfg, "InstalledPackagesPath \"" + c.folder + "\"\r\n");
        restartLog();
        fs::path found;
        // The result is declared outside because the assignment happens within the macro. A throw
        // ends the test here, as there would be no result to check.
        ASSERT_NO_THROW(found = gf_findPackagesRoot());
        EXPECT_EQ(found, fs::path());
        const std::string text = log();
        EXPECT_NE(text.find("InstalledPackagesPath not usable: "), std::string::npos) << text;
        EXPECT_NE(text.find("UserCfg.opt: InstalledPackagesPath=???\r\n"), std::string::npos) << text;
    }
}

// UserCfg.opt comes from Windows: its folder may be written with either separator.
TEST_F(SimInstall, UserCfgFolderWithEitherSeparator)
{
    select(Edition::msfs2020);
    const fs::path root = makeRoot(dir / "Sim/Packages", "Official");
    // The root as it is, with backslashes, and with a backslash at the end as well.
    const std::string texts[] = {root.string(), withBackslashes(root.string()), withBackslashes(root.string()) + "\\"};
    const fs::path cfg = localAppData / "Packages/Microsoft.FlightSimulator_8wekyb3d8bbwe/LocalCache/UserCfg.opt";
    for (const auto& folder : texts) {
        SCOPED_TRACE(folder);
        writeUserCfg(cfg, "InstalledPackagesPath \"" + folder + "\"\r\n");
        const fs::path found = gf_findPackagesRoot();
        // Has to stop the test when nothing was found, because fs::equivalent throws for a path
        // that does not exist.
        ASSERT_FALSE(found.empty());
        // Asks whether both name the same folder on disk. Comparing the paths would fail on a mere
        // trailing separator.
        EXPECT_TRUE(fs::equivalent(found, root));
    }
}

TEST_F(SimInstall, InstallSubPathFollowsTheSelectedEdition)
{
    // These folders need not exist: the path is only put together, not looked up. Each edition has
    // its own setting, and the selection at the time of the call decides which is used.
    msfsInstallPathPar.assign("/sim/2020/Packages");
    msfs2024InstallPathPar.assign("E:\\Sim\\Packages");
    select(Edition::msfs2020);
    EXPECT_EQ(gf_installSubPath("Community"), fs::path("/sim/2020/Packages/Community"));
    select(Edition::msfs2024);
    EXPECT_EQ(gf_installSubPath("Community"), fs::path("E:/Sim/Packages/Community"));
    // Comparing paths goes by their parts and would overlook a doubled slash, so the text is
    // checked as well. On Linux a backslash is an ordinary character in a name, which is why it
    // has to be turned into a slash.
    EXPECT_EQ(gf_installSubPath("Community").string(), "E:/Sim/Packages/Community");
}
