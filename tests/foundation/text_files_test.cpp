/*
 * Reads and writes small files in a temporary folder and compares exact content, line ends
 * included. Each test creates its TempDir first, because the relative names used afterwards have
 * to land in that folder. Listing the folder then shows that neither a finished nor a failed write
 * leaves an extra file behind. The OutputFile tests add that new content stays out of sight until
 * its writer is closed or destroyed.
 */
#include "foundation/text_files.h"

#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace apv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The directory iterator promises no order, so the tests here expect one name at most; a longer
// list would have to be sorted before comparing.
std::vector<std::string> folderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(TextFile, ReadLinesGivesTheLinesOrNull)
{
    TempDir dir;
    writeFile("UserCfg.opt", "Version 1\r\nInstalledPackagesPath \"D:\\MSFS\"\r\n");
    writeFile("empty.txt", "");

    TextFile cfg{"UserCfg.opt", {}};
    const auto* lines = cfg.readLines(32);
    // The result points at the lines held in the object itself, so it is of use only as long as
    // cfg lives.
    ASSERT_EQ(lines, &cfg.lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"Version 1", "InstalledPackagesPath \"D:\\MSFS\""}));

    TextFile empty{"empty.txt", {}};
    // An empty file gives null just like a missing one, so a caller can't tell them apart by the
    // result.
    EXPECT_EQ(empty.readLines(1), nullptr);
    TextFile missing{"missing.txt", {}};
    EXPECT_EQ(missing.readLines(1), nullptr);
}

TEST(InputFile, FailedOpenCanBeRetried)
{
    TempDir dir;
    InputFile in;
    EXPECT_FALSE(in.open("later.txt"));
    writeFile("later.txt", "x\n");
    // Uses the same object again on purpose: the failed open must not leave a state behind that
    // blocks this one.
    ASSERT_TRUE(in.open("later.txt"));
    std::vector<std::string> lines;
    in.readAllLines(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"x"});
}

struct WriteCase {
    const char* name;
    std::string text;
    bool endLine;
    std::string bytes;
};

class WriteTextFile : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteTextFile, WritesExactlyTheTextAndTheLineEnd)
{
    TempDir dir;
    // Longer than any text in the table, so a write that did not drop the old content would leave
    // its tail in the comparison.
    writeFile("f.txt", "an older and longer content\r\n");
    ASSERT_TRUE(gf_writeTextFile(GetParam().text, "f.txt", GetParam().endLine));
    EXPECT_EQ(readFile("f.txt"), GetParam().bytes);
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"f.txt"}) << "no temporary file is left";
}

// The length is given for "binaryKept" because a string built from the bare literal would end at
// the NUL. That row also shows that a lone "\n" is not turned into "\r\n".
INSTANTIATE_TEST_SUITE_P(Texts, WriteTextFile,
                         testing::Values(WriteCase{"oneByte", "x", false, "x"}, WriteCase{"withLineEnd", "x", true, "x\r\n"},
                                         WriteCase{"emptyWithLineEnd", "", true, "\r\n"},
                                         WriteCase{"binaryKept", std::string("a\0\n", 3), false, std::string("a\0\n", 3)}),
                         [](const auto& info) { return info.param.name; });

TEST(WriteFiles, LineVectorEndsEveryLineWithCrLf)
{
    TempDir dir;
    ASSERT_TRUE(gf_writeLineVector({"first", "", "third"}, "report.txt"));
    EXPECT_EQ(readFile("report.txt"), "first\r\n\r\nthird\r\n");
    // An empty vector still replaces the earlier report and leaves a file of zero bytes.
    ASSERT_TRUE(gf_writeLineVector({}, "report.txt"));
    EXPECT_EQ(readFile("report.txt"), "");
}

TEST(WriteFiles, UnopenableFileGivesFalseAndLeavesNothing)
{
    TempDir dir;
    EXPECT_FALSE(gf_writeTextFile("x", "no_such_folder/f.txt", true));
    EXPECT_FALSE(gf_writeLineVector({"x"}, "no_such_folder/f.txt"));
    OutputFile out;
    EXPECT_FALSE(out.open("no_such_folder/f.txt"));
    EXPECT_TRUE(folderNames(dir.path()).empty());
}

TEST(WriteFiles, AFolderInThePlaceOfTheFileGivesFalse)
{
    TempDir dir;
    // The inner folder keeps dbase.xml from being empty, so a plain remove can't clear the way for
    // the new file.
    fs::create_directories("dbase.xml/inside");
    EXPECT_FALSE(gf_writeTextFile("x", "dbase.xml", false));
    EXPECT_FALSE(gf_writeLineVector({"x"}, "dbase.xml"));
    EXPECT_TRUE(fs::is_directory("dbase.xml/inside"));
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"dbase.xml"}) << "no temporary file is left";
}

TEST(OutputFile, ContentReplacesTheFileOnlyWhenClosed)
{
    TempDir dir;
    writeFile("plan.pln", "old\r\n");
    {
        // There is no close() in this block: leaving the scope destroys the writer, and that alone
        // must put the content in place.
        OutputFile out;
        ASSERT_TRUE(out.open("plan.pln"));
        out.writeLine("new");
        out.stream() << 42;
        // Ends the line begun through the stream, which adds no line end itself; together they
        // give "42\r\n".
        out.writeLine("");
        EXPECT_EQ(readFile("plan.pln"), "old\r\n") << "a reader meanwhile sees the whole earlier file";
    }
    EXPECT_EQ(readFile("plan.pln"), "new\r\n42\r\n");
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"plan.pln"});
}

TEST(OutputFile, TwoWritersOfOneFileDoNotMix)
{
    TempDir dir;
    OutputFile a;
    OutputFile b;
    ASSERT_TRUE(a.open("f.txt"));
    // Both writers are open on one name at the same time and write in turn. Each close must bring
    // out that writer's own lines whole, so the later close decides what the file finally holds.
    ASSERT_TRUE(b.open("f.txt"));
    a.writeLine("from a");
    b.writeLine("from b");
    EXPECT_TRUE(a.close());
    EXPECT_EQ(readFile("f.txt"), "from a\r\n");
    EXPECT_TRUE(b.close());
    EXPECT_EQ(readFile("f.txt"), "from b\r\n");
}

} // namespace
} // namespace apv
