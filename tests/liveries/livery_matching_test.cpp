// The livery matching against a small catalogue: the steps each depth
// allows, private and cargo aircraft, an operator flying for another
// airline, special and refused titles, the static entry and the summary.
#include "catalogue_fixture.h"

#include "liveries/livery_matching.h"
#include "liveries/regcode_titles.h"
#include "records/stands.h"
#include "simlink/livery_reports.h"

#include <set>
#include <thread>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

// BAW A320 has one livery of its own registration and a special one that
// only G-EUPA gets; DLH has no A319 and no A320 of its own; EWG flies an
// A319 that the data base gives DLH as operator, and an A321.
const std::vector<LiveryData> smallCatalogue = {
    {"BAW", "A320", "BA A320", "G-EUYA", 1, false},
    {"BAW", "A320", "BA Retro", "", 1, false},
    {"BAW", "B744", "BA B744 Cargo", "", 1, true},
    {"DLH", "A20N", "LH A20N", "", 1, false},
    {"DLH", "A321", "LH A321", "", 1, false},
    {"EWG", "A319", "EW A319", "", 1, false},
    {"EWG", "A321", "EW A321", "", 1, false},
    {"ZZZ", "A320", "Generic A320", "", 1, false},
    {"ZZZ", "C172", "Generic C172", "", 1, false},
    {"PVT", "C182", "Private C182", "", 1, false},
    {"PVT", "C152", "Private C152", "", 1, false},
    {"PVT", "C208", "Private C208", "", 1, false},
    {"FDX", "C208", "FedEx C208 Cargo", "", 1, true},
    {"KLM", "B738", "KL B738", "", 1, false},
    {"KLM", "B738", "KL B738 Orange", "", 1, false},
};

class MatchingTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Airline EWG, type A319, operator DLH. A request for DLH with D-AEWA can so go on to
        // EWG's liveries where DLH has none that fits.
        dbaseRecords["D-AEWA"] = DbaseRecord{"EWG", "A319", "DLH", false};
        std::filesystem::create_directories(myRegcodesFolder);
        // Written before install(), which reads it: G-EUPA gets BA Retro at step 1, and another
        // registration cannot draw that title.
        writeFile(myRegcodesFolder / "specials.txt", "BA Retro;G-EUPA\r\n");
        install(smallCatalogue);
    }
};

struct DepthCase {
    const char* name;
    AircraftInfo aircraft;
    int depth;
    std::vector<std::string> refused; // titles the simulator refused before
    std::string title;                // the one title it must get ("" none)
    // Step and depth are two scales: the depth is what the setting permits, the step is what gets
    // counted. A private C172 gets its generic title at depth 2, yet it counts as step 4. 0 stands
    // for no title.
    int step;                         // the step that gives it
    // notInstalled and refused both leave the title empty; refused is kept for a request whose
    // fitting titles the simulator has turned down.
    LiveryMatch outcome;
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

AircraftInfo lf_aircraft(const std::string& airline, const std::string& type, const std::string& registration,
                         std::int32_t category, bool cargo = false)
{
    return CatalogueTest::aircraft(airline, type, registration, category, cargo);
}

class DepthTable : public MatchingTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthTable, TitleAndStep)
{
    const DepthCase& c = GetParam();
    matchingDepthPar.value = c.depth;
    notCreatedTitles = c.refused;
    // Draws are random: every draw must come to the same title.
    constexpr int draws = 25;
    for (int i = 0; i < draws; ++i) {
        // A fresh copy for each draw, so that the title of one draw cannot carry over into the
        // next.
        AircraftInfo a = c.aircraft;
        EXPECT_EQ(gf_matchLiveLivery(a), c.outcome);
        ASSERT_EQ(std::string(a.liveryTitle), c.title) << "draw " << i;
    }
    // Step n is counted at place n - 1. The expected step has to show all 25 draws and the other
    // five 0; a row with step 0 equals no pass of this loop, so all six must be 0.
    for (int step = 1; step <= 6; ++step)
        EXPECT_EQ(matchesPerStep[step - 1].load(), step == c.step ? static_cast<std::uint32_t>(draws) : 0u) << step;
}

