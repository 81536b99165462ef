// The user aircraft's title and model through the link, and what follows from
// the model: type, half wingspan, size class, and the fall-backs.
#include "link_fixture.h"

#include "shell/main_window.h"
#include "refdata/dbase.h"
#include "simlink/user_aircraft.h"
#include "simlink/user_details.h"

#include <fmt/format.h>

namespace apv::test {
namespace {

class UserModel : public LinkFixture {
protected:
    void SetUp() override
    {
        // The base class comes first, then the small tables, and the link is started last, so the
        // tables are in place before the first request.
        LinkFixture::SetUp();
        // Types without an entry of their own have no half span here, so the
        // deduction's fall-through steps show.
        halfWingspans = {{"A359", 0.0175}, {"B738", 0.0097}, {"B77W", 0.0175}, {"DH8", 0.0075},
                         {"A320", 0.0096}, {"E190", 0.0078}, {"CRJ7", 0.0063}};
        // With no category spans, a type without an entry of its own is left with maxHalfWingspan.
        // That is 0.0216 nm, or about 40.0 meter.
        categoryHalfWingspans = {};
        maxHalfWingspan = 0.0216;
        heavyTypes = {"A359", "B77W"};
        largeTypes = {"B738", "A320", "E190", "DH8"};
        // A type in none of these three lists gets category 0, as A319 does below.
        buzjetTypes = {"CRJ7"};
        ASSERT_TRUE(startSimAndLink());
    }
    void TearDown() override
    {
        LinkFixture::TearDown();
        // The base teardown runs first, so the reference data is still there while it works.
        gf_clearDbase();
    }
    // The aircraft has to be set before the request, so that the reply carries it. Pass sync =
    // false when the model is expected to end the link, and wait for that end instead.
    void answer(const std::string& title, const std::string& model, bool sync = true)
    {
        standin::UserAircraft u;
        u.title = title;
        u.atcModel = model;
        sim->setUserAircraft(u);
        gf_requestUserTitleAndModel();
        if (sync)
            syncWithLink();
    }
    // Half spans are kept in nautical miles and logged in meters with one decimal: 0.0097 * 1852
    // gives 18.0.
    static std::string spanText(double nm) { return fmt::format(", half wing span: {:.1f} meter", nm * 1852); }
};

struct ModelCase {
    const char* name;
    const char* title;
    const char* model;
    const char* line; // the closing model line; empty: none
    double halfSpan;
    // Index into the four names used for the log line, so it must stay within 0 to 3.
    int category;
    // False means the maximum was taken; the model line then has no span part.
    bool spanKnown;
};

// The cases go through one link, one after the other. For XDH8 the last four characters have no
// span entry, so the type comes from the last three, DH8. A model that nothing matches is kept as
// the type itself.
TEST_F(UserModel, TypeIsDeducedFromTheModelAndTitle)
{
    const std::string m = "SimConnect: User aircraft model: ";
    const ModelCase cases[] = {
        {"A350-900", "Airbus A350-900 Lufthansa", "A350-900", "A359", 0.0175, 3, true},
        {"four before .0.text", "Boeing 737-800 KLM", "TT:ATCCOM.AC_MODEL_B738.0.text", "B738", 0.0097, 2, true},
        {"three before .0.text", "Dash 8 Q400", "TT:ATCCOM.AC_MODEL_XDH8.0.text", "DH8", 0.0075, 2, true},
        {"$$: prefix", "Boeing 777-300ER", "$$:B77W", "B77W", 0.0175, 3, true},
        {"737 with a DG title", "PMDG 737-800 KLM", "737", "B738", 0.0097, 2, true},
        {"Aerosoft title", "Aerosoft A320 professional", "AS-A320-CFM", "A320", 0.0096, 2, true},
        {"unknown", "Some Fancy Jet", "FANCYJET", "FANCYJET", 0.0216, 0, false},
        {"Aerosoft title of a type without span", "Aerosoft A319 CFM", "AS-A319-CFM", "A319", 0.0216, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the request, because lines of earlier cases stay in the log. The text
        // matches both forms of the model line.
        const std::size_t modelLines = logCount("User aircraft model");
        answer(c.title, c.model);
        EXPECT_EQ(logCount("User aircraft model"), modelLines + 1);
        // Models that begin with AS- get their type from the title, and the log line says so.
        const bool fromTitle = std::string(c.model).rfind("AS-", 0) == 0;
        const std::string line = (fromTitle ? "SimConnect: User aircraft model deduced from title: " : m) + c.line +
                                 (c.spanKnown ? spanText(c.halfSpan) : "") +
                                 fmt::format(", category: {}",
                                             std::array{"Light", "Buzjets", "Large", "Heavy"}[c.category]);
        // A total of one holds because no two cases share a raw model; a new case needs a model of
        // its own.
        EXPECT_EQ(logCount(fmt::format("model raw: {} \r\n", c.model)), 1u);
        const std::string all = log();
        // The last model line belongs to this case. It is cut at its line end and compared whole,
        // for example "SimConnect: User aircraft model: B738, half wing span: 18.0 meter,
        // category: Large".
        const auto at = all.rfind("SimConnect: User aircraft model");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(all.substr(at, all.find("\r\n", at) - at), line);
        // Must hold before the value is dereferenced below.
        ASSERT_TRUE(gf_userHalfSpan());
        EXPECT_DOUBLE_EQ(*gf_userHalfSpan(), c.halfSpan);
        EXPECT_EQ(gf_userCategory(), c.category);
        EXPECT_EQ(mainWindow.userSpanKnown, c.spanKnown);
        EXPECT_EQ(mainWindow.simDetailText.get(), c.title);
    }
    // Once for FANCYJET and once for A319, the two cases without a known span.
    EXPECT_EQ(logCount("User aircraft wing span unknown, max is taken instead, please report in my Forum!"), 2u);
}

TEST_F(UserModel, CameraPodsAndCrewVesselsTakeTheE190WithoutAModelLine)
{
    for (const char* model : {"camerapod", "Crew Vessel 2"}) {
        SCOPED_TRACE(model);
        // Reset in each round, so that true afterwards can only come from this answer.
        mainWindow.userSpanKnown = false;
        answer(std::string("Title of ") + model, model);
        EXPECT_DOUBLE_EQ(*gf_userHalfSpan(), 0.0078);
        // The span is that of the E190, but the category stays 0 although E190 is in largeTypes.
        EXPECT_EQ(gf_userCategory(), 0);
        EXPECT_TRUE(mainWindow.userSpanKnown);
    }
    EXPECT_EQ(logCount("SimConnect: User aircraft model:"), 0u);
}

TEST_F(UserModel, EmptyModelFallsBackToTheCrj7)
{
    answer("Encrypted Bird", "");
    EXPECT_EQ(mainWindow.simDetailText.get(), "Unknown (encrypted?) aircraft");
    EXPECT_EQ(logCount("171: No model info from your user aircraft received in SimConnect, CRJ7 is taken instead"),
              1u);
    EXPECT_DOUBLE_EQ(*gf_userHalfSpan(), 0.0063);
    EXPECT_EQ(logCount("model raw:"), 0u);
    // Without a CRJ7 span the largest is taken.
    halfWingspans.erase("CRJ7");
    answer("Encrypted Bird 2", "");
    EXPECT_DOUBLE_EQ(*gf_userHalfSpan(), 0.0216);
}

TEST_F(UserModel, AModelThatBreaksTheDeductionEndsTheLinkWithError73)
{
    // Two characters stand before .0.text, fewer than the three or four the deduction takes from
    // there. No sync here, since the link is expected to end.
    answer("Nothing selected", "AB.0.text", false);
    ASSERT_TRUE(linkEnded());
    EXPECT_EQ(logCount("Error 73: It looks like you have not selected an aircraft as user vehicle"), 1u) << log();
    EXPECT_EQ(exitReason, ExitReason::NOT_YET_SET); // a user error: the program goes on
}

// Forty-eight bytes is the upper limit, not a fixed length: the cut moves back to the start of a
// character it would split. So 47 bytes remain before the é and 46 before the euro sign, while a
// title of exactly 48 stays whole.
TEST_F(UserModel, TitleIsCutToFortyEightBytesWithoutSplittingACharacter)
{
    const std::string sixty(60, 'T');
    // "é" is two bytes: with 47 single bytes before it, byte 48 is its first half.
    const std::string accented = std::string(47, 'a') + "\xC3\xA9" + "tail";
    const std::string euro = std::string(46, 'b') + "\xE2\x82\xAC" + "x"; // the euro sign spans bytes 47 to 49
    const struct {
        std::string title, kept;
    } cases[] = {
        {sixty, std::string(48, 'T')},
        {std::string(48, 'U'), std::string(48, 'U')},
        {accented, std::string(47, 'a')},
        {euro, std::string(46, 'b')},
        {"Airbus A320 \xC3\x89" "dition", "Airbus A320 \xC3\x89" "dition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        answer(c.title, "A320");
        EXPECT_EQ(gf_userTitle(), c.kept);
        EXPECT_EQ(mainWindow.simDetailText.get(), c.kept);
        EXPECT_EQ(logCount("SimConnect: User aircraft title: " + c.kept + "\r\n"), 1u);
    }
    // When the cut falls inside the first character, nothing is left.
    EXPECT_EQ(gf_cutAtCharacter("\xC3\xA9", 1), "");
}

TEST_F(UserModel, SameTitleAgainIsNotLoggedAndAnEmptyOneOnlyLogged)
{
    answer("Cessna Skyhawk", "C172");
    answer("Cessna Skyhawk", "C172");
    EXPECT_EQ(logCount("SimConnect: User aircraft title: Cessna Skyhawk"), 1u);
    answer("", "C172");
    EXPECT_EQ(logCount("! title of your ac is empty?"), 1u);
    // The empty title does not replace the one already kept.
    EXPECT_EQ(gf_userTitle(), "Cessna Skyhawk");
}

TEST_F(UserModel, FailedRequestsAreLoggedAndCounted)
{
    loseSimulator();
    gf_requestUserTitleAndModel();
    EXPECT_EQ(logCount("===> SimConnect request user ac title fails"), 1u);
    EXPECT_EQ(logCount("===> SimConnect reques user ac model fails"), 1u);
    // The title and the model are two requests, and each failure counts.
    EXPECT_EQ(simRequestErrors, 2);
}

} // namespace
} // namespace apv::test
