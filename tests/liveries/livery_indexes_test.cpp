// The catalogue's indexes, its census in the log, the categories switched
// off, the look-ups, and the life of the title views across a rebuild.
#include "catalogue_fixture.h"
#include "foundation/settings_test_support.h"

#include "liveries/livery_matching.h"
#include "liveries/regcode_titles.h"
#include "refdata/livery_queries.h"
#include "shell/main_window.h"
#include "support/parameters_file.h"

#include <set>

namespace apv::test {
namespace {

using Titles = std::vector<std::string>;

Titles lf_texts(const std::vector<TitleView>& views) { return {views.begin(), views.end()}; }

std::set<std::string> lf_keys(const TypeTitleViews& types)
{
    std::set<std::string> keys;
    for (const auto& entry : types)
        keys.insert(entry.first);
    return keys;
}

class IndexTest : public CatalogueTest {};

TEST_F(IndexTest, PassengerAndCargoTitlesOfOneAirline)
{
    // The fields are airline, type, title, registration, priority and cargo. A320 has a passenger
    // and a cargo livery, B744 just a cargo one: so airlineIndex holds two titles for A320, the
    // passenger index lacks B744, and A320 counts as a model on both sides, giving 1 pax and 2
    // cargo models in the log.
    install({{"BAW", "A320", "BA A320", "", 1, false},
             {"BAW", "A320", "BA A320 Freighter", "", 1, true},
             {"BAW", "B744", "BA B744 Cargo", "", 1, true}});
    ASSERT_EQ(airlineIndex.size(), 1u);
    EXPECT_EQ(airlineIndex.at("BAW").at("A320").size(), 2u);
    EXPECT_EQ(airlineIndex.at("BAW").at("B744").size(), 1u);
    EXPECT_EQ(lf_keys(paxAirlineIndex.at("BAW")), std::set<std::string>{"A320"});
    EXPECT_EQ(lf_keys(cargoAirlineIndex.at("BAW")), (std::set<std::string>{"A320", "B744"}));
    EXPECT_EQ(lf_texts(cargoAirlineIndex.at("BAW").at("A320")), Titles{"BA A320 Freighter"});
    // Place 0 of anyAirlineIndex holds the passenger types, place 1 the cargo types.
    EXPECT_EQ(lf_keys(anyAirlineIndex[0]), std::set<std::string>{"A320"});
    EXPECT_EQ(lf_keys(anyAirlineIndex[1]), (std::set<std::string>{"A320", "B744"}));
    EXPECT_TRUE(logHas("\r\n\r\nProcessing scanned liveries\r\n"));
    EXPECT_TRUE(logHas("0 registration codes\r\n1 airlines, 1 pax aircraft models and 2 cargo aircraft models\r\n"));
    EXPECT_TRUE(liveryIndexesBuilt);
    EXPECT_EQ(mainWindow.liveryCount.load(), 3);
}

TEST_F(IndexTest, TitlesKeepTheScannedOrderAndATitleOfTwoAirlinesCountsTwice)
{
    install({{"DLH", "A320", "Shared", "", 1, false},
             {"DLH", "A320", "B without registration", "", 1, false},
             {"DLH", "A320", "A registered", "D-AIZA", 1, false},
             {"EWG", "A320", "Shared", "", 1, false}});
    // The order is not that of the list above: the titles without a registration come first, B
    // before Shared, and the registered one comes last although its text sorts before both.
    EXPECT_EQ(lf_texts(paxAirlineIndex.at("DLH").at("A320")),
              (Titles{"B without registration", "Shared", "A registered"}));
    // Sorted here because the order across airlines is left open. Shared comes up twice, once for
    // DLH and once for EWG.
    Titles any = lf_texts(anyAirlineIndex[0].at("A320"));
    std::sort(any.begin(), any.end());
    EXPECT_EQ(any, (Titles{"A registered", "B without registration", "Shared", "Shared"}));
    // Compares addresses, not text: the title found by its name and EWG's entry have to point at
    // the same stored characters.
    EXPECT_EQ(gf_findTitle("Shared").data(), airlineIndex.at("EWG").at("A320").front().title.data())
        << "one text for both airlines";
    EXPECT_TRUE(gf_findTitle("Not installed").empty());
    EXPECT_TRUE(gf_airlineHasModel("EWG", "A320"));
    EXPECT_FALSE(gf_airlineHasModel("EWG", "A321"));
    EXPECT_TRUE(gf_modelHasLivery("A320"));
}

TEST_F(IndexTest, RunOfAnAirlineOutOfOrderIsDropped)
{
    // An edited saved scan: the second run of DLH finds its key taken.
    scannedLiveries = {{"DLH", "A320", "first", "", 0, false},
                       {"EWG", "A320", "between", "", 0, false},
                       {"DLH", "A321", "second run", "", 0, false}};
    // The list is processed as it stands, not through install(). A late run is not merged into the
    // first: DLH keeps one type, A320, and its A321 is lost to the look-ups as well.
    gf_processScannedLiveries();
    EXPECT_EQ(airlineIndex.at("DLH").size(), 1u);
    EXPECT_FALSE(gf_airlineHasModel("DLH", "A321"));
}

TEST_F(IndexTest, AirlineCodesAreCutToThreeCharacters)
{
    install({{"BAW", "A320", "a", "", 1, false}, {"EZ", "A320", "b", "", 1, false}, {"PVTX", "C172", "c", "", 1, false}});
    std::vector<std::string> codes = gf_liveryAirlineCodes();
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"BAW", "EZ", "PVT"}));
}

