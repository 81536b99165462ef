// Loading XML where a folder stands in place of the file.
#include "foundation/xml_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace apv {
namespace {

TEST(XmlFile, AFolderInPlaceOfTheFileIsAnIoErrorWithoutARead)
{
    test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "parameters.xml";
    std::filesystem::create_directories(folder / "inside");
    pugi::xml_document doc;
    // Read as a file, a folder's size comes out as 2^63 bytes: pugixml then
    // reports out of memory, and under a sanitizer the allocation itself fails.
    EXPECT_EQ(gf_loadXmlFile(doc, folder).status, pugi::status_io_error);
}

TEST(XmlFile, AFileAndAMissingFileLoadAsPugixmlLoadsThem)
{
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "a.xml";
    std::ofstream(file) << "<a><b/></a>";
    pugi::xml_document doc;
    ASSERT_EQ(gf_loadXmlFile(doc, file).status, pugi::status_ok);
    EXPECT_TRUE(doc.child("a").child("b"));
    EXPECT_EQ(gf_loadXmlFile(doc, dir.path() / "none.xml").status, pugi::status_file_not_found);
}

} // namespace
} // namespace apv
