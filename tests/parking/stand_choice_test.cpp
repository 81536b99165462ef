// The stand an aircraft stands on, and the stand a departing aircraft is
// taken to have come from.
#include "parking/stand_choice.h"

#include "learning_fixture.h"
#include "parking/park_airports.h"
#include "parking/stand_updates.h"
#include "parking_fixture.h"
#include "records/stands.h"
#include "shell/main_window.h"
#include "simlink/user_stand.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace apv {
namespace {

using test::actOf;
using test::offsetMetres;
using test::placeStands;

// Works on the globals alone, without a folder or log, so it clears the stands, the park airport
// and the reserved stand itself.
class StandChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetStandUpdates();
        parkAirport = Airport{"EDDF", "FRA", test::airportPoint.lat, test::airportPoint.lon, 364};
        reservedStand.clear();
    }
    void TearDown() override
    {
        stands.clear();
        parkAirport = Airport{};
        reservedStand.clear();
    }
    static LatLon north(double metres) { return offsetMetres(test::airportPoint, metres); }
    // Turns a missing stand into "none", so that a test can compare names without first checking
    // for null.
    static std::string nameOf(const Stand* s) { return s == nullptr ? std::string("none") : s->name; }
};

TEST_F(StandChoice, AStandTooSmallIsTakenOnlyWithinTwentyMetresAndThenWidened)
{
    // Half span 20 m, the stand's radius 3 m less.
    const Act act = actOf({.halfSpanMetres = 20});
    placeStands({{"A1", 0, 17}});
    // At 25 m the stand is too far away for one that is too small, and the refusal leaves the
    // update counter at 0.
    EXPECT_EQ(gf_standAtPosition(north(25), act, userStandNm, false), nullptr);
    EXPECT_EQ(standUpdates, 0);
    const Stand* stand = gf_standAtPosition(north(15), act, userStandNm, false);
    ASSERT_EQ(nameOf(stand), "A1");
    EXPECT_TRUE(stand->radiusChanged);
    // The radius is kept in nautical miles. It grows from 17 m to 19 m, one metre less than the
    // half span of 20 m.
    EXPECT_NEAR(stand->radius * 1852, 19, 1e-9);
    EXPECT_EQ(standUpdates, 1);
    EXPECT_EQ(mainWindow.parkingUpdates, 1);
}