// Lines of the log as they were written, without their line ends.
std::vector<std::string> lf_logLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Empty lines are kept as empty strings, and text after the last line end is left out:
    // "a\r\n\r\nb" gives a and an empty line.
    for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(log.substr(start, end - start));
    return lines;
}

std::vector<LiveryData> lf_genericTypes(int count)
{
    std::vector<LiveryData> list;
    for (int i = 0; i < count; ++i)
        list.push_back({"ZZZ", fmt::format("T{:02}", i), fmt::format("Generic {:02}", i), "", 1, false});
    return list;
}

// The model lines after the generic census of that many generic types.
std::vector<std::string> lf_genericModelLines(const std::string& log, int count)
{
    const std::vector<std::string> lines = lf_logLines(log);
    // The header has to match in full, with the plural models, so this helper does not fit a count
    // of 1, whose header reads "1 model have a generic livery".
    auto at = std::find(lines.begin(), lines.end(), fmt::format("{} models have a generic livery", count));
    if (at == lines.end())
        return {};
    // Stepping past the header first matters, because it has no leading blanks and would end the
    // search at once. The model lines are those that start with two blanks, up to the first line
    // that does not.
    const auto end = std::find_if(++at, lines.end(), [](const std::string& l) { return !l.starts_with("  "); });
    return {at, end};
}

TEST_F(IndexTest, GenericModelsTwentyALine)
{
    install(lf_genericTypes(45));
    EXPECT_EQ(lf_genericModelLines(logText(), 45),
              (std::vector<std::string>{
                  "  T00,T01,T02,T03,T04,T05,T06,T07,T08,T09,T10,T11,T12,T13,T14,T15,T16,T17,T18,T19",
                  "  T20,T21,T22,T23,T24,T25,T26,T27,T28,T29,T30,T31,T32,T33,T34,T35,T36,T37,T38,T39",
                  "  T40,T41,T42,T43,T44"}));
}

TEST_F(IndexTest, ExactlyFortyModelsGiveTwoLines)
{
    install(lf_genericTypes(40));
    // 40 fills two lines of 20 exactly. A third line with nothing but the two leading blanks would
    // be picked up by the helper as well and make the count 3.
    const std::vector<std::string> lines = lf_genericModelLines(logText(), 40);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].ends_with("T38,T39"));
}

TEST_F(IndexTest, OneGenericModelAndNone)
{
    install({{"ZZZ", "A320", "Generic", "", 1, false}});
    EXPECT_TRUE(logHas("\r\n1 model have a generic livery\r\n  A320\r\n"));
    install({{"DLH", "A320", "LH", "", 1, false}});
    EXPECT_TRUE(logHas("\r\nNo generic liveries\r\n"));
}

TEST_F(IndexTest, CategoryCensusAndTheOptionalCategoriesSwitchedOff)
{
    // Switched off before the build, so that there is nothing left to switch off for HighPerf and
    // no message may be written, although the category is as empty as Rotorcraft.
    highPerfAircraftPar.value = false;
    // Large gets one passenger livery and three cargo ones: FDX and UPS for A320, FDX for A321.
    // A320 has three of these four but is named once in the model line.
    install({{"DLH", "A320", "LH A320", "", 1, false},
             {"FDX", "A320", "FedEx A320 1", "", 1, true},
             {"UPS", "A320", "UPS A320", "", 1, true},
             {"FDX", "A321", "FedEx A321", "", 1, true},
             {"PVT", "C172", "Private C172", "", 1, false}});
    for (const std::string& line : {
             std::string("Category Light: 1 pax liverie\r\n  C172\r\n"),
             std::string("Category Buzjets: No livery found\r\n"),
             std::string("Category Large: 1 pax liverie and 3 cargo liveries\r\n  A320,A321\r\n"),
             std::string("Category Heavy: No livery found\r\n"),
             std::string("Category HighPerf: No livery found\r\nCategory Rotorcraft: No livery found\r\n"),
             std::string("\r\nHELICOPTERS temporary switched off because you do not have Helicopters installed\r\n"),
         })
        EXPECT_TRUE(logHas(line)) << line;
    EXPECT_FALSE(logHas("HIGH_PERF_AIRCRAFT temporary")) << "it was off already";
    EXPECT_FALSE(helicoptersPar.value);
    // The switch-off reaches the parameters file too, not just the value in memory.
    EXPECT_EQ(storedParameter(gf_parametersXmlPath(), "HELICOPTERS"), "false");
    EXPECT_TRUE(lightAircraftPar.value);
    EXPECT_EQ(lightModels, std::vector<std::string>{"C172"});
    EXPECT_TRUE(rotorcraftModels.empty());

    install({{"FDX", "A320", "FedEx A320", "", 1, true}});
    // A passenger count of 0 is still written when there are cargo liveries, whereas the Light
    // line above leaves out its cargo count of 0.
    EXPECT_TRUE(logHas("Category Large: 0 pax liveries and 1 cargo liverie\r\n"));
    EXPECT_TRUE(logHas("LIGHT_AIRCRAFT temporary switched off because you do not have light aircraft installed\r\n"));
    EXPECT_TRUE(lightModels.empty()) << "a new build starts from nothing";
}

