/*
 * Tests the reading of the data base, first from a local file and then as a zip fetched from a
 * test server. The fixture renders a text, writes it to the work folder and lets the reader fill
 * global sets, maps and lists, which the tests then inspect together with the log. Required
 * sections stop the reading when they yield nothing, while optional ones may be absent. A failed
 * reading keeps what it had stored so far, so a test that reads repeatedly clears the data in
 * between.
 */
#include "dbase_fixture.h"
#include "download_server.h"
#include "foundation/errors.h"
#include "foundation/paths.h"
#include "refdata/dbase.h"
#include "refdata/download.h"
#include "refdata/lookups.h"
#include "refdata_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace apv {
namespace {

using test::A;
using test::DbaseText;
using test::R;
using test::T;

class Dbase : public test::WorkFolder {
protected:
    void read(const DbaseText& dbase)
    {
        test::writeFile(file, dbase.text());
        gf_readDbaseFile(file);
    }
    // Catches std::exception rather than the user error alone and hands back the bare text, so
    // that errors of different types can be compared in one way.
    std::string failureOf(const DbaseText& dbase)
    {
        try {
            read(dbase);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }
    std::size_t logCount(const std::string& text) const
    {
        const std::string log = logText();
        std::size_t n = 0;
        // Goes on one character after each hit, so overlapping hits would count too.
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }

    // The folder belongs to the base class, which is constructed first, so it can be used in this
    // initializer.
    std::filesystem::path file = dir / "dbase.xml";
};

TEST_F(Dbase, EveryRequiredSectionMustYieldAValue)
{
    struct Case {
        const char* section;
        const char* message;
    } cases[] = {
        {"aircrafts", "61: In an xml file section aircrafts aircraft types is empty "},
        {"high_performance", "61: In an xml file section high_performance hpf types is empty "},
        {"heavy", "61: In an xml file section heavy hvy types is empty "},
        {"large", "61: In an xml file section large lar types is empty "},
        {"buzjet", "61: In an xml file section buzjet bzj types is empty "},
        {"rotorcraft", "61: In an xml file section rotorcraft rot types is empty "},
        {"cargo_types", "61: In an xml file section cargo_types cargo_type types is empty "},
        {"ICAO_airlines", "61: In an xml file section ICAO_airlines ICAO codes is empty "},
        {"cargo_operators", "61: In an xml file section cargo_operators ICAO codes is empty "},
        {"PVT_fixes", "61: In an xml file section PVT_fixes fx types is empty "},
        {"simaddons20", "61: In an xml file section simaddons20 simaddon20 arpts is empty "},
    };
    // The data is cleared before each case, since a section filled by the case before would no
    // longer be empty and would hide the missing one. The messages end in a blank that belongs to
    // them.
    for (const Case& c : cases) {
        gf_clearDbase();
        EXPECT_EQ(failureOf(DbaseText().without(c.section)), c.message);
    }
}

TEST_F(Dbase, SectionsBeforeAMissingOneAreKept)
{
    // Reading goes section by section and nothing is rolled back: the 11 types and F16 come before
    // the missing heavy section and stay, while large comes after it and is never reached.
    EXPECT_THROW(read(DbaseText().without("heavy")), UserErrorException);
    EXPECT_EQ(validTypes.size(), 11u);
    EXPECT_EQ(highPerformanceTypes, (std::set<std::string>{"F16"}));
    EXPECT_TRUE(largeTypes.empty());
}

TEST_F(Dbase, SectionsInsideOneRootAreNotFound)
{
    // Cuts off the 22 characters of the XML header and wraps the rest in one root. Sections are
    // looked up at the top level, so the first required one already counts as empty, although its
    // text is in the file.
    test::writeFile(file, "<root>" + DbaseText().text().substr(22) + "</root>");
    try {
        gf_readDbaseFile(file);
        FAIL();
    } catch (const UserErrorException& e) {
        EXPECT_STREQ(e.what(), "61: In an xml file section aircrafts aircraft types is empty ");
    }
}

TEST_F(Dbase, AFileThatIsNotXmlNamesItsPath)
{
    test::writeFile(file, "<aircrafts><aircraft");
    try {
        gf_readDbaseFile(file);
        FAIL();
    } catch (const UserErrorException& e) {
        // Compares the beginning alone, as the parser's own reason follows it.
        EXPECT_EQ(std::string(e.what()).rfind("60: \"" + file.string() + "\" not read because of ", 0), 0u) << e.what();
    }
}

TEST_F(Dbase, OptionalSectionsMayAllBeMissing)
{
    read(DbaseText());
    EXPECT_EQ(validTypes.count("A320"), 1u);
    EXPECT_EQ(icaoAirlines, (std::set<std::string>{"BAW", "DLH", "KLM"}));
    EXPECT_EQ(pvtFixTypes, (std::set<std::string>{"PRIVATE", "PVT"}));
    EXPECT_TRUE(similarTypeGroups.empty());
    EXPECT_TRUE(publisherGroups.empty());
    EXPECT_TRUE(halfWingspans.empty());
    EXPECT_TRUE(typeFixes.empty());
    EXPECT_TRUE(thirdParties20.empty() && thirdParties24.empty() && dbaseRecords.empty());
    // Without wingspans there is nothing to average, and the result has to be 0.0 rather than the
    // NaN of a division by zero.
    for (double average : categoryHalfWingspans)
        EXPECT_EQ(average, 0.0);
    EXPECT_TRUE(logHas("0 dbase records read\r\n"));
    EXPECT_TRUE(logHas("   2 PVT fixes\r\n"));
}

TEST_F(Dbase, ListsSplitAtCommasAndKeepEmptyMiddlePieces)
{
    DbaseText dbase;
    // Blanks around a piece are cut, and the gap between the two commas becomes an empty entry.
    // The second element has no arpts attribute and does no harm.
    dbase.without("simaddons20").with("<simaddons20><simaddon20 arpts=\" EDDF ,,EGLL,\"/><simaddon20/></simaddons20>");
    read(dbase);
    EXPECT_EQ(simaddons20Airports, (std::set<std::string>{"", "EDDF", "EGLL"}));
}

TEST_F(Dbase, RegistrationRecordsKeepTheFirstAndReadTheCargoMark)
{
    DbaseText dbase;
    std::string records = "<dbase>";
    records += fmt::format(R"(<db reg="{}" airl="{}" type="{}" opr="{}" cargo="0"/>)", R("D-AIMA"), A({"DLH"}),
                           T({"A388"}), A({"CLH"}));
    // The same registration with other values: the first record has to survive whole, and the log
    // mentions the second once.
    records += fmt::format(R"(<db reg="{}" airl="{}" type="{}"/>)", R("D-AIMA"), A({"BAW"}), T({"B738"}));
    records += fmt::format(R"(<db reg="{}" airl="" opr=""/>)", R("G-XLEA"));
    // The first six marks mean cargo and the last four don't, which is what the comparison i < 6
    // below relies on. They belong to N100FX up to N109FX, so the order of this array matters.
    const char* marks[] = {"y", "Y", "t", "T", "1", "yes", "n", "0", "F", ""};
    for (int i = 0; i < 10; ++i)
        records += fmt::format(R"(<db reg="{}" cargo="{}"/>)", R(fmt::format("N{}FX", 100 + i)), marks[i]);
    // No cargo attribute at all reads as false, like the empty mark.
    records += fmt::format(R"(<db reg="{}"/>)", R("N200FX"));
    dbase.with(records + "</dbase>");
    read(dbase);

    const DbaseRecord& first = dbaseRecords.at("D-AIMA");
    EXPECT_EQ(first.airline, "DLH");
    EXPECT_EQ(first.type, "A388");
    EXPECT_EQ(first.opr, "CLH");
    EXPECT_FALSE(first.cargo);
    EXPECT_EQ(logCount("===> regcode D-AIMA already exists"), 1u);
    const DbaseRecord& bare = dbaseRecords.at("G-XLEA");
    EXPECT_TRUE(bare.airline.empty() && bare.type.empty() && bare.opr.empty());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(dbaseRecords.at(fmt::format("N{}FX", 100 + i)).cargo, i < 6) << marks[i];
    EXPECT_FALSE(dbaseRecords.at("N200FX").cargo);
    EXPECT_TRUE(logHas(fmt::format("{} dbase records read", dbaseRecords.size())));
}

TEST_F(Dbase, AnAirlineCodeThatCannotBeDescrambledStopsTheReading)
{
    DbaseText dbase;
    // A bad airline code ends the reading with an error, whereas a bad type in the wingspans is
    // logged and skipped.
    dbase.without("ICAO_airlines").with("<ICAO_airlines><ICAO codes=\"~00ZZ\"/></ICAO_airlines>");
    EXPECT_EQ(failureOf(dbase), "decrypt airl \"~00ZZ\" error");
}

TEST_F(Dbase, PlainAndBadCodesOfAListAreReportedOnceEachInByteOrder)
{
    // The pieces in byte order: "", "PLN", "~00" (bad), then DLH's and "~ZZ"
    // (bad), which are not reached.
    DbaseText dbase;
    // PLN occurs three times over two elements but is logged once, so the pieces are made unique
    // across the whole section before they are descrambled.
    dbase.without("ICAO_airlines")
        .with("<ICAO_airlines><ICAO codes=\"PLN,~ZZ,,PLN," + A({"DLH"}) + ",~00\"/><ICAO codes=\"PLN\"/></ICAO_airlines>");
    EXPECT_EQ(failureOf(dbase), "decrypt airl \"~00\" error");
    EXPECT_EQ(logCount("===> Unencrypted airline  in decrypt airl?"), 1u);
    EXPECT_EQ(logCount("===> Unencrypted airline PLN in decrypt airl?"), 1u);
    EXPECT_LT(logText().find("airline  in"), logText().find("airline PLN in"));
    // The pieces handled before the bad one stay in the set. DLH sorts after "~00" and therefore
    // is absent, although its code is good.
    EXPECT_EQ(icaoAirlines, (std::set<std::string>{"", "PLN"}));
}

TEST_F(Dbase, RecordAttributesComeInAnyOrderAndTheFirstOfTwoEqualNamesCounts)
{
    DbaseText dbase;
    // The values fill the braces in order: type, opr, airl and reg for the first record, then two
    // registrations and two airlines for the second. A size of 2 shows that G-XLEB made no record
    // of its own.
    dbase.with(fmt::format(R"(<dbase><db cargo="Y" type="{}" extra="1" opr="{}" airl="{}" reg="{}"/>)"
                           R"(<db reg="{}" reg="{}" airl="{}" airl="{}" cargo="0" cargo="1"/></dbase>)",
                           T({"A388"}), A({"CLH"}), A({"DLH"}), R("D-AIMA"), R("G-XLEA"), R("G-XLEB"), A({"BAW"}),
                           A({"VIR"})));
    read(dbase);
    ASSERT_EQ(dbaseRecords.size(), 2u);
    const DbaseRecord& reordered = dbaseRecords.at("D-AIMA");
    EXPECT_EQ(reordered.airline, "DLH");
    EXPECT_EQ(reordered.type, "A388");
    EXPECT_EQ(reordered.opr, "CLH");
    EXPECT_TRUE(reordered.cargo);
    const DbaseRecord& doubled = dbaseRecords.at("G-XLEA");
    EXPECT_EQ(doubled.airline, "BAW");
    EXPECT_FALSE(doubled.cargo);
}

TEST_F(Dbase, WingspanAveragesCountATypeOfTwoListsForTheOneTestedFirst)
{
    DbaseText dbase;
    dbase.without("heavy").without("large");
    // A320 is put in the heavy and the large list on purpose, to see which one claims it.
    dbase.with("<heavy><hvy types=\"" + T({"B77W", "A320", "A388"}) + "\"/></heavy>");
    dbase.with("<large><lar types=\"" + T({"A320", "E190"}) + "\"/></large>");
    dbase.with(fmt::format(R"(<wingspans><wingspan type="{}" meters="60"/><wingspan type="{}" meters="30"/>)"
                           R"(<wingspan type="{}" meters="80"/><wingspan type="{}" meters="28"/>)"
                           R"(<wingspan type="~ZZ" meters="1"/></wingspans>)",
                           T({"B77W"}), T({"A320"}), T({"A388"}), T({"E190"})));
    read(dbase);
    // The factor 0.25 is the mean of two spans and then half of it, and 1852 turns metres into
    // nautical miles: (30 + 28) * 0.25 is 14.5 m. Were A320 counted as heavy too, that average
    // would be 170 / 6, about 28.3 m, instead of 35 m.
    EXPECT_DOUBLE_EQ(categoryHalfWingspans[Large], (30 + 28) * 0.25 / 1852);
    EXPECT_DOUBLE_EQ(categoryHalfWingspans[Heavy], (60 + 80) * 0.25 / 1852);
    EXPECT_TRUE(logHas("===> wingspan model ~ZZ is no valid model, skipped"));
}

TEST_F(Dbase, WingspansFirstEntryWinsAndTheMaximumCountsAll)
{
    DbaseText dbase;
    // Each entry tries one rule: a second A320 with 40 is ignored, C172 has no metres, and XXXX is
    // not among the valid types.
    dbase.with(fmt::format(R"(<wingspans><wingspan type="{}" meters="35.8"/><wingspan type="{}" meters="40"/>)"
                           R"(<wingspan type="{}" meters="64.8"/><wingspan type="{}"/><wingspan type="{}" meters="11"/>)"
                           R"(<wingspan type="{}" meters="79.8"/></wingspans>)",
                           T({"A320"}), T({"A320"}), T({"B77W"}), T({"C172"}), T({"XXXX"}), T({"A388"})));
    read(dbase);
    EXPECT_DOUBLE_EQ(halfWingspans.at("A320"), 35.8 * 0.5 / 1852);
    EXPECT_EQ(halfWingspans.at("C172"), 0.0); // no meters
    EXPECT_EQ(halfWingspans.count("XXXX"), 0u);
    EXPECT_TRUE(logHas("===> wingspan model XXXX is no valid model, skipped"));
    // Half of the widest span, A388's 79.8 m, gives 39.9 m or about 0.0215 nautical miles.
    EXPECT_DOUBLE_EQ(maxHalfWingspan, 79.8 * 0.5 / 1852);
    EXPECT_DOUBLE_EQ(categoryHalfWingspans[Large], 35.8 * 0.5 / 1852);
    EXPECT_DOUBLE_EQ(categoryHalfWingspans[Heavy], (64.8 + 79.8) * 0.25 / 1852);
    // C172 has an entry, though its value is zero, so the category averages to 0.0 and doesn't
    // fall back to the average of all types.
    EXPECT_EQ(categoryHalfWingspans[Light], 0.0);
}

TEST_F(Dbase, ACategoryWithoutWingspansGetsTheAverageOfAllTypes)
{
    DbaseText dbase;
    dbase.with(fmt::format(R"(<wingspans><wingspan type="{}" meters="30"/><wingspan type="{}" meters="60"/></wingspans>)",
                           T({"A320"}), T({"B77W"})));
    read(dbase);
    // The mean of 30 and 60 is 45 m, half of it 22.5 m. Categories without an entry take this
    // value, so they never divide by a count of zero.
    const double all = (30 + 60) * 0.25 / 1852;
    for (AircraftCategory c : {Light, Buzjets, HighPerf, Rotorcraft}) {
        EXPECT_TRUE(std::isfinite(categoryHalfWingspans[c]));
        EXPECT_DOUBLE_EQ(categoryHalfWingspans[c], all) << c;
    }
    // EC35 has no wingspan of its own and gets its category's value, which here is the overall
    // average.
    EXPECT_DOUBLE_EQ(gf_halfWingspanNm("EC35"), all);
    EXPECT_TRUE(logHas("category 5 has no wingspan"));
}

TEST_F(Dbase, FixesNeedAValidTargetAndKeepTheFirst)
{
    DbaseText dbase;
    // The refused NOPE entry doesn't take the place of A32, so the next one, A320, is stored and
    // A321 then comes too late. The wrong name needn't be a valid type, as B38M shows; the
    // corrected one must be.
    dbase.with(R"(<fixes><fx wro="A32" cor="NOPE"/><fx wro="A32" cor="A320"/><fx wro="A32" cor="A321"/>)"
               R"(<fx wro="B38M" cor="B738"/></fixes>)");
    read(dbase);
    EXPECT_EQ(typeFixes.at("A32"), "A320");
    EXPECT_EQ(typeFixes.at("B38M"), "B738");
    EXPECT_TRUE(logHas("===> wrong fix A32->NOPE, the latter is not a valid model"));
    EXPECT_TRUE(logHas("===> wrong part of fix: \"A32\", already exists, skipped"));
    EXPECT_TRUE(logHas("   2 fixes\r\n"));
}

TEST_F(Dbase, PublisherGroupsAreOrderedByTheirTextAndUnique)
{
    DbaseText dbase;
    dbase.with(R"(<publishers><pub names="Orbx,ORBX Direct"/><pub names="Aerosoft, AS "/>)"
               R"(<pub names="Orbx,ORBX Direct"/></publishers>)");
    read(dbase);
    ASSERT_EQ(publisherGroups.size(), 2u);
    // Groups are sorted against each other, but names inside a group keep their written order: in
    // byte order "AS" would come before "Aerosoft". The repeated Orbx group is dropped, which
    // leaves two.
    EXPECT_EQ(publisherGroups[0], (std::vector<std::string>{"Aerosoft", "AS"}));
    EXPECT_EQ(publisherGroups[1], (std::vector<std::string>{"Orbx", "ORBX Direct"}));
}

TEST_F(Dbase, SimilarGroupsAndThirdPartiesAreRead)
{
    DbaseText dbase;
    dbase.with("<similar_types><similar types=\"" + T({"A321", "A320"}) + "\"/><similar types=\"" + T({"E190"}) +
               "\"/></similar_types>");
    dbase.with(R"(<thirdparties20><thirdpartie20 pub="Orbx" arpts="EGLC12,EGKA"/></thirdparties20>)"
               R"(<thirdparties24><thirdpartie24 pub="Aerosoft" arpts="EDDF212"/><thirdpartie24 pub="x"/></thirdparties24>)");
    read(dbase);
    ASSERT_EQ(similarTypeGroups.size(), 2u);
    // Here the members are sorted, unlike the publishers' names: A321,A320 comes out as A320,
    // A321.
    EXPECT_EQ(similarTypeGroups[0], (std::vector<std::string>{"A320", "A321"}));
    EXPECT_EQ(similarTypeGroups[1], (std::vector<std::string>{"E190"}));
    ASSERT_EQ(thirdParties20.size(), 1u);
    EXPECT_EQ(thirdParties20[0].airports, (std::vector<std::string>{"EGLC12", "EGKA"}));
    // An entry without arpts is kept with an empty airport list instead of being skipped.
    ASSERT_EQ(thirdParties24.size(), 2u);
    EXPECT_EQ(thirdParties24[0].publisher, "Aerosoft");
    EXPECT_TRUE(thirdParties24[1].airports.empty());
}

// Runs the whole path with download and unpacking against a local server that offers the files of
// the folder "served". A test decides what the server has by putting a zip there or leaving it
// empty.
class DbaseDownload : public Dbase {
protected:
    void SetUp() override
    {
        // The base comes first, then the folders, then the server. Its address is taken after the
        // start and stored in the global that the download uses.
        Dbase::SetUp();
        std::filesystem::create_directories(dir / "served");
        std::filesystem::create_directories(dir / inputFolder);
        server.start();
        downloadBaseUrl = server.baseUrl();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp, so the server no longer runs when the
        // base cleans up.
        server.stop();
        Dbase::TearDown();
    }
    standin::DownloadServer server{dir / "served"};
};

TEST_F(DbaseDownload, ReadsTheServedZipAndRemovesItsFiles)
{
    test::makeZip(dir / "served/dbase.zip", {{"dbase.xml", DbaseText().text()}});
    EXPECT_TRUE(gf_readDbase());
    EXPECT_EQ(validTypes.size(), 11u);
    // Both leftovers must be gone after success: the unpacked XML in the input folder and the zip
    // in the work folder.
    EXPECT_FALSE(std::filesystem::exists(dir / inputFolder / "temp2.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir / "dbase.zip"));
}

TEST_F(DbaseDownload, AFailedReadLeavesNoPlainCopyBehind)
{
    // The zip downloads and unpacks well, and the error comes later from the missing section. The
    // unpacked file has to be removed on this way out too.
    test::makeZip(dir / "served/dbase.zip", {{"dbase.xml", DbaseText().without("large").text()}});
    EXPECT_THROW(gf_readDbase(), UserErrorException);
    EXPECT_FALSE(std::filesystem::exists(dir / inputFolder / "temp2.xml"));
}

TEST_F(DbaseDownload, NoDataBaseOnTheServerIsError23)
{
    // Nothing was put in the served folder, so the download itself fails. That is a system error
    // with its own number, not the user error of a bad file, and the log tells of the failed
    // download as well.
    try {
        gf_readDbase();
        FAIL();
    } catch (const SysErrorException& e) {
        EXPECT_STREQ(e.what(), "sys error 23: data base could not be read from on-line?");
    }
    EXPECT_TRUE(logHas("===> downloading dbase failed?"));
}

} // namespace
} // namespace apv
