// Runs the built apva-scramble program the way the data files are made.
#include "foundation/scrambling.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace apv {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// An exitCode of -1 means that no pipe could be opened or that the command did not exit normally;
// out holds standard output only.
struct ToolRun {
    int exitCode;
    std::string out;
};

// Arguments are fixed texts of these tests, quoted for the shell.
ToolRun lf_run(const std::string& arguments)
{
    const std::string command = std::string("'") + APVA_SCRAMBLE_PROGRAM + "' " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    if (pipe == nullptr)
        return run;
    std::array<char, 256> buffer{};
    // Each read takes at most 255 characters, so a longer line arrives in pieces that are joined
    // again here.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        run.out += buffer.data();
    // Closing the pipe waits for the command to end and returns a wait status, from which the exit
    // code still has to be extracted.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Several top-level elements stand side by side, which pugixml loads although strict XML allows a
// single root. The types list has four commas and so five pieces, two of them empty, and the first
// db row has an empty opr.
const char* const dbaseXml = R"(<?xml version="1.0" encoding="utf-8"?>
<aircrafts>
  <aircraft types="A320, B738,,A20N," />
</aircrafts>
<ICAO_airlines>
  <ICAO codes="DLH,BAW" />
</ICAO_airlines>
<similar_types>
  <similar types="A319,A320" />
</similar_types>
<publishers>
  <pub names="Aerosoft, Orbx" />
</publishers>
<wingspans>
  <wingspan type="A320" meters="35.8" />
</wingspans>
<fixes>
  <fx wro="B38M" cor="B738" />
</fixes>
<dbase>
  <db reg="D-AIBL" airl="DLH" type="A319" opr="" cargo="0" />
  <db reg="G-EUUA" airl="BAW" type="A320" opr="SHT" />
</dbase>
)";

TEST(ApvaScramble, ScramblesTheNamedAttributesSoTheReadersGetThemBack)
{
    // The program inherits the working folder, so the bare file names in its arguments resolve
    // inside the temporary folder.
    TempDir dir;
    writeFile("dbase.xml", dbaseXml);
    const ToolRun run = lf_run("dbase.xml scrambled.xml");
    ASSERT_EQ(run.exitCode, 0) << run.out;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file("scrambled.xml"));
    const std::string types = doc.child("aircrafts").child("aircraft").attribute("types").value();
    EXPECT_EQ(types.find("A320"), std::string::npos);
    // Pieces keep their places, empty ones included.
    EXPECT_EQ(std::count(types.begin(), types.end(), ','), 4);
    // The commas stay readable, so a list is cut at them first and each piece is descrambled by
    // itself.
    const auto firstComma = types.find(',');
    EXPECT_EQ(gf_descrambleText(types.substr(0, firstComma)), "A320");
    // The input ends in a comma, so the empty last piece must still be there as nothing after that
    // comma.
    EXPECT_EQ(types.substr(types.size() - 1), ",");

    // The two airline codes have one comma between them, so the text before it and the text after
    // it cover the whole list. Airlines go through their own descrambler, not the one used for
    // types.
    const std::string codes = doc.child("ICAO_airlines").child("ICAO").attribute("codes").value();
    EXPECT_EQ(gf_descrambleAirline(codes.substr(0, codes.find(','))), "DLH");
    EXPECT_EQ(gf_descrambleAirline(codes.substr(codes.find(',') + 1)), "BAW");

    const std::string similar = doc.child("similar_types").child("similar").attribute("types").value();
    EXPECT_EQ(gf_descrambleText(similar.substr(similar.find(',') + 1)), "A320");
    EXPECT_EQ(gf_descrambleText(doc.child("wingspans").child("wingspan").attribute("type").value()), "A320");

    // Plain sections stay plain.
    EXPECT_STREQ(doc.child("publishers").child("pub").attribute("names").value(), "Aerosoft, Orbx");
    EXPECT_STREQ(doc.child("fixes").child("fx").attribute("wro").value(), "B38M");

    // The first row covers the registration, airline and type, each with its matching descrambler,
    // beside an empty field and a flag that must come through as they were.
    auto db = doc.child("dbase").child("db");
    EXPECT_EQ(gf_descrambleRegcode(db.attribute("reg").value()), "D-AIBL");
    EXPECT_EQ(gf_descrambleAirline(db.attribute("airl").value()), "DLH");
    EXPECT_EQ(gf_descrambleText(db.attribute("type").value()), "A319");
    EXPECT_STREQ(db.attribute("opr").value(), "") << "an empty field stays empty";
    EXPECT_STREQ(db.attribute("cargo").value(), "0");
    db = db.next_sibling("db");
    EXPECT_EQ(gf_descrambleAirline(db.attribute("opr").value()), "SHT");
}

