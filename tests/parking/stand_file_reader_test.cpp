/*
 * Checks how a stand file becomes the shared list stands, an ApfInfo, the quality factors and the
 * fields of the main window. gf_readApf has three ways to answer: an empty text for success, a
 * text for a file it cannot use or one without stands, and a UserErrorException for a file that
 * breaks a rule, which userErrorOf() turns into a text. Number reading and the search for adjacent
 * stands are also called directly, the latter on lists built by hand.
 */
#include "parking/stand_file_reader.h"

#include "parking/stand_adjacency.h"
#include "parking/stand_file_values.h"

#include "foundation/errors.h"
#include "foundation/settings.h"
#include "livetraffic/traffic_client.h"
#include "parking/park_airports.h"
#include "parking_fixture.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <random>

namespace apv {
namespace {

const std::string simaddonFile = "airports/my_simaddon/EGLL.xml";

class StandFileReader : public test::ParkingFolder {
protected:
    // Writes to the same path on each call, so a second read replaces the first file. It does not
    // empty stands itself; tests that look at the stands of a second read clear the list first.
    std::string read(const test::StandFileText& file)
    {
        file.writeTo(simaddonFile);
        return gf_readApf(simaddonFile, info, factors);
    }

    ApfInfo info;
    QualityFactors factors = 0;
};

// Gives a fixed text when nothing is thrown, so a missing error shows up as a wrong text.
// Exceptions of other types pass through and fail the test.
std::string userErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const UserErrorException& e) {
        return e.what();
    }
    return "no user error";
}

TEST_F(StandFileReader, RefusesAFileWithoutAltitudeWithError65)
{
    test::StandFileText file;
    // The stand is a good one, so the missing altitude is the only cause of the refusal, and the
    // empty list below shows that it was not kept.
    file.without("altitude").stand(test::parkposText("A1", test::placedAt(51.47, -0.45, 20)));
    EXPECT_EQ(userErrorOf([&] { read(file); }), "65: Parameter altitude not found");
    EXPECT_FALSE(apfLoaded);
    EXPECT_TRUE(stands.empty());
}

TEST_F(StandFileReader, RefusesARepeatedStandNameWithError94)
{
    const struct {
        const char* name;
        const char* first;
        const char* second;
    } cases[] = {{"a named stand", "A1", "A1"}, {"an empty id counts as a name", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::StandFileText file;
        // The three positions differ, so only the name can make a repeat. With two empty ids the
        // message has nothing between its two blanks.
        file.stand(test::parkposText("B0", test::placedAt(51.47, -0.45, 20)))
            .stand(test::parkposText(c.first, test::placedAt(51.471, -0.45, 20)))
            .stand(test::parkposText(c.second, test::placedAt(51.472, -0.45, 20)));
        EXPECT_EQ(userErrorOf([&] { read(file); }),
                  fmt::format("94: Parking position {} appears more than once?", c.first));
    }
}

TEST_F(StandFileReader, ReadsOptionsWithTheirCallsignsAndTheDataBasesAirlineAndType)
{
    // Six options go in and five come out: the one of airline TOW is dropped and uses up no
    // number. A callsign splits at the colon into itself and a coupled one only if there are
    // exactly two filled parts, so "ABC123:XYZ9:Q" and "ABC123:" keep just ABC123. A registration
    // found in the data base overrides the airline and type written here: G-EUPT turns XXX and
    // B738 into BAW and A319. In "1,60,2" the 60 lies outside the set and ends the reading, so 2
    // is lost as well.
    const std::string options = R"(<opt reg="" airl="BAW" type="A319" day="2" hh="3,4" cs="ABC123:XYZ9"/>)"
                                R"(<opt reg="" airl="TOW" type="A319" day="2" hh="5" cs="TOW 12"/>)"
                                R"(<opt reg="" airl="BAW" type="A319" day="2" hh="6" cs="ABC123:XYZ9:Q" soft="true"/>)"
                                R"(<opt reg="" airl="BAW" type="A319" day="2" hh="7" cs="ABC123:"/>)"
                                R"(<opt reg="DAIRA" airl="BAW" type="B738" day="2" hh="8"/>)"
                                R"(<opt reg="G-EUPT" airl="XXX" type="B738" day="9" hh="1,60,2"/>)";
    test::StandFileText file;
    file.stand(test::parkposText("A1", test::placedAt(51.47, -0.45, 20), options));
    ASSERT_EQ(read(file), "");
    ASSERT_EQ(stands.size(), 1u);
    const StandOptions& o = stands[0].options;
    ASSERT_EQ(o.size(), 5u);
    const struct {
        std::int32_t id;
        const char* callsign;
        const char* coupled;
        const char* airline;
        const char* type;
        bool soft;
        HalfHourSet halfHours;
    } expected[] = {
        {1, "ABC123", "XYZ9", "BAW", "A319", false, HalfHourSet().set(3).set(4)},
        {2, "ABC123", "", "BAW", "A319", true, HalfHourSet().set(6)}, // numbered on after the tow
        {3, "ABC123", "", "BAW", "A319", false, HalfHourSet().set(7)},
        {4, "", "", "CLH", "A321", false, HalfHourSet().set(8)},       // the operator of D-AIRA
        {5, "", "", "BAW", "A319", false, HalfHourSet().set(1)},       // slots before the bad one stay
    };
    for (std::size_t i = 0; i < o.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o[i].id, expected[i].id);
        EXPECT_EQ(o[i].callsign, expected[i].callsign);
        EXPECT_EQ(o[i].coupledCallsign, expected[i].coupled);
        EXPECT_EQ(o[i].airline, expected[i].airline);
        EXPECT_EQ(o[i].type, expected[i].type);
        EXPECT_EQ(o[i].soft, expected[i].soft);
        EXPECT_EQ(o[i].halfHours, expected[i].halfHours);
        EXPECT_FALSE(o[i].learned);
    }
    // Only airline and type are replaced from the data base; day and registration stay as the file
    // gives them.
    EXPECT_EQ(o[4].day, 9);
    EXPECT_EQ(o[4].registration, "G-EUPT");
    EXPECT_TRUE(logHas("===> exception invalid bitset position in lf_hours2bitset"));
}

