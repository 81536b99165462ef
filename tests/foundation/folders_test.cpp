/*
 * Checks counting, emptying and listing of folders against real files in a temporary working
 * folder. The functions treat a missing folder differently: counting gives 0, emptying does
 * nothing, and listing the XML files throws. Faults reach the caller either as the standard
 * filesystem_error or, when a folder to be emptied cannot be listed, as a UserErrorException with
 * code 5.
 */
#include "foundation/folders.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace apv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;
using testing::HasSubstr;

// Files count whatever their extension, but neither the subfolder nor the file in it does, so the
// result is 2.
TEST(FileCount, CountsRegularFilesDirectlyInTheFolder)
{
    TempDir dir;
    fs::create_directories("TBLO/sub");
    writeFile("TBLO/a.xml", "a");
    writeFile("TBLO/b.txt", "b");
    writeFile("TBLO/sub/c.xml", "c");
    EXPECT_EQ(gf_fileCount("TBLO"), 2);
    EXPECT_EQ(gf_fileCount("missing"), 0);
}

// A path that exists but is no folder is a fault, unlike a missing one, and the exception names
// the path concerned.
TEST(FileCount, ListingErrorsThrowWithTheOperationName)
{
    TempDir dir;
    writeFile("plain.txt", "x");
    try {
        gf_fileCount("plain.txt");
        FAIL() << "no exception";
    } catch (const fs::filesystem_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("directory_iterator::directory_iterator"));
        EXPECT_EQ(e.path1(), "plain.txt");
    }
}

TEST(RemoveFolderFiles, EmptiesTheFolderAndKeepsIt)
{
    TempDir dir;
    fs::create_directories("my_simaddon/empty_sub");
    writeFile("my_simaddon/EDDF.xml", "a");
    writeFile("my_simaddon/EDDM.txt", "b");
    gf_removeFolderFiles("my_simaddon");
    EXPECT_TRUE(fs::is_directory("my_simaddon"));
    EXPECT_TRUE(fs::is_empty("my_simaddon"));
    // A missing folder and one that is already empty are both accepted, so the call can be
    // repeated.
    EXPECT_NO_THROW(gf_removeFolderFiles("missing"));
    EXPECT_NO_THROW(gf_removeFolderFiles("my_simaddon"));
}

// A folder someone put there stays, logged; the files beside it still go,
// and nothing is thrown, so the start-up goes on.
TEST(RemoveFolderFiles, AFolderThatHoldsFilesStaysAndTheFilesAroundItGo)
{
    TempDir dir;
    gf_openLog();
    fs::create_directories("folder/full_sub");
    writeFile("folder/full_sub/x.txt", "x");
    // The order of a directory listing is unspecified, so removal has to go on past the folder
    // that stays, wherever it turns up.
    for (const char* name : {"AAAA.xml", "ZZZZ.xml"})
        writeFile(fs::path("folder") / name, "x");
    EXPECT_NO_THROW(gf_removeFolderFiles("folder"));
    EXPECT_FALSE(fs::exists("folder/AAAA.xml"));
    EXPECT_FALSE(fs::exists("folder/ZZZZ.xml"));
    EXPECT_TRUE(fs::exists("folder/full_sub/x.txt"));
    gf_closeLog();
    EXPECT_THAT(readFile("Log.txt"), HasSubstr(gf_pathText(fs::path("folder") / "full_sub") + " could not be removed\r\n"));
}

TEST(RemoveFolderFiles, AFolderThatCannotBeListedIsUserError5)
{
    TempDir dir;
    // A name of 300 characters is longer than common file systems allow, so the lookup fails with
    // an error other than "not found".
    const fs::path tooLong(std::string(300, 'x'));
    try {
        gf_removeFolderFiles(tooLong);
        FAIL() << "no exception";
    } catch (const UserErrorException& e) {
        EXPECT_THAT(e.what(), testing::StartsWith("5: "));
    }
}

TEST(ListXmlFiles, TakesFourLetterXmlFilesOnly)
{
    TempDir dir;
    // A folder with a fitting name must not be listed; creating it also creates the parent folder
    // for the files below.
    fs::create_directories(myThirdpartyFolder / "LFPG.xml");
    for (const char* name : {"EDDF.xml", "EGLL.XML", "KJFK.Xml", "EDDFX.xml", "EDD.xml", "EDDM.txt", "EDDS", "LOWW.xml.bak"})
        writeFile(myThirdpartyFolder / name, "x");
    auto files = gf_listXmlFiles();
    std::vector<std::string> names;
    for (const auto& f : files)
        names.push_back(f.filename().string());
    // Sorted first, because the listing gives no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"EDDF.xml", "EGLL.XML", "KJFK.Xml"}));
    EXPECT_EQ(files.front().parent_path(), myThirdpartyFolder);
}

TEST(ListXmlFiles, MissingFolderThrows)
{
    TempDir dir;
    EXPECT_THROW(gf_listXmlFiles(), fs::filesystem_error);
}

} // namespace
} // namespace apv