// Input and output are the same file here, so the second run meets values that are already
// scrambled. Equal bytes show that it did not scramble them again.
TEST(ApvaScramble, SecondRunChangesNothingAndInPlaceWorks)
{
    TempDir dir;
    writeFile("dbase.xml", dbaseXml);
    ASSERT_EQ(lf_run("dbase.xml dbase.xml").exitCode, 0);
    const std::string once = readFile("dbase.xml");
    ASSERT_EQ(lf_run("dbase.xml dbase.xml").exitCode, 0);
    EXPECT_EQ(readFile("dbase.xml"), once);
    // Two unreadable files would also compare equal as empty strings; finding the XML declaration
    // rules that out.
    EXPECT_NE(once.find("<?xml"), std::string::npos);
}

// The registrations are separated by a comma and a blank. The second piece is taken right after
// the comma and must still descramble to D-AIZB with no blank in front, while the title beside it
// stays readable.
TEST(ApvaScramble, ScramblesEveryRegistrationOfAnAigFile)
{
    TempDir dir;
    writeFile("AIG-regcodes.xml",
              "<AIG-regcodes><livery title=\"A320 DLH\" reg=\"D-AIZA, D-AIZB\" special=\"0\"/></AIG-regcodes>\n");
    ASSERT_EQ(lf_run("AIG-regcodes.xml out.xml").exitCode, 0);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file("out.xml"));
    const auto livery = doc.child("AIG-regcodes").child("livery");
    const std::string reg = livery.attribute("reg").value();
    EXPECT_EQ(gf_descrambleRegcode(reg.substr(0, reg.find(','))), "D-AIZA");
    EXPECT_EQ(gf_descrambleRegcode(reg.substr(reg.find(',') + 1)), "D-AIZB");
    EXPECT_STREQ(livery.attribute("title").value(), "A320 DLH");
}

TEST(ApvaScramble, SingleValues)
{
    const ToolRun value = lf_run("--value airline DLH");
    EXPECT_EQ(value.exitCode, 0);
    // The expected text comes from the library's own scramble function, so the program and the
    // library must agree; the line feed is part of the output.
    EXPECT_EQ(value.out, gf_scramble(ScrambleScheme::airline, "DLH") + "\n");
    // The scrambled text goes in single quotes so that the shell hands over its special characters
    // unchanged.
    const ToolRun plain = lf_run("--plain regcode '" + gf_scramble(ScrambleScheme::regcode, "N123AB") + "'");
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, "N123AB\n");
    // A registration that is not scrambled is refused with exit code 1 instead of being printed
    // back.
    EXPECT_EQ(lf_run("--plain regcode N123AB").exitCode, 1);
}

TEST(ApvaScramble, Failures)
{
    TempDir dir;
    // The inner element is not closed, so this file exists but fails to parse, while ok.xml parses
    // and can only fail at the writing step.
    writeFile("broken.xml", "<aircrafts><aircraft types=\"A320\"></aircrafts>");
    writeFile("ok.xml", "<aircrafts/>");
    struct Case {
        const char* arguments;
        int exitCode;
    };
    // Exit code 2 stands for arguments the program cannot use, such as a missing output name or an
    // unknown scheme; 1 stands for a file that cannot be read, parsed or written.
    const Case cases[] = {
        {"", 2},
        {"only-one.xml", 2},
        {"--value nonsense DLH", 2},
        {"--value airline", 2},
        {"missing.xml out.xml", 1},
        {"broken.xml out.xml", 1},
        {"ok.xml no_such_folder/out.xml", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lf_run(c.arguments).exitCode, c.exitCode) << c.arguments;
    // Two of the cases name out.xml as their output, and a failed read or parse must not leave
    // even an empty file there.
    EXPECT_FALSE(std::filesystem::exists("out.xml"));
}

} // namespace
} // namespace apv
