/*
 * Checks the XML stand files that AirportFile::write makes, and that gf_readApf brings their
 * content back unchanged. The fixture builds an airport in memory, writes it and parses the result
 * with pugixml, so tests compare parameter and attribute names in document order. The second
 * argument of write picks between a whole stand list and a learned file that holds little more
 * than changes and options. The round trip writes one or two files, alters the global settings in
 * between, then reads into the global stand list and compares that with what was in memory.
 */
#include "records/stands.h"

#include "foundation/settings.h"
#include "parking/app_links.h"
#include "parking/quality_factor.h"
#include "parking/stand_adjacency.h"
#include "parking/stand_file_reader.h"
#include "parking_fixture.h"
#include "support/same_stands.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

namespace apv {
namespace {

// Adds the airline and type that test::optionAt does not take. An id of 0 makes a disabled option,
// which the writer is expected to leave out.
StandOption opt(std::int32_t id, std::int32_t day, std::initializer_list<int> slots, const std::string& reg,
                const std::string& airline, const std::string& type)
{
    StandOption o = test::optionAt(id, day, slots, reg);
    o.airline = airline;
    o.type = type;
    return o;
}

class StandFileWriter : public test::ParkingFolder {
protected:
    // The airport name and altitude set here are the values the round trip expects back, so a
    // change here must be made in its checks as well.
    AirportFile file(const std::string& publisher)
    {
        AirportFile f;
        f.icao = "EGLL";
        f.airportName = "London Heathrow";
        f.publisher = publisher;
        f.altitude = 83;
        f.qfReal = 70;
        f.qfSoft = 12;
        return f;
    }

    // The written document.
    pugi::xml_document written(const AirportFile& f, bool learnedMode)
    {
        // EXPECT is used because the ASSERT macros need a function returning void. After a failed
        // write or load the test goes on with whatever document there is, so its later checks are
        // likely to fail too.
        EXPECT_TRUE(f.write(target, learnedMode));
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(target.c_str()));
        return doc;
    }

    // Keeps document order, so comparing the result also pins the order of the parameters. pugixml
    // gives a null node for a missing element, so a file without a parameters section yields an
    // empty list, not a crash.
    static std::vector<std::string> parameterNames(const pugi::xml_document& doc)
    {
        std::vector<std::string> names;
        for (const pugi::xml_node p : doc.child("parameters").children("parameter"))
            names.emplace_back(p.attribute("name").value());
        return names;
    }

    // Lists the names in the order they are written. A null node has no attributes and gives an
    // empty list, which then fails the comparison.
    static std::vector<std::string> attributeNames(const pugi::xml_node& node)
    {
        std::vector<std::string> names;
        for (const pugi::xml_attribute a : node.attributes())
            names.emplace_back(a.name());
        return names;
    }

