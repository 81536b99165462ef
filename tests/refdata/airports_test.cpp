/*
 * Tests how airports and their names are read from XML in the input folder into global lists, and
 * how single airports are shown, found and recognised in a text. The fixture writes a small file,
 * calls the reader and turns its user error into a string that can be compared. The reader works
 * once and then relies on airportsRead, so a test that reads several good files has to reset that
 * flag, while a failed read leaves it false.
 */
#include "foundation/errors.h"
#include "foundation/paths.h"
#include "refdata/airports.h"
#include "refdata_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace apv {
namespace {

class AirportsFile : public test::WorkFolder {
protected:
    void SetUp() override
    {
        test::WorkFolder::SetUp();
        std::filesystem::create_directories(dir / inputFolder);
    }
    void write(const std::string& xml) { test::writeFile(dir / inputFolder / airportsMsfsFileName, xml); }
    std::string failure()
    {
        // Returns a text when nothing is thrown, so a missing error shows up as a plain mismatch.
        // Exceptions of another type pass through and fail the test.
        try {
            gf_readAirports();
        } catch (const UserErrorException& e) {
            return e.what();
        }
        return "no failure";
    }
    // Messages quote the path without the work folder in front, whereas write() uses the full one.
    const std::string path = (inputFolder / airportsMsfsFileName).string();
};

TEST_F(AirportsFile, ReadsSortsAndReadsOnlyOnce)
{
    // The airport without a code is last in the file but first after sorting, because an empty
    // string is less than "EDDF". The element other is passed over, which leaves three airports.
    write(R"(<airports><airport code="LSZH" iata="ZRH" lat="47.4647" lon="8.5492" alt="1416"/>)"
          R"(<airport code="EDDF" iata="FRA" lat="50.0333" lon="8.5706" alt="364"/><other/>)"
          R"(<airport lat="1" lon="2" alt="3"/></airports>)");
    EXPECT_TRUE(gf_readAirports());
    ASSERT_EQ(airports.size(), 3u);
    EXPECT_EQ(airports[0].code, "");
    EXPECT_EQ(airports[1].code, "EDDF");
    EXPECT_EQ(airports[2].displayText(), "LSZH (ZRH)");
    EXPECT_DOUBLE_EQ(airports[2].lat, 47.4647);
    EXPECT_EQ(airports[2].alt, 1416.0);
    EXPECT_TRUE(logHas("3 airports read from \"" + path + "\""));
    // The file now holds no airports, yet the count stays 3 because the second call returns before
    // reading.
    write("<airports/>");
    EXPECT_TRUE(gf_readAirports()); // not read again
    EXPECT_EQ(airports.size(), 3u);
}

TEST_F(AirportsFile, FailuresAreError88)
{
    // The messages are beginnings: a text that isn't well-formed is "not loaded" and goes on with
    // the reason, a wrong root element is "not found", and a bad or absent attribute names its
    // airport.
    struct Case {
        const char* xml;
        std::string message;
    } cases[] = {
        {"<airports><airport", "88: " + path + " not loaded "},
        {"<other/>", "88: " + path + " not found"},
        {R"(<airports><airport code="EDDF" lat="50" lon="x8" alt="364"/></airports>)", "88: airport EDDF: attribute lon"},
        {R"(<airports><airport code="EDDF" lat="50" lon="8"/></airports>)", "88: airport EDDF: attribute alt"},
    };
    for (const Case& c : cases) {
        write(c.xml);
        // rfind with start 0 can match at the beginning alone, so this is a prefix test.
        EXPECT_EQ(failure().rfind(c.message, 0), 0u) << c.xml << " gave " << failure();
        EXPECT_FALSE(airportsRead);
    }
    std::filesystem::remove(dir / inputFolder / airportsMsfsFileName);
    EXPECT_EQ(failure().rfind("88: " + path + " not loaded ", 0), 0u);
}

TEST_F(AirportsFile, NumbersMayHaveBlanksAroundAndALeadingPlus)
{
    struct Case {
        const char* name;
        const char* lat;
        double expected;
    } cases[] = {
        {"leading blank", " 51.5", 51.5}, {"plus", "+51.5", 51.5},     {"trailing blank", "51.5 ", 51.5},
        {"both", "  +51.5  ", 51.5},      {"minus", " -33.9", -33.9}, {"tab and line end", "\t51.5\n", 51.5},
    };
    for (const Case& c : cases) {
        // Without the reset the second case would still see the first one's 51.5 and prove
        // nothing.
        airportsRead = false;
        write(fmt::format(R"(<airports><airport code="EGLL" lat="{}" lon=" +0.25 " alt=" 83 "/></airports>)", c.lat));
        ASSERT_TRUE(gf_readAirports()) << c.name;
        EXPECT_DOUBLE_EQ(airports.at(0).lat, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(airports.at(0).lon, 0.25) << c.name;
        EXPECT_EQ(airports.at(0).alt, 83.0) << c.name;
    }
}

TEST_F(AirportsFile, WhatIsStillNoNumberIsError88)
{
    // One plus directly before the number is the limit: a second sign, a blank after the plus, an
    // inner blank, trailing letters and a decimal comma are all refused. The message quotes the
    // attribute as written, so three blanks appear as three blanks.
    for (const char* lat : {"", "   ", "+", "++51.5", "+-51.5", "+ 51.5", "51.5x", "5 1.5", "51,5"}) {
        write(fmt::format(R"(<airports><airport code="EGLL" lat="{}" lon="0" alt="83"/></airports>)", lat));
        EXPECT_EQ(failure(), fmt::format("88: airport EGLL: attribute lat \"{}\" is not a number", lat)) << lat;
        EXPECT_FALSE(airportsRead);
    }
}

TEST(AirportTexts, DisplayFindAndMentions)
{
    EXPECT_EQ((Airport{"", "", 0, 0, 0}).displayText(), "?");
    EXPECT_EQ((Airport{"EGLL", "", 0, 0, 0}).displayText(), "EGLL");
    EXPECT_EQ((Airport{"", "LHR", 0, 0, 0}).displayText(), "? (LHR)");
    // Fills the global list directly, so no file or work folder is needed.
    airports = {{"EDDF", "FRA", 50.03, 8.57, 364}, {"EGLL", "LHR", 51.47, -0.46, 83}};
    EXPECT_EQ(gf_findAirport("EGLL")->iata, "LHR");
    EXPECT_FALSE(gf_findAirport("egll").has_value());
    const Airport& egll = airports[1];
    // The code counts in all capitals or all small letters, but not mixed, and blanks around it
    // don't set it off as the hyphens do.
    EXPECT_TRUE(gf_textMentionsAirport("pkg-EGLL-heathrow", egll));
    EXPECT_TRUE(gf_textMentionsAirport("pkg-egll-heathrow", egll));
    EXPECT_FALSE(gf_textMentionsAirport("pkg-Egll-heathrow", egll));
    EXPECT_FALSE(gf_textMentionsAirport("pkg EGLL heathrow", egll));
}

TEST_F(AirportsFile, NamesAreOptionalAndTheFirstNameWins)
{
    // Unlike the airports themselves, absent names are no error: the call returns false, and a
    // later call still reads the file once it is there.
    EXPECT_FALSE(gf_readAirportNames());
    EXPECT_TRUE(logHas("0 airport names read from"));
    test::writeFile(dir / inputFolder / "airports_msfs_names.xml",
                    R"(<AirportNames><airport ICAO="EGLL" name="London Heathrow"/>)"
                    R"(<airport ICAO="EGLL" name="Heathrow again"/><airport ICAO="EDDF" name="Frankfurt/Main"/></AirportNames>)");
    EXPECT_TRUE(gf_readAirportNames());
    EXPECT_EQ(airportNames.at("EGLL"), "London Heathrow");
    // Three entries but two codes, as the second EGLL is dropped.
    EXPECT_EQ(airportNames.size(), 2u);
}

} // namespace
} // namespace apv