TEST_F(StandFileReader, ReadsStandAttributesAndTheirDefaults)
{
    test::StandFileText file;
    // Radii are written in metres and kept in nautical miles, headings are written in degrees and
    // kept in radians: 25 becomes 25/1852 and 180 becomes pi. Text that is no number, like the
    // radius "abc", reads as 0 and does not refuse the stand.
    file.stand(test::parkposText("H1", test::placedAt(51.47, -0.45, 25.0) + R"( heading="180.0" heli="true" ramp="false")"))
        .stand(test::parkposText("C1", R"(latitude=" 51.5x" longitude="+0.25" radius="abc" cargo="yes" ramp="1")"))
        .stand(test::parkposText("E1"));
    ASSERT_EQ(read(file), "");
    ASSERT_EQ(stands.size(), 3u);
    const Stand& heli = stands[0];
    EXPECT_TRUE(heli.heli);
    EXPECT_FALSE(heli.cargo);
    EXPECT_DOUBLE_EQ(heli.radius, 25.0 / 1852);
    EXPECT_DOUBLE_EQ(heli.heading, pi);
    const Stand& cargo = stands[1];
    EXPECT_DOUBLE_EQ(cargo.position.lat, 51.5); // strtod's reading: blanks before, text after
    EXPECT_DOUBLE_EQ(cargo.position.lon, 0.25);
    EXPECT_EQ(cargo.radius, 0.0);
    EXPECT_TRUE(cargo.cargo);
    EXPECT_TRUE(cargo.ramp);
    const Stand& empty = stands[2];
    EXPECT_EQ(empty.position.lat, 0.0);
    EXPECT_FALSE(empty.cargo || empty.ramp || empty.heli || empty.manual);
    EXPECT_EQ((std::vector<std::int32_t>{heli.id, cargo.id, empty.id}), (std::vector<std::int32_t>{1, 2, 3}));
}