TEST_F(StandChoice, TheOptionFallbackHoldsOnlyWhileNothingQualifiesWithinTheDistance)
{
    Act act = actOf({.callsign = "DLH123"});
    StandOption known;
    known.id = 1;
    known.day = 2;
    known.callsign = "DLH123";
    known.halfHours.set(20);
    // The distance is 55 m for a fitting stand and 85 m for one whose options know the callsign.
    // N60 fits but lies beyond 55 m, so K70 is taken; K90 is beyond both limits.
    const struct {
        const char* name;
        std::initializer_list<test::StandSpec> stands;
        const char* expected;
    } cases[] = {
        {"nearest fitting stand 60 m away, a known one at 70 m", {{"N60", 60}, {"K70", 70}}, "K70"},
        {"a fitting stand within 55 m wins, before the known one", {{"F40", 40}, {"K70", 70}}, "F40"},
        {"a fitting stand within 55 m wins, after the known one", {{"K70", 70}, {"F40", 40}}, "F40"},
        {"the known one beyond 85 m", {{"K90", 90}}, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placeStands(c.stands);
        // Stands whose names begin with K get the option with the aircraft's callsign; the digits
        // in a name repeat its distance in metres.
        for (Stand& s : stands)
            if (s.name[0] == 'K')
                s.options.push_back(known);
        EXPECT_EQ(nameOf(gf_standAtPosition(test::airportPoint, act, userStandNm, true)), c.expected);
    }
    // Without the fallback flag a known stand beyond the distance is no stand.
    placeStands({{"K70", 70}});
    stands[0].options.push_back(known);
    EXPECT_EQ(gf_standAtPosition(test::airportPoint, act, userStandNm, false), nullptr);
}

TEST_F(StandChoice, HelipadsAreForRotorcraftOnlyAndOccupiedStandsForNobody)
{
    const Act helicopter = actOf({.category = Rotorcraft, .halfSpanMetres = 6});
    const Act airliner = actOf({});
    // A radius of 30 m is ample for a half span of 6 m, so the helicopter is refused for the kind
    // of stand and not for its size.
    placeStands({{"G1", 0, 30}});
    EXPECT_EQ(gf_standAtPosition(test::airportPoint, helicopter, userStandNm, false), nullptr);
    placeStands({{"H1", 0, 30, false, false, true}});
    EXPECT_EQ(gf_standAtPosition(test::airportPoint, airliner, userStandNm, false), nullptr);
    EXPECT_EQ(nameOf(gf_standAtPosition(test::airportPoint, helicopter, userStandNm, false)), "H1");
    placeStands({{"G1", 0, 30}, {"G2", 30, 30}});
    // G1 is nearer but occupied, so the search goes on to G2 at 30 m.
    stands[0].occupied = true;
    EXPECT_EQ(nameOf(gf_standAtPosition(test::airportPoint, airliner, userStandNm, false)), "G2");
}

// Options of one day that take the slots given.
void takeAll(int day, std::initializer_list<int> slots)
{
    for (Stand& s : stands) {
        StandOption o;
        // Ids start at 1, since 0 marks a disabled option. Options are added to those already
        // there, so a second call takes further slots.
        o.id = static_cast<std::int32_t>(s.options.size()) + 1;
        o.day = day;
        for (int slot : slots)
            o.halfHours.set(slot);
        s.options.push_back(o);
    }
}

TEST_F(StandChoice, ASmallAirportFullNowIsTriedOnceMoreForTheNextHalfHour)
{
    const Act act = actOf({});
    const auto eightStands = [] {
        placeStands({{"S1", 0}, {"S2", 50}, {"S3", 100}, {"S4", 150}, {"S5", 200}, {"S6", 250}, {"S7", 300},
                     {"S8", 350}});
        // The names are compared as text, which makes S1 to S4 ramps and S5 to S8 gates.
        for (Stand& s : stands)
            s.ramp = s.name < "S5"; // gates and ramps, so that either choice finds one
    };
    eightStands();
    // Slot 25 is 12:30 and is taken on all stands, so the only way to a stand is the second try at
    // slot 26, 13:00. The last argument of gf_chooseStand() allows that try.
    takeAll(2, {25});
    EXPECT_NE(gf_chooseStand({2, 25}, act, true), nullptr) << "Tuesday 13:00 is free";
    EXPECT_EQ(gf_chooseStand({2, 25}, act, false), nullptr);
    takeAll(2, {26});
    EXPECT_EQ(gf_chooseStand({2, 25}, act, true), nullptr) << "13:00 taken too; 13:30 is not tried";

    eightStands();
    // After slot 47 of day 7 comes slot 0 of day 1, so the second try has to wrap round both the
    // day and the week.
    takeAll(7, {47});
    EXPECT_NE(gf_chooseStand({7, 47}, act, true), nullptr) << "Monday 00:00 is free";
    takeAll(1, {0});
    EXPECT_EQ(gf_chooseStand({7, 47}, act, true), nullptr);

    // With eleven stands there is no second try.
    eightStands();
    for (const char* name : {"S9", "S10", "S11"}) {
        Stand& extra = stands.emplace_back(name, StandOptions{}, test::airportPoint, 0.0, 20.0, false, false, false);
        // The ids go on with the place in the list, 9 to 11, as emplace_back adds each stand at
        // the end.
        extra.id = static_cast<std::int32_t>(stands.size());
    }
    takeAll(2, {25});
    EXPECT_EQ(gf_chooseStand({2, 25}, act, true), nullptr);
}

TEST_F(StandChoice, LightAircraftAndPrivateFlightsTakeRampsAirlinersMostlyGates)
{
    // The three flags after the radius are cargo, ramp and helipad, so GATE is a stand with none
    // of them.
    placeStands({{"GATE", 0, 30}, {"RAMP", 100, 30, false, true}});
    for (const test::ActSpec& spec : {test::ActSpec{.category = Light, .halfSpanMetres = 6},
                                test::ActSpec{.category = Buzjets, .halfSpanMetres = 9},
                                test::ActSpec{.airline = "PVT"}}) {
        SCOPED_TRACE(spec.category);
        // The choice is partly random, so one call would prove little; 20 calls have to agree.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(nameOf(gf_chooseStand({3, 10}, actOf(spec), true)), "RAMP");
    }
    placeStands({{"GATE", 0, 30}});
    EXPECT_EQ(gf_chooseStand({3, 10}, actOf({.category = Light, .halfSpanMetres = 6}), true), nullptr);

    // An airliner: the gate nine times in ten; in the United States always first.
    placeStands({{"GATE", 0, 30}, {"RAMP", 100, 30, false, true}});
    std::set<std::string> chosen;
    // With the ramp chosen once in ten, 400 calls miss it with a chance of 0.9 to the power of
    // 400, about 5e-19, so both names are practically certain to turn up.
    for (int i = 0; i < 400; ++i)
        chosen.insert(nameOf(gf_chooseStand({3, 10}, actOf({}), true)));
    EXPECT_EQ(chosen, (std::set<std::string>{"GATE", "RAMP"}));
    parkAirport.code = "KJFK";
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(nameOf(gf_chooseStand({3, 10}, actOf({}), true)), "GATE");
    // No free gate: the ramp.
    takeAll(3, {10});
    // takeAll() has taken both stands; freeing the second leaves the ramp as the only free one.
    stands[1].options.clear();
    EXPECT_EQ(nameOf(gf_chooseStand({3, 10}, actOf({}), true)), "RAMP");
}

TEST_F(StandChoice, TheStandClosestInSizeWinsWhateverTheOrder)
{
    const Act act = actOf({.halfSpanMetres = 17});
    // For a half span of 17 m R10 is too small, and of the three that fit, R18 is only 1 m larger,
    // against 13 m and 33 m.
    placeStands({{"R50", 0, 50}, {"R30", 40, 30}, {"R18", 80, 18}, {"R10", 120, 10}});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(nameOf(gf_chooseStand({1, 1}, act, true)), "R18");
    placeStands({{"R18", 0, 18}, {"R30", 40, 30}, {"R50", 80, 50}});
    EXPECT_EQ(nameOf(gf_chooseStand({1, 1}, act, true)), "R18");
    // None fits: the any-size pass takes a free one.
    placeStands({{"R10", 0, 10}});
    EXPECT_EQ(nameOf(gf_chooseStand({1, 1}, act, true)), "R10");
}

TEST_F(StandChoice, CargoLooksForCargoStandsThenAnyFittingThenAnyFreeButNoHelipad)
{
    const Act freighter = actOf({.callsign = "BOX12", .airline = "GEC", .type = "B77L", .category = Heavy,
                                 .halfSpanMetres = 32, .cargo = true});
    // The half span is 32 m, so both H1 and BIG are large enough, but a helipad is not for a
    // freighter. Without BIG even SMALL with its 20 m is taken before H1.
    placeStands({{"H1", 0, 40, false, false, true}, {"SMALL", 50, 20}, {"BIG", 100, 40, false, true}});
    EXPECT_EQ(nameOf(gf_chooseStand({4, 4}, freighter, true)), "BIG");
    placeStands({{"H1", 0, 40, false, false, true}, {"SMALL", 50, 20}});
    EXPECT_EQ(nameOf(gf_chooseStand({4, 4}, freighter, true)), "SMALL");
    placeStands({{"BIG", 0, 40}, {"CARGO", 50, 20, true}});
    EXPECT_EQ(nameOf(gf_chooseStand({4, 4}, freighter, true)), "CARGO") << "a cargo stand of any size first";
}

TEST_F(StandChoice, HelicoptersTakeFreeHelipadsThenRampsThenAnyFittingHelipad)
{
    const Act helicopter = actOf({.category = Rotorcraft, .halfSpanMetres = 6});
    placeStands({{"GATE", 0, 30}, {"RAMP", 50, 30, false, true}, {"H1", 100, 10, false, false, true}});
    EXPECT_EQ(nameOf(gf_chooseStand({5, 5}, helicopter, true)), "H1");
    takeAll(5, {5});
    // All three stands are now taken but the gate, and the helicopter still goes to its helipad.
    stands[0].options.clear(); // the gate is free, but no helicopter's
    EXPECT_EQ(nameOf(gf_chooseStand({5, 5}, helicopter, true)), "H1") << "a taken helipad before a gate";
    placeStands({{"GATE", 0, 30}, {"RAMP", 50, 30, false, true}, {"H1", 100, 10, false, false, true}});
    // Only the helipad is taken here, so the free ramp comes before it.
    stands[2].options.push_back(test::optionAt(1, 5, {5}));
    EXPECT_EQ(nameOf(gf_chooseStand({5, 5}, helicopter, true)), "RAMP");
}

TEST_F(StandChoice, TheReservedStandIsNeverChosen)
{
    const Act act = actOf({});
    placeStands({{"A1", 0}, {"A2", 50}});
    // A stand can be reserved in two ways, by its name in this global or by its own flag, and
    // either keeps it out of the choice.
    reservedStand = "A1";
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(nameOf(gf_chooseStand({1, 1}, act, true)), "A2");
    reservedStand.clear();
    stands[1].reserved = true;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(nameOf(gf_chooseStand({1, 1}, act, true)), "A1");
    stands[0].reserved = true;
    // Both stands are free, yet no later pass falls back on a reserved one.
    EXPECT_EQ(gf_chooseStand({1, 1}, act, true), nullptr);
}

TEST_F(StandChoice, AHalfHourBeyondTheDayThrows)
{
    placeStands({{"A1", 0}});
    // The half hours of a day run from 0 to 47, so 48 is the first one outside; it throws and does
    // not wrap to the next day.
    EXPECT_THROW(gf_chooseStand({1, 48}, actOf({}), true), std::out_of_range);
}

TEST_F(StandChoice, PlanningAStandBlocksItsNeighboursByName)
{
    placeStands({{"A1", 0}, {"A2", 30}, {"A3", 60}});
    // The neighbours are given by id, counted from 1: 1 is A1 and 3 is A3, while 9 belongs to no
    // stand and is passed over.
    stands[1].adjacent = {1, 3, 9};
    stands[1].planAndBlockAdjacent();
    EXPECT_TRUE(stands[1].planned);
    EXPECT_TRUE(stands[0].blocked);
    EXPECT_FALSE(stands[1].blocked);
    EXPECT_TRUE(stands[2].blocked);
    EXPECT_EQ(nameOf(gf_findStandByName("A3")), "A3");
    // Names are compared with their case, so "a3" does not find A3.
    EXPECT_EQ(gf_findStandByName("a3"), nullptr);
}

} // namespace
} // namespace apv
