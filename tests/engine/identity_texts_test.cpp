// The identity texts that name an aircraft in log lines, the callsign tests,
// and the AircraftInfo built from a record.
#include "engine/aircraft_info.h"
#include "engine/performance.h"
#include "foundation/thread_random.h"
#include "records/aircraft_base.h"
#include "refdata/dbase.h"
#include "support/kept_reference_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace apv;

namespace {

// All six arguments are strings, so a swapped pair still compiles; the order is callsign,
// registration, origin, destination, airline, type. Fields not named here keep what a fresh
// AircraftBase gives them.
AircraftBase lf_base(const std::string& callsign, const std::string& registration, const std::string& origin,
                     const std::string& destination, const std::string& airline, const std::string& type)
{
    AircraftBase b;
    b.callsign = callsign;
    b.registration = registration;
    b.origin = origin;
    b.destination = destination;
    b.airline = airline;
    b.type = type;
    return b;
}

TEST(IdentityTexts, LongDisplayTextOfTheExample)
{
    const AircraftBase b = lf_base("BAW123", "G-EUPT", "EGLL", "KJFK", "BAW", "A319");
    // Callsign and registration are each padded to eight characters and followed by one blank,
    // hence three blanks after the six letters of BAW123 and again after G-EUPT.
    EXPECT_EQ(b.longDisplayText(), "BAW123   G-EUPT   EGLL->KJFK BAW A319");
}

struct TextCase {
    const char* name;
    AircraftBase base;
    // Holding the text form as a callable lets one test body check member functions and the free
    // lf_routeText alike.
    std::function<std::string(const AircraftBase&)> form;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase; without it a failing case would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextForms : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextForms, Exact)
{
    const TextCase& c = GetParam();
    // The comparison is exact, so blanks at the end count: a type of three letters has to give
    // "EZY B38 " with its last blank.
    EXPECT_EQ(c.form(c.base), c.text);
}

const auto longText = [](const AircraftBase& b) { return b.longDisplayText(); };
const auto airlineType = [](const AircraftBase& b) { return b.airlineTypeText(); };
const auto callsignOnly = [](const AircraftBase& b) { return b.callsignText(); };
const auto display = [](const AircraftBase& b) { return b.displayText(); };
const auto shortText = [](const AircraftBase& b) { return b.shortDisplayText(); };
// The route text takes two strings instead of a record, so this wrapper picks them out to fit the
// signature of the other forms.
const auto route = [](const AircraftBase& b) { return lf_routeText(b.origin, b.destination); };

// Missing parts mostly keep their columns. An empty airline leaves three blanks before the
// separator, and a missing origin three blanks before the arrow. With both ends missing the arrow
// goes too, leaving eight blanks, the width of FRA->VIE. The registration is padded only in the
// long text: in the display text an empty one leaves just its two separators, so DLH4AB is
// followed by two blanks of padding and these two, and in the short text one blank stays at the
// end.
INSTANTIATE_TEST_SUITE_P(
    Forms, TextForms,
    ::testing::Values(
        TextCase{"LongWithoutRegistrationAndRoute", lf_base("N123AB", "", "", "", "", "C172"), longText,
                 "N123AB  " " " "        " " " "        " " " "    C172"},
        TextCase{"AirlineType", lf_base("", "", "", "", "DLH", "A20N"), airlineType, "DLH A20N"},
        TextCase{"AirlineTypeWithoutAirline", lf_base("", "", "", "", "", "C172"), airlineType, "    C172"},
        TextCase{"AirlineTypeShortType", lf_base("", "", "", "", "EZY", "B38"), airlineType, "EZY B38 "},
        TextCase{"CallsignPadded", lf_base("DLH4AB", "", "", "", "", ""), callsignOnly, "DLH4AB  "},
        TextCase{"CallsignOfNineNotCut", lf_base("DLH4ABCDE", "", "", "", "", ""), callsignOnly, "DLH4ABCDE"},
        TextCase{"Display", lf_base("DLH4AB", "D-AIAB", "EDDF", "LOWW", "DLH", "A320"), display,
                 "DLH4AB   D-AIAB DLH A320"},
        TextCase{"DisplayWithoutRegistration", lf_base("DLH4AB", "", "", "", "DLH", "A320"), display,
                 "DLH4AB    DLH A320"},
        TextCase{"Short", lf_base("DLH4AB", "D-AIAB", "EDDF", "LOWW", "DLH", "A320"), shortText, "DLH A320 D-AIAB"},
        TextCase{"ShortWithoutRegistration", lf_base("DLH4AB", "", "", "", "DLH", "A320"), shortText, "DLH A320 "},
        TextCase{"Route", lf_base("", "", "EDDF", "LOWW", "", ""), route, "EDDF->LOWW"},
        TextCase{"RouteWithoutOrigin", lf_base("", "", "", "LOWW", "", ""), route, "   ->LOWW"},
        TextCase{"RouteShortCodes", lf_base("", "", "FRA", "VIE", "", ""), route, "FRA->VIE"},
        TextCase{"RouteWithoutAny", lf_base("", "", "", "", "", ""), route, "        "}));

struct AirlineCase {
    const char* name;
    const char* callsign;
    bool found;
    const char* airline; // afterwards; the record started with "XXX"
};

void PrintTo(const AirlineCase& c, std::ostream* os) { *os << c.name; }

class AirlineFromCallsign : public ::testing::TestWithParam<AirlineCase> {};

TEST_P(AirlineFromCallsign, ThreeCapitalsAndADigit)
{
    const AirlineCase& c = GetParam();
    AircraftBase b;
    // A value no case's callsign could yield, so a rejected callsign is seen to leave the airline
    // as it was rather than clear it.
    b.airline = "XXX";
    b.callsign = c.callsign;
    EXPECT_EQ(b.airlineFromCallsign(), c.found);
    EXPECT_EQ(b.airline, c.airline);
}

// EWG1 is the shortest form accepted, as the fourth character must be there and be a digit; what
// follows it does not matter, as DLH4AB shows.
INSTANTIATE_TEST_SUITE_P(Callsigns, AirlineFromCallsign,
                         ::testing::Values(AirlineCase{"AirlineAndNumber", "DLH4AB", true, "DLH"},
                                           AirlineCase{"FourCharacters", "EWG1", true, "EWG"},
                                           AirlineCase{"ThirdIsADigit", "DL12", false, "XXX"},
                                           AirlineCase{"LowerCase", "dlh4ab", false, "XXX"},
                                           AirlineCase{"ThreeCharacters", "DLH", false, "XXX"},
                                           AirlineCase{"FourthIsALetter", "DLHA", false, "XXX"},
                                           AirlineCase{"Registration", "D-AIAB", false, "XXX"},
                                           AirlineCase{"Empty", "", false, "XXX"}));

TEST(IdentityTexts, UsableCallsign)
{
    AircraftBase b;
    EXPECT_FALSE(b.hasUsableCallsign());
    // Eight characters is the longest callsign accepted; the ninth below makes it unusable.
    b.callsign = "DLH4ABCD";
    EXPECT_TRUE(b.hasUsableCallsign());
    b.callsign = "DLH4ABCDE";
    EXPECT_FALSE(b.hasUsableCallsign());
    // Eight of these signs are refused although the length is allowed, while seven of them pass,
    // so the test is for that exact text and not for the character.
    b.callsign = "@@@@@@@@";
    EXPECT_FALSE(b.hasUsableCallsign());
    b.callsign = "@@@@@@@";
    EXPECT_TRUE(b.hasUsableCallsign());
}

TEST(IdentityTexts, SameAirlineType)
{
    const AircraftBase a = lf_base("A1", "R1", "", "", "", "C172");
    const AircraftBase b = lf_base("B2", "R2", "EDDF", "", "", "C172");
    // Callsign, registration and origin differ and must not matter; two empty airlines count as
    // equal.
    EXPECT_TRUE(gf_sameAirlineType(a, b));
    EXPECT_FALSE(gf_sameAirlineType(a, lf_base("A1", "R1", "", "", "PVT", "C172")));
    EXPECT_FALSE(gf_sameAirlineType(a, lf_base("A1", "R1", "", "", "", "C182")));
    // Any record headed by airline and type.
    struct Option {
        // This type is unrelated to AircraftBase, so the call below compiles only while
        // gf_sameAirlineType needs no member beyond these two.
        std::string airline;
        std::string type;
    };
    EXPECT_TRUE(gf_sameAirlineType(Option{"", "C172"}, a));
}

TEST(MakeAircraftInfo, RotorcraftKeepsCategoryLargeWithTheStepsOfItsOwn)
{
    // Has to come before the inserts: both tables are shared by the whole test program, and
    // entries left behind would reach other tests.
    test::KeptReferenceData keptReferenceData; // the type and wingspan added here
    rotorcraftTypes.insert("EC35");
    halfWingspans["EC35"] = 0.0027;
    LiveRecord r;
    r.type = "EC35";
    r.callsign = "CHX12";
    r.callsign2 = "CHX13";
    r.registration = "D-HDRC";
    r.coupledLookedUp = true;
    r.hexId = 20001;
    r.timestamp = 99;
    // Fixes the random draws made inside gf_makeAircraftInfo so that they can be repeated below. A
    // draw from this engine between the seeding and the call would shift them.
    threadRandomEngine.seed(7);
    const AircraftInfo info = gf_makeAircraftInfo(r);
    // Being listed in rotorcraftTypes does not turn the category into Rotorcraft here.
    EXPECT_EQ(info.category, Large);
    EXPECT_EQ(info.callsign, "CHX12");
    EXPECT_EQ(info.callsign2, "CHX13");
    EXPECT_EQ(info.registration, "D-HDRC");
    EXPECT_TRUE(info.coupledLookedUp);
    // The record carries 20001, so a zero shows that the id is left out and not merely copied from
    // an empty field.
    EXPECT_EQ(info.hexId, 0U) << "the caller sets the hex id";
    EXPECT_FALSE(info.cargo);
    EXPECT_FALSE(info.fsltlModel);
    EXPECT_DOUBLE_EQ(info.halfSpan, 0.0027);
    EXPECT_EQ(info.flareSteps, 100);
    EXPECT_EQ(info.touchdownSteps, 100);
    EXPECT_EQ(info.rotationSteps, 100);
    EXPECT_EQ(info.climbPitchSteps, 100);
    EXPECT_DOUBLE_EQ(info.turnRate, 0);
    // -20 and -30 degrees, 2.5 % and 5 % steeper or flatter by one draw each.
    std::mt19937 own(7);
    // The order of these two draws matters: the first belongs to the rotation pitch, the second to
    // the climb pitch. An odd draw gives -1 and the flatter angle, -19.5 or -28.5 degrees; an even
    // one gives -20.5 or -31.5.
    const double rotationSign = (own() & 1U) != 0 ? -1 : 1;
    const double climbSign = (own() & 1U) != 0 ? -1 : 1;
    EXPECT_NEAR(info.rotationPitch, -20 * (1 + rotationSign * 0.025) * degToRad, 1e-12);
    EXPECT_NEAR(info.climbPitch, -30 * (1 + climbSign * 0.05) * degToRad, 1e-12);
    EXPECT_TRUE(info.liveryTitle.empty());
}

} // namespace