// A stand with a number that is no finite one is not read, with one line
// naming the stand and the field; the other stands are.
TEST_F(StandFileReader, RefusesAStandWithANumberThatIsNotFinite)
{
    struct Case {
        const char* field;
        const char* text;
    };
    for (const Case& c : {Case{"latitude", "nan"}, Case{"longitude", "inf"}, Case{"heading", "-inf"},
                          Case{"radius", "1e400"}, Case{"radius", "infinity"}, Case{"latitude", "-1e999"},
                          Case{"heading", " NaN"}}) {
        // Each case counts its own stands, so those of the case before have to go.
        stands.clear();
        std::string attributes = R"(latitude="51.47" longitude="-0.45" heading="90" radius="20")";
        const std::string field = std::string(c.field) + "=\"";
        // Finds the value between the quotes and swaps it: for latitude the text starts at 10 and
        // its closing quote is at 15, so the five characters 51.47 become nan.
        const std::size_t at = attributes.find(field) + field.size();
        attributes.replace(at, attributes.find('"', at) - at, c.text);
        test::StandFileText file;
        file.stand(test::parkposText("A1", test::placedAt(51.47, -0.45, 20)))
            .stand(test::parkposText("A2", attributes))
            .stand(test::parkposText("A3", test::placedAt(51.471, -0.45, 20)));
        ASSERT_EQ(read(file), "") << attributes;
        ASSERT_EQ(stands.size(), 2u) << attributes;
        EXPECT_EQ(stands[1].name, "A3");
        // A refused stand uses up no number, so ids keep running without a gap: A3 is third in the
        // file and gets id 2.
        EXPECT_EQ(stands[1].id, 2);
        EXPECT_TRUE(logHas(fmt::format("===> stand A2: {}=\"{}\" is no finite number, refused", c.field, c.text)))
            << attributes;
    }
}

TEST(ReadDecimal, ReadsAsStrtodButRefusesWhatIsNotAFiniteNumber)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Two outcomes must stay apart: text without a number gives 0.0, as strtod does, while a value
    // that is infinite, not a number or too large for a double gives no value. Reading stops at
    // the first character that does not fit, so "  -3e2x" is -300.
    for (const Case& c : {Case{"12.5", 12.5}, Case{"  -3e2x", -300.0}, Case{"+7", 7.0}, Case{"abc", 0.0},
                          Case{"", 0.0}, Case{"+-1", 0.0}, Case{"1e400", std::nullopt}, Case{"-1e400", std::nullopt},
                          Case{"nan", std::nullopt}, Case{"inf", std::nullopt}, Case{"-Infinity", std::nullopt}}) {
        pugi::xml_document doc;
        doc.append_child("p").append_attribute("v").set_value(c.text);
        EXPECT_EQ(gf_readDecimalAttribute(doc.child("p"), "v"), c.value) << c.text;
    }
}

// Decimal numbers keep their point whatever locale the program runs in.
TEST_F(StandFileReader, ReadsNumbersInTheCLocale)
{
    // With a decimal comma in force a plain strtod would stop at the point and read 51.4775 as 51.
    // The second locale is tried only if the first is not installed.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    test::StandFileText file;
    file.stand(test::parkposText("A1", test::placedAt(51.4775, -0.4614, 25.5)));
    ASSERT_EQ(read(file), "");
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_DOUBLE_EQ(stands[0].position.lat, 51.4775);
    EXPECT_DOUBLE_EQ(stands[0].radius, 25.5 / 1852);
}

struct AdjacencyCase {
    const char* name;
    double bearing;
    double metres;
    double radiusA;
    double radiusB;
    bool adjacent;
};

TEST_F(StandFileReader, StandsAreAdjacentWhenTheirRadiiExceedATenthMoreThanTheirDistance)
{
    // The pairs to the east check that real distance counts: at this latitude a degree of
    // longitude is only about 0.62 times as long as one of latitude.
    const AdjacencyCase cases[] = {
        {"40 m north: 45 > 44", 0, 40, 25, 20, true},
        {"41 m north: 45 < 45.1", 0, 41, 25, 20, false},
        {"40 m east", pi / 2, 40, 25, 20, true},
        {"41 m east", pi / 2, 41, 25, 20, false},
        {"far apart", pi / 4, 400, 25, 20, false},
    };
    for (const AdjacencyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LatLon a{51.47, -0.45};
        // gf_destinationPoint takes its distance in feet, hence the division by 0.3048.
        const LatLon b = gf_destinationPoint(a, c.bearing, c.metres / 0.3048);
        // The constructor takes the radius in metres while the stand keeps nautical miles, the
        // unit of gf_distanceNm.
        std::vector<Stand> list;
        list.emplace_back("A", StandOptions{}, a, 0, c.radiusA, false, false, false);
        list.emplace_back("B", StandOptions{}, b, 0, c.radiusB, false, false, false);
        // Neighbours are listed by id and not by index, so the ids have to be set before the
        // computation.
        list[0].id = 1;
        list[1].id = 2;
        lf_computeAdjacentStands(list);
        EXPECT_EQ(list[0].adjacent, c.adjacent ? std::vector<std::int32_t>{2} : std::vector<std::int32_t>{});
        EXPECT_EQ(list[1].adjacent, c.adjacent ? std::vector<std::int32_t>{1} : std::vector<std::int32_t>{});
    }
}

