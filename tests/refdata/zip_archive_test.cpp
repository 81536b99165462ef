/*
 * Checks the reading of zip archives: which entry names give a usable file stem, and how entries
 * are listed, read into memory and streamed to disk. The archives are made in a work folder,
 * opened, and then addressed by the index of the entry. Size caps, bad indexes and files that are
 * no archives must all be answered with a failure result.
 */
#include "refdata/zip_archive.h"
#include "refdata_fixture.h"

#include <gtest/gtest.h>

namespace apv {
namespace {

TEST(ZipStems, OnlyAPlainFileNameIsTaken)
{
    // Folders are cut off at either kind of slash and the extension at the last dot. Two dots in a
    // row refuse the name wherever they stand, even inside "A..B.xml", and so does a colon; an
    // empty stem means refused.
    struct Case {
        const char* name;
        const char* stem;
    } cases[] = {
        {"EGLL.xml", "EGLL"},   {"sub/EGLL.xml", "EGLL"},   {"a\\b\\EDDF.xml", "EDDF"}, {"KJFK", "KJFK"},
        {"two.dots.xml", "two.dots"}, {"../EGLL.xml", ""}, {"sub/../../EGLL.xml", ""}, {"..\\EGLL.xml", ""},
        {"A..B.xml", ""},       {"C:EGLL.xml", ""},         {"sub/", ""},               {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gf_safeEntryStem(c.name), c.stem) << c.name;
}

class Zips : public test::WorkFolder {};

TEST_F(Zips, ListsReadsAndStreamsEntries)
{
    std::string big;
    for (int i = 0; i < 1300000; ++i) // more than two chunks
        big += static_cast<char>('a' + i % 26);
    test::makeZip(dir / "a.zip", {{"folder/", ""}, {"folder/small.txt", "small"}, {"big.bin", big}});
    auto archive = gf_openZip(dir / "a.zip");
    ASSERT_TRUE(archive.has_value());
    ASSERT_EQ(archive->entries.size(), 3u);
    EXPECT_TRUE(archive->entries[0].isFolder());
    EXPECT_EQ(archive->entries[1].name, "folder/small.txt");
    EXPECT_EQ(archive->entries[2].size, big.size());

    std::string text;
    EXPECT_TRUE(gf_readZipEntry(*archive, 1, text));
    EXPECT_EQ(text, "small");
    EXPECT_EQ(gf_unzipEntryToFile(*archive, 2, dir / "big.out"), 0);
    EXPECT_EQ(test::readFile(dir / "big.out"), big);
    // An index past the three entries is answered with false.
    EXPECT_FALSE(gf_readZipEntry(*archive, 7, text));
}

TEST_F(Zips, EntriesAboveTheCapAreRefused)
{
    test::makeZip(dir / "a.zip", {{"big.bin", std::string(4096, 'x')}});
    auto archive = gf_openZip(dir / "a.zip");
    ASSERT_TRUE(archive.has_value());
    std::string text;
    // The cap is inclusive: an entry of 4096 bytes fails at 4095 and passes at 4096.
    EXPECT_FALSE(gf_readZipEntry(*archive, 0, text, 4095));
    EXPECT_NE(gf_unzipEntryToFile(*archive, 0, dir / "out", 4095), 0);
    EXPECT_TRUE(gf_readZipEntry(*archive, 0, text, 4096));
}

TEST_F(Zips, WhatIsNotAZipDoesNotOpen)
{
    // The text starts with the signature of a zip entry, so a look at the first bytes alone would
    // take it for an archive.
    test::writeFile(dir / "bad.zip", "PK\x03\x04 nonsense");
    EXPECT_FALSE(gf_openZip(dir / "bad.zip").has_value());
    EXPECT_FALSE(gf_openZip(dir / "missing.zip").has_value());
}

} // namespace
} // namespace apv