const auto found = LiveryMatch::found;
const auto none = LiveryMatch::notInstalled;
const auto refused = LiveryMatch::refused;

// BA Retro is reserved, so G-EUZZ is left with BA A320 at step 2; with that title refused, G-EUYA
// finds nothing under BAW and gets Generic A320 at step 4. No livery is for a C150, so XYZ takes
// the similar C152 at step 6. A cargo aircraft accepts a passenger livery of its own airline, but
// across airlines it gets the cargo title. Refusing LH A20N gives refused for DLH's A20N, while
// for SWR's A320 it has no bearing and the result is notInstalled.
INSTANTIATE_TEST_SUITE_P(
    Steps, DepthTable,
    ::testing::Values(
        DepthCase{"registrationAtDepth1", lf_aircraft("BAW", "A320", "G-EUYA", Large), 1, {}, "BA A320", 1, found},
        DepthCase{"depth1WithoutARegistrationCode", lf_aircraft("DLH", "A20N", "D-AINX", Large), 1, {}, "", 0, none},
        DepthCase{"specialTitleByItsRegistration", lf_aircraft("BAW", "A320", "G-EUPA", Large), 1, {}, "BA Retro", 1,
                  found},
        DepthCase{"specialTitleNeverDrawnForAnother", lf_aircraft("BAW", "A320", "G-EUZZ", Large), 2, {}, "BA A320",
                  2, found},
        DepthCase{"airlineAndTypeAtDepth2", lf_aircraft("DLH", "A20N", "", Large), 2, {}, "LH A20N", 2, found},
        DepthCase{"operatorFliesForAnotherAirline", lf_aircraft("DLH", "A319", "D-AEWA", Large), 2, {}, "EW A319", 2,
                  found},
        DepthCase{"similarTypeNeedsDepth3", lf_aircraft("DLH", "A320", "", Large), 2, {}, "", 0, none},
        DepthCase{"similarTypeOfTheAirlineAtDepth3", lf_aircraft("DLH", "A320", "", Large), 3, {}, "LH A321", 3,
                  found},
        // DLH's own A321 refused: its similar type under the registration's airline.
        DepthCase{"similarTypeUnderTheRegistrationsAirline", lf_aircraft("DLH", "A320", "D-AEWA", Large), 3,
                  {"LH A321"}, "EW A321", 3, found},
        DepthCase{"genericNeedsDepth4", lf_aircraft("SWR", "A320", "", Large), 3, {}, "", 0, none},
        DepthCase{"genericAtDepth4", lf_aircraft("SWR", "A320", "", Large), 4, {}, "Generic A320", 4, found},
        DepthCase{"privateTakesTheGenericAtDepth2", lf_aircraft("PVT", "C172", "", Light), 2, {}, "Generic C172", 4,
                  found},
        DepthCase{"lightTakesTheGenericAtDepth3", lf_aircraft("XYZ", "C172", "", Light), 3, {}, "Generic C172", 4,
                  found},
        DepthCase{"lightTakesAnyAirlinesType", lf_aircraft("XYZ", "C182", "", Light), 3, {}, "Private C182", 5, found},
        DepthCase{"lightTakesAnyAirlinesSimilarType", lf_aircraft("XYZ", "C150", "", Light), 4, {}, "Private C152", 6,
                  found},
        DepthCase{"largeWithoutAirlineOrGeneric", lf_aircraft("", "A321", "", Large), 4, {}, "", 0, none},
        DepthCase{"cargoTakesItsAirlinesPassengerLivery", lf_aircraft("BAW", "A320", "", Large, true), 2, {},
                  "BA A320", 2, found},
        DepthCase{"cargoKeepsToCargoWithAnyAirline", lf_aircraft("XYZ", "C208", "", Light, true), 4, {},
                  "FedEx C208 Cargo", 5, found},
        DepthCase{"passengerWithAnyAirline", lf_aircraft("XYZ", "C208", "", Light), 4, {}, "Private C208", 5, found},
        DepthCase{"refusedRegistrationGoesOnToTheNextSteps", lf_aircraft("BAW", "A320", "G-EUYA", Large), 4,
                  {"BA A320"}, "Generic A320", 4, found},
        DepthCase{"refusedTitleLeftOutOfTheDraw", lf_aircraft("KLM", "B738", "", Large), 2, {"KL B738 Orange"},
                  "KL B738", 2, found},
        DepthCase{"onlyRefusedTitlesFit", lf_aircraft("DLH", "A20N", "", Large), 4, {"LH A20N"}, "", 0, refused},
        DepthCase{"refusalOfAnotherTypeIsNoExcuse", lf_aircraft("SWR", "A320", "", Large), 3, {"LH A20N"}, "", 0,
                  none}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

TEST_F(MatchingTest, MatchIsLoggedWhileLogIsOnAndSetsTheFsltlFlag)
{
    // Replaces the small catalogue. The two titles differ in the letter case of the mark, and the
    // flag is set for the one in capitals.
    install({{"WZZ", "A20N", "FSLTL_A20N Wizz", "", 1, false}, {"WZZ", "A321", "fsltl_A321 Wizz", "", 1, false}});
    AircraftInfo a = aircraft("WZZ", "A20N", "HA-LVA", Large);
    a.origin = "LHBP";
    a.destination = "EDDF";
    EXPECT_EQ(gf_matchLiveLivery(a), LiveryMatch::found);
    EXPECT_TRUE(a.fsltlModel);
    // Ten blanks, the aircraft, the step between equals signs, then the title. The step is 2
    // because airline and type fit and neither livery carries the registration HA-LVA.
    EXPECT_TRUE(logHas("          " + a.longDisplayText() + " =2= FSLTL_A20N Wizz\r\n"));

    logPar.value = false;
    AircraftInfo lower = aircraft("WZZ", "A321", "", Large);
    gf_matchLiveLivery(lower);
    EXPECT_EQ(lower.liveryTitle, "fsltl_A321 Wizz");
    EXPECT_FALSE(lower.fsltlModel) << "the mark is case-sensitive";
    EXPECT_FALSE(logHas("fsltl_A321 Wizz\r\n")) << "no detail line while LOG is off";
}

TEST_F(MatchingTest, CandidatesThatAreAllSpecialGiveNoTitle)
{
    // Overwrites the file from SetUp() and takes effect with the install() after it. The one DLH
    // A320 livery is thereby reserved for D-ABCD.
    writeFile(myRegcodesFolder / "specials.txt", "Only Special;D-ABCD\r\n");
    install({{"DLH", "A320", "Only Special", "", 1, false}});
    // Stops here if the reservation was not read, since D-AXYZ could then draw the title and the
    // checks below would fail for another reason.
    ASSERT_EQ(specialTitles.size(), 1u);
    matchingDepthPar.value = 2;
    AircraftInfo other = aircraft("DLH", "A320", "D-AXYZ", Large);
    // For another registration a reserved title counts as not installed, not as refused.
    EXPECT_EQ(gf_matchLiveLivery(other), LiveryMatch::notInstalled);
    EXPECT_TRUE(other.liveryTitle.empty());
    AircraftInfo own = aircraft("DLH", "A320", "DABCD", Large);
    gf_matchLiveLivery(own);
    EXPECT_EQ(own.liveryTitle, "Only Special") << "through the spelling D-ABCD of its registration";
}

Stand lf_stand(const std::string& name, bool cargo)
{
    return Stand(name, {}, LatLon{50.0, 8.5}, 0, 0.02, cargo, false, false);
}

TEST_F(MatchingTest, StaticAircraftTakeTheStandsCargoFlagAndTryTheRegistrationsAirline)
{
    AiAircraft parked;
    // Assigns the AircraftInfo part alone, since aircraft() returns that base type and not an
    // AiAircraft.
    static_cast<AircraftInfo&>(parked) = aircraft("", "A319", "D-AEWA", Large);
    EXPECT_TRUE(gf_matchStaticLivery(parked, lf_stand("A12", false)));
    EXPECT_EQ(parked.liveryTitle, "EW A319") << "no airline: the registration's airline is tried";
    EXPECT_TRUE(logHas("          " + parked.longDisplayText() + " =2= EW A319\r\n"));
    // Place 1 is step 2, the step just logged, so a counted static aircraft would show here.
    EXPECT_EQ(matchesPerStep[1].load(), 0u) << "statics are not counted";

    // On the second call the title is set already, and the log marks that with =s= in place of a
    // step number.
    EXPECT_TRUE(gf_matchStaticLivery(parked, lf_stand("A12", false))) << "a title already set stays";
    EXPECT_TRUE(logHas("          " + parked.longDisplayText() + " =s= EW A319\r\n"));

    AiAircraft freighter;
    // Built without the cargo flag: the stand sets it. That turns the choice from Private C208,
    // which a passenger C208 gets, to the cargo title of FDX.
    static_cast<AircraftInfo&>(freighter) = aircraft("XYZ", "C208", "", Light);
    EXPECT_TRUE(gf_matchStaticLivery(freighter, lf_stand("F1", true)));
    EXPECT_TRUE(freighter.cargo);
    EXPECT_EQ(freighter.liveryTitle, "FedEx C208 Cargo");

    AiAircraft unknown;
    static_cast<AircraftInfo&>(unknown) = aircraft("SWR", "B77W", "", Heavy);
    EXPECT_FALSE(gf_matchStaticLivery(unknown, lf_stand("V155", false)));
    // The stand's name is padded to 8 characters, so V155 is followed by four blanks before the
    // colon.
    EXPECT_TRUE(logHas(fmt::format("{:8}: {} no livery match ...\r\n", "V155", unknown.displayText())));

    // Refuses DLH's one A20N title. The call gives false as for a missing livery, but the line for
    // B20, padded with five blanks, must not be written.
    notCreatedTitles = {"LH A20N"};
    AiAircraft refusedOnly;
    static_cast<AircraftInfo&>(refusedOnly) = aircraft("DLH", "A20N", "", Large);
    EXPECT_FALSE(gf_matchStaticLivery(refusedOnly, lf_stand("B20", false)));
    EXPECT_FALSE(logHas("B20     :")) << "a refusal is no missing livery";
}

TEST_F(MatchingTest, SummaryCountsTheStepsAndNamesTheRefusedLiveries)
{
    matchingDepthPar.value = 4;
    AircraftInfo a = aircraft("DLH", "A20N", "", Large);
    gf_matchLiveLivery(a);
    gf_logLiveryMatchingSummary();
    // 31 stars on both sides of the 38 characters of the heading make 100, the width of the
    // closing line. The one match above was by airline and type, so step 2 shows 1 and the rest 0;
    // without refusals the closing stars follow step 6 directly.
    const std::string stars(31, '*');
    EXPECT_TRUE(logHas("\r\n" + stars + " live traffic livery matching summary " + stars +
                       "\r\nMatches at step: \r\n  1: 0\r\n  2: 1\r\n  3: 0\r\n  4: 0\r\n  5: 0\r\n  6: 0\r\n" +
                       std::string(100, '*') + "\r\n"));

    // The first two arguments do not show in the summary: the entry is built from type and
    // airline, A20N DLH, and stands between the counts and the closing stars.
    gf_recordLiveryNotCreated("DLH123", "LH A20N", "A20N", "DLH");
    gf_logLiveryMatchingSummary();
    EXPECT_TRUE(logHas("  6: 0\r\n\r\nCould not be created by MSFS:\r\nA20N DLH\r\n" + std::string(100, '*')));
}

// At exit the summary runs on the exit thread while the main loop may still
// record a refusal (a data race without the list's lock, for ThreadSanitizer).
TEST_F(MatchingTest, SummaryAtExitBesideARecordedRefusal)
{
    std::thread mainLoop([] {
        // Ten records alternate between DLH and EWG. A pair that is listed already is not added
        // again, so the final list has two entries, in the order of their first record.
        for (int i = 0; i < 10; ++i)
            gf_recordLiveryNotCreated("DLH123", "LH A20N", "A20N", i % 2 == 0 ? "DLH" : "EWG");
    });
    for (int i = 0; i < 10; ++i)
        gf_logLiveryMatchingSummary();
    // All ten records have to be in before the list is compared.
    mainLoop.join();
    EXPECT_EQ(gf_notCreatedLiveries(), (std::vector<std::string>{"A20N DLH", "A20N EWG"}));
    notCreatedTitles.clear();
    notCreatedLiveries.clear();
}

} // namespace
} // namespace apv::test