// A category without liveries cannot be switched on in the window: its check
// box is greyed out, also when it was off already; one with liveries is not.
TEST_F(IndexTest, ACategoryWithoutLiveriesHasItsCheckBoxDisabled)
{
    test::FakeControls controls;
    highPerfAircraftPar.value = false;
    for (BoolUIParameter* setting : {&helicoptersPar, &highPerfAircraftPar, &lightAircraftPar})
        setting->createCheckBox(nullptr, nullptr, 0);
    install({{"DLH", "A320", "LH A320", "", 1, false}, {"PVT", "C172", "Private C172", "", 1, false}});
    EXPECT_FALSE(test::FakeControls::of(helicoptersPar.hwnd).enabled);
    EXPECT_FALSE(test::FakeControls::of(highPerfAircraftPar.hwnd).enabled);
    EXPECT_TRUE(test::FakeControls::of(lightAircraftPar.hwnd).enabled);
    // The fake controls end with this test but the settings do not, so their handles are taken
    // away.
    for (BoolUIParameter* setting : {&helicoptersPar, &highPerfAircraftPar, &lightAircraftPar})
        setting->hwnd = nullptr;
}

TEST_F(IndexTest, SecondBuildOfTheRunIsSkipped)
{
    install({{"DLH", "A320", "LH A320", "", 1, false}});
    // Two liveries against the first scan's one, so an unwanted build would raise the count to 2.
    // Calling gf_processScannedLiveries() again does not rebuild, while a second install() does,
    // as other tests here show.
    scannedLiveries = {{"BAW", "A320", "BA A320", "", 0, false}, {"BAW", "A321", "BA A321", "", 0, false}};
    gf_processScannedLiveries();
    EXPECT_TRUE(logHas("Processing scanned liveries skipped; already done in previous start-up\r\n"));
    EXPECT_EQ(mainWindow.liveryCount.load(), 1);
    EXPECT_EQ(airlineIndex.count("BAW"), 0u);
}

// The window asks for a new build (a rescan, another edition) while aircraft
// of the ending run still hold their titles, a queued creation its title and
// the registration codes theirs: every view must still read its text.
TEST_F(IndexTest, TitleViewsOutliveARebuildOfTheIndexes)
{
    std::filesystem::create_directories(myRegcodesFolder);
    // Has to be there before install(), which fills regcodeTitles from it. One line gives the
    // title two registrations.
    writeFile(myRegcodesFolder / "codes.txt", "Lufthansa Airbus A320-200 of the first scan;D-AIZB,D-AIZC\r\n");
    install({{"DLH", "A320", "Lufthansa Airbus A320-200 of the first scan", "", 1, false}});
    AircraftInfo live = aircraft("DLH", "A320", "", Large);
    ASSERT_EQ(gf_matchLiveLivery(live), LiveryMatch::found);
    // A copy of the view, not a reference into regcodeTitles: the rebuild empties that table, and
    // the text behind the view has to last.
    const TitleView byRegistration = regcodeTitles.at("D-AIZB");

    install({{"BAW", "B738", "British Airways Boeing 737-800 of the second scan", "", 1, false}});
    EXPECT_EQ(live.liveryTitle, "Lufthansa Airbus A320-200 of the first scan");
    EXPECT_EQ(byRegistration, "Lufthansa Airbus A320-200 of the first scan");
    EXPECT_TRUE(gf_findTitle("Lufthansa Airbus A320-200 of the first scan").empty()) << "no longer installed";
    // codes.txt is still there, but its title is not in the new catalogue, so its registrations
    // are not taken in.
    EXPECT_TRUE(regcodeTitles.empty());
    EXPECT_EQ(gf_findTitle("British Airways Boeing 737-800 of the second scan"),
              "British Airways Boeing 737-800 of the second scan");
}

} // namespace
} // namespace apv::test