struct LayoutCase {
    const char* name;
    LatLon centre;
    double spreadDegrees;
};

// The computation passes over pairs that provably lie too far apart: it must
// find exactly what testing every ordered pair finds, in stand order.
TEST_F(StandFileReader, AdjacencyEqualsTheTestOfEveryPair)
{
    // The layouts aim at shortcuts that compare coordinates. Across the date line two neighbours
    // can have longitudes of 179.999 and -179.998, and near the pole stands lie close together
    // although their longitudes differ. The wide layout has many pairs that can be passed over.
    const LayoutCase cases[] = {
        {"one airport", {51.47, -0.45}, 0.004},
        {"spread over two degrees", {51.47, -0.45}, 1.0},
        {"across the date line", {-17.75, 179.999}, 0.004},
        {"near the pole", {89.99, 10.0}, 0.004},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed seed makes the layout repeatable within one build, so a failure can be looked
        // into again.
        std::mt19937 random(11);
        std::uniform_real_distribution<double> offset(-c.spreadDegrees, c.spreadDegrees);
        std::uniform_real_distribution<double> radius(0, 60);
        std::vector<Stand> list;
        for (int i = 0; i < 300; ++i) {
            double lon = c.centre.lon + offset(random);
            if (lon > 180)
                lon -= 360;
            // Stand 7 has a radius of 400 m where the others stay below 60 m. It reaches stands
            // far beyond the usual range, which a cut-off reckoned from ordinary radii would miss.
            list.emplace_back("S" + std::to_string(i), StandOptions{}, LatLon{c.centre.lat + offset(random) / 4, lon},
                              0, i == 7 ? 400 : radius(random), false, false, false);
            list.back().id = i + 1;
        }
        // A comparison with NaN is false, so stands 20 to 22 must get no neighbours and must not
        // upset the search for the others. The -5 is set past the constructor and so counts in
        // nautical miles, too negative for a sum to exceed a distance. Stands 24 and 25 share one
        // position and have a distance of 0.
        list[20].radius = std::nan("");
        list[21].position.lat = std::nan("");
        list[22].position.lon = std::nan("");
        list[23].radius = -5;
        list[24].position = list[25].position;
        lf_computeAdjacentStands(list);
        // Tests every ordered pair in list order; comparing whole vectors therefore checks the
        // order of the ids as well.
        for (const Stand& a : list) {
            std::vector<std::int32_t> expected;
            for (const Stand& b : list)
                if (b.id != a.id && a.radius + b.radius > 1.1 * gf_distanceNm(a.position, b.position))
                    expected.push_back(b.id);
            ASSERT_EQ(a.adjacent, expected) << a.name;
        }
    }
}

TEST_F(StandFileReader, AFileWithoutStandsIsLoadedButSaysSo)
{
    test::StandFileText file;
    // A text does not mean failure here: the file counts as loaded all the same, so callers cannot
    // go by the text alone.
    EXPECT_EQ(read(file), "no stands found");
    EXPECT_TRUE(apfLoaded);
    std::string text = file.text();
    text.erase(text.find("<parkpositions>"));
    test::writeFile(simaddonFile, text);
    EXPECT_EQ(gf_readApf(simaddonFile, info, factors), "no stands found");
}