    // Relative, so it depends on the working directory of the test. Its folder has to exist before
    // a write, since write is expected to fail on a missing one.
    const std::filesystem::path target = "airports/my_simaddon/EGLL.xml";
};

Stand standAt(const std::string& name, double lat, double radiusMetres, bool heli = false)
{
    return Stand(name, {}, {lat, -0.4614}, pi / 2, radiusMetres, false, true, heli);
}

using Names = std::vector<std::string>;

// A whole stand list carries position, heading and radius of its stands but no options: A1 gets an
// enabled option in memory and must still have no opt element in the file.
TEST_F(StandFileWriter, ArchivedModeWritesWholeStandsWithoutOptions)
{
    AirportFile f = file("simaddon");
    // 0.0135 nautical miles times 1852 is 25.002 metres, which the one decimal of the file turns
    // into 25.0.
    f.stands.push_back(standAt("A1", 51.4775, 0.0135 * 1852));
    f.stands.back().options.push_back(opt(1, 1, {1}, "", "EZY", "A320"));
    f.stands.push_back(standAt("H1", 51.4776, 20, true));
    const pugi::xml_document doc = written(f, false);
    EXPECT_EQ(parameterNames(doc), (Names{"airport_name", "publisher", "altitude", "num_parkpos"}));
    EXPECT_TRUE(doc.child("meta").find_child_by_attribute("info", "name", "author"));
    const pugi::xml_node a1 = doc.child("parkpositions").first_child();
    EXPECT_EQ(attributeNames(a1), (Names{"id", "latitude", "longitude", "heading", "radius", "cargo", "ramp"}));
    // The values are compared as text to pin their format: six decimals for the latitude, one for
    // the heading in degrees and one for the radius in metres.
    EXPECT_STREQ(a1.attribute("latitude").value(), "51.477500");
    EXPECT_STREQ(a1.attribute("heading").value(), "90.0");
    EXPECT_STREQ(a1.attribute("radius").value(), "25.0");
    EXPECT_FALSE(a1.child("opt"));
    const pugi::xml_node h1 = a1.next_sibling();
    // A helicopter stand has the heli attribute in the place where A1 has cargo.
    EXPECT_EQ(attributeNames(h1), (Names{"id", "latitude", "longitude", "heading", "radius", "heli", "ramp"}));
}

// With a known publisher the list ends at num_parkpos, as the test before shows. Here BGLpath,
// manufacturer and creator follow it. The airport has no stands, and num_parkpos is written all
// the same.
TEST_F(StandFileWriter, ArchivedModeOfAnUnknownPublisherNamesTheMaker)
{
    const pugi::xml_document doc = written(file("unknown"), false);
    EXPECT_EQ(parameterNames(doc),
              (Names{"airport_name", "publisher", "altitude", "num_parkpos", "BGLpath", "manufacturer", "creator"}));
}

TEST_F(StandFileWriter, LearnedModeWritesTheSettingsAndTheStandsChanges)
{
    // A value of -1 keeps MAX_LIVE out of the file, so the expected parameter list below does not
    // have it. The end of the test sets 0, which must be written.
    maxLivePar.value = -1;
    AirportFile f = file("stock");
    f.stands.push_back(standAt("A1", 51.4775, 20));
    // With a registration given, airline and type are left out of the file: this option ends up
    // with reg, day and hh alone.
    f.stands.back().options.push_back(opt(1, 3, {10, 11}, "G-EUPT", "BAW", "A319"));
    StandOption coupled = opt(2, 4, {5}, "", "EZY", "A320");
    coupled.callsign = "ABC12";
    coupled.coupledCallsign = "XYZ34";
    coupled.soft = true;
    f.stands.back().options.push_back(coupled);
    f.stands.back().options.push_back(opt(0, 4, {6}, "", "EZY", "A320")); // disabled
    StandOption refused = opt(3, 4, {7}, "", "EZY", "A319");
    // A refused option is written like an ordinary one, with no attribute that marks it.
    refused.refused = true;
    f.stands.back().options.push_back(refused);
    f.stands.push_back(standAt("A2", 51.4776, 20));
    // The flag decides what a learned file says about a stand: the radius goes out with
    // radius_change because of it, while A1 with the same radius but no flag is written with its
    // id alone.
    f.stands.back().radiusChanged = true;
    f.stands.push_back(standAt("A3", 51.4777, 20));
    f.stands.back().cargoChanged = true;
    f.stands.back().cargo = true;
    f.stands.push_back(standAt("M1", 51.4778, 20));
    f.stands.back().manual = true;
    const pugi::xml_document doc = written(f, true);
    EXPECT_EQ(parameterNames(doc), (Names{"airport_name", "publisher", "num_parkpos", "LATERAL_RANGE", "AUTO_RANGE",
                                          "WEEK", "PARK_FAKE", "PARK_SOFT", "parking_percentage", "INITIAL_LOAD_ONLY",
                                          "MAX_FIT", "RT_PARKTRAFFIC_ONLY", "LEARN_SOFT"}));
    const pugi::xml_node a1 = doc.child("parkpositions").first_child();
    EXPECT_EQ(attributeNames(a1), (Names{"id"}));
    std::vector<Names> options;
    for (const pugi::xml_node o : a1.children("opt"))
        options.push_back(attributeNames(o));
    // Four options went in and three come out, as the one with id 0 is skipped. The reg attribute
    // is there even when the registration is empty, soft appears just for the soft option, and cs
    // is missing where no callsign was set.
    EXPECT_EQ(options, (std::vector<Names>{{"reg", "day", "hh"},
                                           {"reg", "airl", "type", "soft", "day", "hh", "cs"},
                                           {"reg", "airl", "type", "day", "hh"}}));
    EXPECT_STREQ(a1.first_child().attribute("hh").value(), "10,11");
    // Both callsigns share one attribute, joined by a colon.
    EXPECT_STREQ(a1.first_child().next_sibling().attribute("cs").value(), "ABC12:XYZ34");
    const pugi::xml_node a2 = a1.next_sibling();
    EXPECT_EQ(attributeNames(a2), (Names{"id", "radius_change", "radius"}));
    const pugi::xml_node a3 = a2.next_sibling();
    EXPECT_EQ(attributeNames(a3), (Names{"id", "cargo_change", "cargo"}));
    const pugi::xml_node m1 = a3.next_sibling();
    // A manual stand is written in full even in learned mode, with the manual mark as its last
    // attribute.
    EXPECT_EQ(attributeNames(m1), (Names{"id", "latitude", "longitude", "heading", "radius", "cargo", "ramp", "manual"}));

    maxLivePar.value = 0;
    // With the limit at 0 the name at index 12 is MAX_LIVE, the place LEARN_SOFT had while the
    // limit was -1. at() throws on a shorter list, so a missing parameter fails the test cleanly.
    EXPECT_EQ(parameterNames(written(f, true)).at(12), "MAX_LIVE");
}

// The handmade flag changes what learned mode writes: stands get their full attributes as in
// archived mode, yet keep their options, and the altitude and both quality factors join the
// parameters.
TEST_F(StandFileWriter, AHandmadeFileIsAWholeStandListWithItsFactors)
{
    AirportFile f = file("Foo Bar");
    f.handmade = true;
    f.stands.push_back(standAt("A1", 51.4775, 20));
    f.stands.back().options.push_back(opt(1, 3, {10}, "", "EZY", "A320"));
    const pugi::xml_document doc = written(f, true);
    const Names names = parameterNames(doc);
    // Just the first seven names are compared, so what follows the factors is left open here. The
    // slice relies on at least seven names being there.
    EXPECT_EQ(Names(names.begin(), names.begin() + 7),
              (Names{"airport_name", "publisher", "handmade", "altitude", "num_parkpos", "Qf_real", "Qf_soft"}));
    const pugi::xml_node a1 = doc.child("parkpositions").first_child();
    EXPECT_EQ(attributeNames(a1), (Names{"id", "latitude", "longitude", "heading", "radius", "cargo", "ramp"}));
    EXPECT_TRUE(a1.child("opt"));
}

// The bad stand sits between two good ones, so the test also shows that writing goes on after it.
TEST_F(StandFileWriter, AStandWithoutAValidRadiusIsLeftOutAndLogged)
{
    AirportFile f = file("simaddon");
    f.stands.push_back(standAt("A1", 51.4775, 20));
    f.stands.push_back(standAt("A2", 51.4776, std::nan("")));
    f.stands.push_back(standAt("A3", 51.4777, 20));
    const pugi::xml_document doc = written(f, false);
    std::vector<std::string> ids;
    for (const pugi::xml_node p : doc.child("parkpositions").children("parkpos"))
        ids.emplace_back(p.attribute("id").value());
    EXPECT_EQ(ids, (Names{"A1", "A3"}));
    // num_parkpos counts the stands that were written, 2, not the 3 held in memory.
    EXPECT_STREQ(doc.child("parameters").find_child_by_attribute("name", "num_parkpos").attribute("value").value(), "2");
    // The expected text stops after the longitude, which leaves the printed form of the remaining
    // values open.
    EXPECT_TRUE(logHas("===> stand A2 of EGLL has no valid position, heading or radius (51.4776, -0.4614, "))
        << logText();
    EXPECT_EQ(test::readFile(target).find("NAN"), std::string::npos);
}

// One row spoils a single stand and says whether it should still be found in the file. The spoil
// function runs after the stand has its option, just before the write.
struct NonFiniteCase {
    const char* name;
    bool learnedMode, handmade;
    std::function<void(Stand&)> spoil;
    bool written; // the stand is in the file, with its option when it has one
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the type.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const NonFiniteCase& c, std::ostream* os) { *os << c.name; }

class NonFiniteValues : public StandFileWriter, public ::testing::WithParamInterface<NonFiniteCase> {};

// A value that is no number never reaches the file; a stand is left out only
// by a form that would write it, so the learnt options of the others survive.
TEST_P(NonFiniteValues, NeverReachTheFileAndDropAStandOnlyFromAFormThatWritesThem)
{
    const NonFiniteCase& c = GetParam();
    AirportFile f = file("simaddon");
    f.handmade = c.handmade;
    f.stands.push_back(standAt("A1", 51.4775, 20));
    // The reference stays valid because no stand is added after this one; a further push could
    // move the vector's elements.
    Stand& spoilt = f.stands.emplace_back(standAt("A2", 51.4776, 20));
    spoilt.options.push_back(opt(1, 3, {20}, "D-AIRA", "DLH", "A321"));
    spoilt.options[0].learned = true;
    c.spoil(spoilt);
    const pugi::xml_document doc = written(f, c.learnedMode);
    const pugi::xml_node a2 = doc.child("parkpositions").find_child_by_attribute("parkpos", "id", "A2");
    EXPECT_EQ(static_cast<bool>(a2), c.written);
    // Archived mode writes no options, so the option can be looked for in learned files alone.
    if (c.written && c.learnedMode) {
        EXPECT_TRUE(a2.child("opt")) << "its learnt option is kept";
    }
    std::string text = test::readFile(target);
    // Libraries spell these values in different case, so the text is lowered first. The cast to
    // unsigned char matters, as std::tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // The leading quote ties the match to the start of an attribute value, so letters inside a
    // word or name cannot set it off.
    for (const char* bad : {"\"nan", "\"-nan", "\"inf", "\"-inf"})
        EXPECT_EQ(text.find(bad), std::string::npos) << bad;
    if (!c.written) {
        EXPECT_TRUE(logHas("===> stand A2 of EGLL has no valid position, heading or radius")) << logText();
    }
}

// Both constants stand at namespace scope so that the lambdas below can use them without a
// capture.
const double nan = std::nan("");
const double inf = std::numeric_limits<double>::infinity();

// The expected result follows from the form: archived, manual and handmade stands need position,
// heading and radius, so one bad value drops them. The short learned form does without these, so
// the stand stays and keeps its option.
INSTANTIATE_TEST_SUITE_P(
    WriteModes, NonFiniteValues,
    ::testing::Values(
        NonFiniteCase{"archivedRadius", false, false, [](Stand& s) { s.radius = inf; }, false},
        NonFiniteCase{"archivedLatitude", false, false, [](Stand& s) { s.position.lat = nan; }, false},
        NonFiniteCase{"archivedHeading", false, false, [](Stand& s) { s.heading = nan; }, false},
        NonFiniteCase{"learnedShortFormRadius", true, false, [](Stand& s) { s.radius = nan; }, true},
        NonFiniteCase{"learnedShortFormPosition", true, false, [](Stand& s) { s.position.lon = inf; }, true},
        NonFiniteCase{"learnedRadiusChange", true, false,
                      [](Stand& s) {
                          // The changed radius would normally go into the file. The stand is still
                          // expected there for the sake of its option, with no nan in the text.
                          s.radius = nan;
                          s.radiusChanged = true;
                      },
                      true},
        NonFiniteCase{"learnedManualRadius", true, false,
                      [](Stand& s) {
                          // The manual flag alone turns the outcome round: the same bad radius is
                          // harmless to the short form but drops a stand that is written in full.
                          s.manual = true;
                          s.radius = nan;
                      },
                      false},
        NonFiniteCase{"learnedManualLongitude", true, false,
                      [](Stand& s) {
                          s.manual = true;
                          s.position.lon = -inf;
                      },
                      false},
        NonFiniteCase{"handmadeHeading", true, true, [](Stand& s) { s.heading = inf; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandFileWriter, ReplacesTheFileThroughATemporaryOne)
{
    test::writeFile(target, "old");
    // A second name of the old file: writing in place would change what it
    // shows; a new file put in place by a rename leaves it whole.
    const std::filesystem::path oldName = target.parent_path() / "old-link";
    std::filesystem::create_hard_link(target, oldName);
    EXPECT_TRUE(file("simaddon").write(target, false));
    EXPECT_EQ(test::readFile(oldName), "old");
    // The link has to go before the folder is listed, or the loop below would take it for a
    // leftover.
    std::filesystem::remove(oldName);
    EXPECT_NE(test::readFile(target).find("<parkpositions"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        EXPECT_EQ(entry.path().filename(), "EGLL.xml") << "nothing left beside it";
    // A missing folder makes write return false; it is not expected to create one.
    EXPECT_FALSE(file("simaddon").write("airports/no such folder/EGLL.xml", false));
}

// ---- round trip: what is written is read back the same ----

struct Settings {
    int lateralRange, parkingPercentage, maxFit, maxLive;
    bool autoRange, week, parkFake, parkSoft, initialLoadOnly, rtParkTrafficOnly, learnSoft;
    // Returns references into this object, so the object must outlive the tuple. A new field has
    // to be added here, in apply() and in current(), or the round trip will not notice that it is
    // lost.
    auto tie() const
    {
        return std::tie(lateralRange, parkingPercentage, maxFit, maxLive, autoRange, week, parkFake, parkSoft,
                        initialLoadOnly, rtParkTrafficOnly, learnSoft);
    }
    // Overwrites the global parameters. The round trip calls it once with the values to be saved,
    // and again with different ones before reading.
    void apply() const
    {
        lateralRangePar.value = lateralRange;
        parkingPercentagePar.value = parkingPercentage;
        maxFitPar.value = maxFit;
        maxLivePar.value = maxLive;
        autoRangePar.value = autoRange;
        weekPar.value = week;
        parkFakePar.value = parkFake;
        parkSoftPar.value = parkSoft;
        initialLoadOnlyPar.value = initialLoadOnly;
        rtParkTrafficOnlyPar.value = rtParkTrafficOnly;
        learnSoftPar.value = learnSoft;
    }
    static Settings current()
    {
        // The values are matched to the fields by position, so their order must follow the
        // declarations: four numbers, then seven flags.
        return {lateralRangePar.value,  parkingPercentagePar.value, maxFitPar.value,         maxLivePar.value,
                autoRangePar.value,     weekPar.value,              parkFakePar.value,       parkSoftPar.value,
                initialLoadOnlyPar.value, rtParkTrafficOnlyPar.value, learnSoftPar.value};
    }
};

struct RoundTripCase {
    const char* name;
    // What is in memory when the file is written; the archived file in
    // memory is written first, the learned one over it.
    std::function<void(AirportFile& archived, AirportFile& learned)> fill;
    // When set, the learned file is written too, and its stands are the expected ones instead of
    // the archived ones.
    bool learnedFile;
};

// Stands as a stand file gives them: numbered, with their adjacency.
std::vector<Stand> asRead(std::vector<Stand> list)
{
    // Numbers run from 1 in list order and are given before the adjacency is worked out. The list
    // is taken by value, so the caller's stands keep their own ids.
    std::int32_t id = 0;
    for (Stand& s : list)
        s.id = ++id;
    lf_computeAdjacentStands(list);
    return list;
}

TEST_F(StandFileWriter, WhatIsWrittenIsReadBackTheSame)
{
    const auto baseStands = [] {
        std::vector<Stand> list;
        // A1 and A2 are 0.00021 degrees of latitude apart, about 23 metres, while their radii add
        // up to 45, so the circles overlap. H1 lies some 140 metres further north.
        list.push_back(Stand("A1", {}, {51.4775, -0.4614}, 1.25, 25, false, false, false));
        list.push_back(Stand("A2", {}, {51.47771, -0.4614}, 3.0, 20, true, true, false)); // next to A1
        list.push_back(Stand("H1", {}, {51.479, -0.4614}, 0.5, 15, false, true, true));
        return list;
    };
    StandOption a = opt(1, 7, {46, 47}, "G-EUPT", "BAW", "A319"); // the data base's airline and type
    // The two options use both ends of the week: day 7 with slots 46 and 47 here, and day 1 with
    // slot 0 in the next one.
    a.callsign = "BAW1";
    a.coupledCallsign = "BAW2";
    a.learned = true;
    StandOption b = opt(2, 1, {0}, "", "EZY", "A320");
    b.soft = true;
    b.learned = true;
    b.callsign = "EZY1";
    const RoundTripCase cases[] = {
        {"an archived file",
         [&](AirportFile& archived, AirportFile&) { archived.stands = baseStands(); }, false},
        {"a learned file over a stock file",
         [&](AirportFile& archived, AirportFile& learned) {
             archived.stands = baseStands();
             learned.stands = baseStands();
             learned.stands[0].options = {a, b};
             // The field holds nautical miles although the constructor is given metres, hence the
             // division for a radius of 30 metres.
             learned.stands[1].radius = 30 / 1852.0;
             learned.stands[1].radiusChanged = true;
             learned.stands[2].cargo = true;
             learned.stands[2].cargoChanged = true;
             Stand manual("M1", {}, {51.4792, -0.4614}, 0.0, 18, false, true, false);
             manual.manual = true;
             manual.options = {opt(1, 2, {3}, "", "DLH", "A20N")};
             manual.options[0].learned = true;
             learned.stands.push_back(manual);
         },
         true},
        {"a hand-made file",
         [&](AirportFile& archived, AirportFile& learned) {
             archived.stands = baseStands();
             learned.handmade = true;
             learned.stands = baseStands();
             // The handmade list lacks A1, which the archived file has. The expected result is the
             // two remaining stands, so a handmade list must replace the archived one and not be
             // merged with it.
             learned.stands.erase(learned.stands.begin());
             learned.stands[0].options = {a, b};
             for (StandOption& o : learned.stands[0].options)
                 o.learned = false; // a hand-made file's options count as its own
         },
         true},
    };
    // This link has to store the lateral range, as the comparison of settings reads it from the
    // parameter. 55 must lie within the parameter's bounds to come back unchanged.
    gf_parkingAppLinks().setLateralRange = [](int n) { lateralRangePar.value = lateralRangePar.bounded(n); };
    const Settings saved{55, 40, 11, 120, false, true, false, true, true, false, false};
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader is given just the archived path, yet is expected to bring in the learned file
        // as well. One left from the case before would therefore mix into this one.
        std::filesystem::remove("airports/learned/simaddon/EGLL.xml");
        AirportFile archived = file("simaddon");
        AirportFile learned = file("simaddon");
        c.fill(archived, learned);
        ASSERT_TRUE(archived.write(target, false));
        if (c.learnedFile) {
            saved.apply();
            ASSERT_TRUE(learned.write("airports/learned/simaddon/EGLL.xml", true));
            // Differs from the saved values in all eleven fields, so a setting that the reader
            // does not restore shows up in the comparison.
            Settings{40, 30, 47, -1, true, false, true, false, false, true, true}.apply();
        }
        // gf_readApf fills this global list, so what an earlier case read has to be cleared first.
        stands.clear();
        ApfInfo info;
        QualityFactors factors = 0;
        // An empty string means success; any other text is the failure, which the assertion
        // prints.
        ASSERT_EQ(gf_readApf(target.string(), info, factors), "");
        EXPECT_EQ(info.airportName, "London Heathrow");
        EXPECT_EQ(info.publisher, "simaddon");
        EXPECT_EQ(info.altitude, 83);
        EXPECT_EQ(handmadeApf, learned.handmade);
        const std::vector<Stand> expected = asRead(c.learnedFile ? learned.stands : archived.stands);
        test::expectSameStands(expected, stands);
        if (c.learnedFile) {
            EXPECT_EQ(Settings::current().tie(), saved.tie());
        }
        if (learned.handmade) {
            // The expected factors are worked out from the stands just read, not taken from the 70
            // and 12 that file() sets.
            EXPECT_EQ(factors, lf_QualityFactor(stands));
        }
    }
    // The links are global and would otherwise keep this test's lambda for the tests that follow.
    gf_parkingAppLinks() = {};
}

} // namespace
} // namespace apv
