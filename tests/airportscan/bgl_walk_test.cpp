// The walk of a BGL file's sections, subsections and records: whole files,
// both editions, and damaged shapes that are reported while the rest is read.
#include "airportscan/bgl_file.h"
#include "scan_fixture.h"
#include "support/bgl_builder.h"

#include <gtest/gtest.h>

#include <ostream>

namespace apv {
namespace {

using test::BglFileLayout;
using test::bglAirportFile;
using test::bglAirportRecord;
using test::bglFile;
using test::bglHelipadRecord;
using test::bglParkingList;
using test::bglRecord;

// Builds BGL files from layouts of sections, subsections and records, many of them damaged on
// purpose, and checks which airports are still read and what the scan log says. Walk covers the
// file's own structure, BglWalk the difference between the editions, and Subrecords the damage
// inside one airport record. The three records declared here are the building blocks the cases
// share: kjfk often stands behind the damage, so that its presence or absence in the result shows
// how far the walk got.
const std::string egll = bglAirportRecord("EGLL", 25000, {bglParkingList({{.nameCode = 10, .number = 1}})});
const std::string kjfk = bglAirportRecord("KJFK", 3900);
// Type 0x0019 is no airport to the walk, which has to step over this record by its size to reach
// the airport behind it.
const std::string nameRecord = bglRecord(0x0019, "London Heathrow");

struct WalkCase {
    // Also becomes the last part of the test's name, so gtest needs it to be unique and free of
    // blanks and punctuation.
    const char* name;
    std::string bytes;
    // Codes in the order in which the walk meets them; an empty list means that no airport may
    // come out.
    std::vector<std::string> airports;
    const char* report; // "" when the scan log stays empty
};

// gtest finds this through the namespace of WalkCase. Without it, a failure would print the case
// as a dump of its raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class Walk : public test::ScanFolder, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walk, ReadsWhatIsWholeAndReportsTheRest)
{
    EXPECT_EQ(test::codesOf(test::readAirports(GetParam().bytes)), GetParam().airports);
    const std::vector<std::string> lines = scanLines();
    // An empty report demands an empty log, while any other has to be found in it and further
    // lines may stand beside it. The messages below are built only on failure, so front() is
    // reached only when there is a line.
    if (*GetParam().report == '\0')
        EXPECT_TRUE(lines.empty()) << lines.front();
    else
        EXPECT_TRUE(scanLogHas(GetParam().report)) << (lines.empty() ? "no line" : lines.back());
}

// n must not exceed the size: the subtraction is unsigned and would wrap to a huge length. Cutting
// 2 bytes leaves the subsection ending beyond the file, which costs the airport in it.
std::string truncatedBy(std::string bytes, std::size_t n)
{
    bytes.resize(bytes.size() - n);
    return bytes;
}

std::string sameSubsectionTwice()
{
    // The second section has no subsections of its own, so its count and offset are set by hand
    // below.
    BglFileLayout layout{.sections = {{.subsections = {{.records = {egll}}}}, {}}};
    // The second section names the first one's subsection table.
    layout.sections[1].subsectionCount = 1;
    // The header of 56 bytes and two section entries of 20 bytes each put the first subsection
    // table at 96. Both sections then lead to the same airport, which must be read once and the
    // repetition reported.
    layout.sections[1].tableOffset = 56 + 2 * 20;
    return bglFile(layout);
}

// Several values are chosen to overflow 32 bits. The section count 0x0CCCCCCD is 214748365, and
// times 20 bytes that is 4294967300, which would wrap to 4 and look as if it fitted. The offsets
// 0xFFFFFFF8 and 0xFFFFFFF0 likewise wrap to small numbers once a size is added, so the bounds
// have to be checked in a wider type or by subtraction. A record of size 0 would hold the walk in
// place for good if it did not end the subsection, and a negative size would lead it backwards.
INSTANTIATE_TEST_SUITE_P(
    Files, Walk,
    ::testing::Values(
        WalkCase{"OneAirport", bglAirportFile({nameRecord, egll}), {"EGLL"}, ""},
        WalkCase{"SubsectionsAndSections",
                 bglFile({.sections = {{.type = 4, .subsections = {{.records = {egll}}}},
                                       {.subsections = {{.records = {egll}}, {.records = {nameRecord, kjfk}}}},
                                       {.subsections = {{.records = {bglAirportRecord("EDDF")}}}}}}),
                 {"EGLL", "KJFK", "EDDF"},
                 ""},
        WalkCase{"InvalidCodesAreSkipped",
                 bglAirportFile({bglAirportRecord("EGL"), bglAirportRecord(37u << 5, 0), kjfk}), {"KJFK"}, ""},
        WalkCase{"HeaderSize60", bglFile({.headerSize = 60, .sections = {{.subsections = {{.records = {egll}}}}}}), {}, ""},
        WalkCase{"WideSubsectionEntries",
                 bglFile({.sections = {{.wideEntries = true, .subsections = {{.records = {egll}}}},
                                       {.subsections = {{.records = {kjfk}}}}}}),
                 {"KJFK"},
                 "airport section 0 of scenery/test.bgl skipped: its subsection entries are 20 bytes"},
        WalkCase{"ShorterThanTheHeader", bglAirportFile({egll}).substr(0, 40), {}, "40 bytes are too few for a header"},
        WalkCase{"SevenBytes", bglAirportFile({egll}).substr(0, 7), {}, "7 bytes are too few for a header"},
        WalkCase{"Truncated", truncatedBy(bglAirportFile({egll}), 2), {}, "lies outside the file"},
        WalkCase{"SectionTableBeyondTheEnd",
                 bglFile({.sectionCount = 0x0CCCCCCD, .sections = {{.subsections = {{.records = {egll}}}}}}),
                 {"EGLL"},
                 "the section table of 214748365 entries runs past the end"},
        // The count runs the table over the records, which are then read as
        // entries too, until the bytes read exceed the file's.
        WalkCase{"SubsectionCountBeyondItsTable",
                 bglFile({.sections = {{.subsections = {{.records = {egll}}}, .subsectionCount = 0xFFFFFFFF}}}),
                 {"EGLL"},
                 "point at the same bytes"},
        WalkCase{"SubsectionTableBeyondTheEnd",
                 bglFile({.sections = {{.subsections = {{.records = {egll}}}, .tableOffset = 0xFFFFFFF8}}}),
                 {},
                 "the subsection table of section 0 runs past the end"},
        WalkCase{"SubsectionOutsideTheFile",
                 bglFile({.sections = {{.subsections = {{.records = {egll}, .dataOffset = 0xFFFFFFF0}}}}}),
                 {},
                 "subsection 0 of section 0 lies outside the file"},
        // A record of size 0 ends its subsection's walk; the next section is read.
        WalkCase{"RecordSizeZero",
                 bglFile({.sections = {{.subsections = {{.records = {bglRecord(0x0056, std::string(62, '\0'), 0), egll}}}},
                                       {.subsections = {{.records = {kjfk}}}}}}),
                 {"KJFK"},
                 "has size 0"},
        WalkCase{"RecordSizeNotWholeWords", bglAirportFile({bglRecord(0x0019, "abcdefgh", 10), egll}), {},
                 "has size 10"},
        WalkCase{"RecordSizeNegative", bglAirportFile({bglRecord(0x0019, "abcdefgh", -8), egll}), {}, "has size -8"},
        WalkCase{"RecordPastItsSubsection",
                 bglFile({.sections = {{.subsections = {{.records = {kjfk, egll}, .dataSize = 100}}}}}),
                 {"KJFK"},
                 "runs past its end"},
        WalkCase{"AirportTooShortForItsCode", bglAirportFile({bglRecord(0x0056, std::string(30, 'x')), kjfk}), {"KJFK"},
                 "is too short for its code"},
        WalkCase{"TablesPointingAtTheSameBytes", sameSubsectionTwice(), {"EGLL"}, "point at the same bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

class BglWalk : public test::ScanFolder {};

TEST_F(BglWalk, UnrecognisedAirportEndsTheFileIn2024Only)
{
    // KJFK follows the unrecognised record in the same subsection and EDDF stands in another
    // section, so losing both shows that the whole file was given up and not just one subsection.
    const std::string file =
        bglFile({.sections = {{.subsections = {{.records = {egll, test::bglUnrecognisedAirportRecord(), kjfk}}}},
                              {.subsections = {{.records = {bglAirportRecord("EDDF")}}}}}});
    BglWalkEnd end{};
    EXPECT_EQ(test::codesOf(test::readAirports(file, true, &end)), std::vector<std::string>{"EGLL"});
    EXPECT_EQ(end, BglWalkEnd::Unrecognised);
    // The same variable still holds Unrecognised from the first read, so finding Whole afterwards
    // proves that this read set it.
    EXPECT_EQ(test::codesOf(test::readAirports(file, false, &end)),
              (std::vector<std::string>{"EGLL", "KJFK", "EDDF"}));
    EXPECT_EQ(end, BglWalkEnd::Whole);
}

struct SubrecordCase {
    const char* name;
    std::vector<std::string> subrecords;
    // Expected for EGLL, the airport with the damage; KJFK behind it has to be read in any case.
    std::size_t stands;
    const char* report;
};

void PrintTo(const SubrecordCase& c, std::ostream* os) { *os << c.name; }

// The first entry claims more airline codes than its list holds.
std::string withAirlineCodes(std::string list, char codes)
{
    // The first 8 bytes are the record's head and its entry count, and byte 3 of the entry behind
    // them says how many airline codes follow. With 5 claimed and none there, the entry runs past
    // the list and gives no stand.
    list[8 + 3] = codes;
    return list;
}

class Subrecords : public test::ScanFolder, public ::testing::WithParamInterface<SubrecordCase> {};

TEST_P(Subrecords, StayInsideTheAirportRecord)
{
    const std::vector<AirportFile> airports =
        test::readAirports(bglAirportFile({bglAirportRecord("EGLL", 25000, GetParam().subrecords), kjfk}));
    // Damage within one airport must not end the walk over the records. Being an ASSERT, it also
    // guards the access to airports[0] below.
    ASSERT_EQ(test::codesOf(airports), (std::vector<std::string>{"EGLL", "KJFK"}));
    EXPECT_EQ(airports[0].stands.size(), GetParam().stands);
    // The record's 25000 stands for 25 m, which is 82.02 feet. It has to survive the damage in the
    // subrecords.
    EXPECT_EQ(airports[0].altitude, 82);
    const std::vector<std::string> lines = scanLines();
    // Exactly one line: the first damage is reported once and nothing after it adds another.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(GetParam().report), std::string::npos) << lines[0];
}

// What was read before the damage is kept: a list that claims 60 entries but holds 2 gives 2
// stands and a report about entry 3. A size of 0 ends the walk, so the parking list behind it adds
// nothing to the one helipad. A helipad that is too short has a usable size, so it is stepped over
// and the next one still counts.
INSTANTIATE_TEST_SUITE_P(
    Damaged, Subrecords,
    ::testing::Values(
        SubrecordCase{"SizeZeroEndsTheWalk", {bglHelipadRecord({}), bglRecord(0x0019, "", 0), bglParkingList({{}})}, 1,
                      "has size 0"},
        SubrecordCase{"PastTheAirportsEnd", {bglHelipadRecord({}), bglRecord(0x0019, "", 400)}, 1, "runs past its end"},
        SubrecordCase{"EntriesPastTheList", {bglParkingList({{.number = 1}, {.number = 2}}, 60)}, 2,
                      "parking entry 3 of 60 at byte"},
        SubrecordCase{"AirlineCodesPastTheList", {withAirlineCodes(bglParkingList({{.number = 1}}), 5)}, 0,
                      "parking entry 1 of 1 at byte"},
        SubrecordCase{"CountWithoutEntries", {bglRecord(0x00E7, std::string("\x05\x00", 2))}, 0,
                      "parking entry 1 of 5 at byte"},
        SubrecordCase{"ShortHelipad", {bglRecord(0x0026, "abcd"), bglHelipadRecord({})}, 1, "is too short"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace apv