// A publisher that is no plain folder name has its learned file in the folder
// made of its name, where the save puts it; without one there, the parking
// percentage is 30.
TEST_F(StandFileReader, APublisherThatIsNoFolderNameReadsTheLearnedFileOfTheFolderMadeOfIt)
{
    // A value other than 30, so that the 30 below must come from the read.
    parkingPercentagePar.value = 55;
    test::StandFileText file;
    file.set("publisher", "Example Scenery Inc.");
    file.stand(test::parkposText("A1", test::placedAt(51.47, -0.45, 20)));
    const std::string thirdpartyFile = "airports/my_thirdparty/EGLL.xml";
    file.writeTo(thirdpartyFile);
    ASSERT_EQ(gf_readApf(thirdpartyFile, info, factors), "");
    EXPECT_EQ(parkingPercentagePar.value, 30);
    EXPECT_EQ(stands[0].options.size(), 0u);

    test::StandFileText learned;
    learned.parameters = {{"airport_name", "London Heathrow"}, {"publisher", "Example Scenery Inc."},
                          {"parking_percentage", "60"}};
    // The learned stand has no position of its own; its option has to end up on stand A1 of the
    // publisher's file.
    learned.stand(test::parkposText("A1", "", R"(<opt reg="G-EUPT" day="4" hh="11" cs="BAW1"/>)"));
    // The folder lacks the full stop at the end of the publisher's name, which Windows would not
    // keep in a folder name.
    learned.writeTo("airports/learned/thirdparty/Example Scenery Inc/EGLL.xml");
    stands.clear();
    ASSERT_EQ(gf_readApf(thirdpartyFile, info, factors), "");
    EXPECT_EQ(stands[0].options.size(), 1u) << logText();
    EXPECT_EQ(parkingPercentagePar.value, 60);
    EXPECT_FALSE(logHas("no folder name"));
}

TEST_F(StandFileReader, WithoutALearnedFileTheFactorsAreTheFilesAndParkingPercentageIs30)
{
    parkingPercentagePar.value = 55;
    test::StandFileText file;
    file.set("publisher", "simaddon").set("Qf_soft", "20").set("RT_traffic_week", "14");
    file.stand(test::parkposText("A1", test::placedAt(51.47, -0.45, 20)));
    ASSERT_EQ(read(file), "");
    // Both factors travel in the one value factors and are taken apart by these two functions.
    EXPECT_EQ(gf_realQualityFactor(factors), -1);
    EXPECT_EQ(gf_softQualityFactor(factors), 20);
    EXPECT_EQ(parkingPercentagePar.value, 30);
    EXPECT_EQ(rtTrafficWeek, 14);
    EXPECT_EQ(info.publisher, "simaddon");
    EXPECT_EQ(info.altitude, 83);
    EXPECT_EQ(info.airportName, "London Heathrow");
    // The altitude in feet has to reach three places: the file's info, the park airport and the
    // traffic client.
    EXPECT_EQ(parkAirport.alt, 83.0);
    EXPECT_EQ(trafficClient.airportElevationCopy(), 83.0);
    EXPECT_TRUE(apfLoaded);
    EXPECT_EQ(mainWindow.standCount, 1);
    EXPECT_EQ(mainWindow.parkAirportInfo.get(), "simaddon");
    EXPECT_EQ(mainWindow.qualityFactorText.get(), "-1/20");
    EXPECT_FALSE(handmadeApf);
    EXPECT_EQ(parkApfPath, simaddonFile);
    const std::string log = logText();
    for (const char* line :
         {"Airport file read from \"airports/my_simaddon/EGLL.xml\" for London Heathrow\r\n",
          "          parking_percentage      : 30%\r\n", "          publisher               : simaddon\r\n",
          "          altitude                : 83 ft\r\n", "          num_parkpos             : 1\r\n",
          "          quality factor          : -1/20\r\n", "          RT traffic week         : 14\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(StandFileReader, ErrorTextsOfFilesThatCannotBeRead)
{
    test::writeFile(simaddonFile, "<meta><info name='author' value='x'/>");
    EXPECT_EQ(gf_readApf(simaddonFile, info, factors).rfind(simaddonFile + " could not be loaded: ", 0), 0u);
    // Well-formed but without its meta part, the file parses and is still refused, with a text of
    // its own.
    test::StandFileText noMeta;
    noMeta.meta = false;
    EXPECT_EQ(read(noMeta), simaddonFile + " but refused to load, copyright problem");
    EXPECT_EQ(gf_readApf("airports/my_simaddon/NONE.xml", info, factors).rfind("airports/my_simaddon/NONE.xml could not be loaded", 0),
              0u);
    // The file itself is good, so the text can only come from the missing airport code.
    parkAirport.code.clear();
    EXPECT_EQ(read(test::StandFileText{}), "gf_readApf, no park airport set");
    EXPECT_FALSE(apfLoaded);
}

} // namespace
} // namespace apv
