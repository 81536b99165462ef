// output/LiveriesScanned.xml: a scan saved and read back, the attributes of
// a livery element, and the errors of a file that cannot serve.
#include "scan_fixture.h"

#include "foundation/errors.h"
#include "liveries/livery_data.h"
#include "liveries/livery_walk.h"
#include "liveries/saved_scan.h"

#include <pugixml.hpp>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

// Works on the global scannedLiveries list: a test fills it and saves it, or writes the XML by
// hand, then reads it back and inspects the list and the log.
class SavedScanTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        // The tests write the saved scan into this folder by hand or through the save function, so
        // it is made beforehand.
        fs::create_directories(outputFolder);
    }
    // The error text of reading the saved scan, "" when it reads.
    static std::string readError()
    {
        // Catches UserErrorException alone; another exception escapes and fails the test instead
        // of passing for an expected error text.
        try {
            gf_readScannedLiveries();
        } catch (const UserErrorException& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(SavedScanTest, ScanSavedAndReadBackGivesTheSameListFieldByField)
{
    installFixture();
    ScanCounters counters;
    for (const char* package : {"aig-aitraffic-oci-beta", "fsltl-traffic-base", "justflight-aircraft-traffic-fleet"})
        lf_searchLiveryFolder(counters, at(package));
    // Texts the XML file must escape, and a cargo livery with a registration.
    scannedLiveries.push_back({"DLH", "A320", "Lufthansa \"Retro\" <1960> & Co", "D-AIZX", 1, true});
    // unique() removes only neighbouring duplicates, so the list must be sorted first. The same
    // order is then compared index by index after reading.
    scannedLiveries.sort();
    scannedLiveries.unique();
    // A copy, because reading back refills scannedLiveries and the originals would be lost.
    const std::vector<LiveryData> scanned(scannedLiveries.begin(), scannedLiveries.end());
    // A lower bound that stops the test if the fixture packages yielded too little, since a nearly
    // empty list would compare equal without proving much.
    ASSERT_GE(scanned.size(), 15u);
    gf_saveScannedLiveries();
    EXPECT_TRUE(logHas(fmt::format("{} liveries in output/LiveriesScanned.xml\r\n", scanned.size())));

    gf_readScannedLiveries();
    const std::vector<LiveryData> read(scannedLiveries.begin(), scannedLiveries.end());
    // ASSERT and not EXPECT: the loop indexes both vectors by the same i and would run past the
    // end of a shorter one.
    ASSERT_EQ(read.size(), scanned.size());
    for (std::size_t i = 0; i < scanned.size(); ++i) {
        SCOPED_TRACE(scanned[i].title);
        EXPECT_EQ(read[i].airline, scanned[i].airline);
        EXPECT_EQ(read[i].type, scanned[i].type);
        EXPECT_EQ(read[i].title, scanned[i].title);
        EXPECT_EQ(read[i].atcId, scanned[i].atcId);
        EXPECT_EQ(read[i].cargo, scanned[i].cargo);
        EXPECT_EQ(read[i].priority, 0) << "priorities are not saved";
    }
    EXPECT_TRUE(logHas(fmt::format("No scan done, {} liveries read from output/LiveriesScanned.xml\r\n", read.size())));
    // The meta block written by the save must satisfy the check made by the read.
    EXPECT_FALSE(logHas("meta data incorrect?"));
}

// Returns the names in document order, so one comparison covers which attributes are present,
// which are absent and how they are ordered.
std::vector<std::string> lf_attributeNames(const pugi::xml_node& node)
{
    std::vector<std::string> names;
    for (const pugi::xml_attribute a : node.attributes())
        names.emplace_back(a.name());
    return names;
}

TEST_F(SavedScanTest, LiveryElementsAndTheirAttributesInOrder)
{
    // The first livery is cargo without a registration, the second the reverse. An empty
    // registration still writes atcid, whereas cargo is written only when true.
    scannedLiveries = {{"FDX", "B77F", "FedEx", "", 3, true}, {"KLM", "B738", "KLM", "PH-BXA", 1, false}};
    gf_saveScannedLiveries();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(liveriesScannedFile.c_str()));
    // The meta and liveries elements stand side by side at the top level, which pugixml accepts.
    // Its default parsing leaves out the XML declaration, so meta is the first child.
    EXPECT_EQ(std::string(doc.first_child().name()), "meta");
    const pugi::xml_node cargo = doc.child("liveries").first_child();
    EXPECT_EQ(lf_attributeNames(cargo), (std::vector<std::string>{"airl", "type", "cargo", "title", "atcid"}));
    EXPECT_STREQ(cargo.attribute("cargo").value(), "true");
    EXPECT_EQ(lf_attributeNames(cargo.next_sibling()), (std::vector<std::string>{"airl", "type", "title", "atcid"}));
}

TEST_F(SavedScanTest, EmptyListWritesNoFile)
{
    gf_saveScannedLiveries();
    EXPECT_FALSE(fs::exists(liveriesScannedFile));
}

TEST_F(SavedScanTest, CargoValuesAndMissingAttributes)
{
    // The airline's first letter carries the expectation: A rows are cargo, B and C rows are not.
    // The loop below relies on this, so a new row needs the matching letter.
    writeFile(liveriesScannedFile, R"(<?xml version="1.0"?>
<liveries>
  <liv airl="A1" cargo="yes"/><liv airl="A2" cargo="True"/><liv airl="A3" cargo="1"/><liv airl="A4" cargo="t"/>
  <liv airl="A5" cargo="Y"/><liv airl="B1" cargo="0"/><liv airl="B2" cargo="no"/><liv airl="B3" cargo="false"/>
  <liv airl="B4" cargo=""/><liv airl="B5"/>
  <other airl="X"/>
  <liv airl="C1" type="A320" title="T" atcid="D-AIZA" extra="x"/>
</liveries>)");
    ASSERT_EQ(readError(), "");
    const std::vector<LiveryData> read(scannedLiveries.begin(), scannedLiveries.end());
    // Five A rows, five B rows and C1; the "other" element is passed over.
    ASSERT_EQ(read.size(), 11u) << "only liv elements";
    for (const LiveryData& l : read)
        EXPECT_EQ(l.cargo, l.airline[0] == 'A') << l.airline;
    EXPECT_EQ(read[0].title, "") << "a missing title reads empty";
    EXPECT_TRUE(read[10] == (LiveryData{"C1", "A320", "T", "D-AIZA", 0, false}));
    EXPECT_TRUE(logHas("===> meta data incorrect?")) << "no meta block: warned, still read";
}

TEST_F(SavedScanTest, FilesThatCannotServeAreUserErrors)
{
    EXPECT_EQ(readError(), "51: File output/LiveriesScanned.xml not found");
    // A file that does not parse gives the same error 51 as a missing one.
    writeFile(liveriesScannedFile, "<meta><info name=\"author\" value=\"APVA\"/></meta><liveries><liv airl=\"DLH\"");
    EXPECT_EQ(readError(), "51: File output/LiveriesScanned.xml not found") << "cut off in an element";
    writeFile(liveriesScannedFile, "<meta><info name=\"author\" value=\"APVA\"/></meta>");
    EXPECT_EQ(readError(), "52: output/LiveriesScanned.xml does not contain a <liveries> section");
    // The section exists but holds no liv element, which is error 533, distinct from error 52 for
    // a missing section.
    writeFile(liveriesScannedFile, "<meta/><liveries><other/></liveries>");
    EXPECT_EQ(readError(), "533: output/LiveriesScanned.xml does not contain liveries");
    EXPECT_TRUE(scannedLiveries.empty());
}

} // namespace
} // namespace apv::test
