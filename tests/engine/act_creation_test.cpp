// New acts from live-traffic records: which categories are created, the type
// from the registration, and what a new act starts with.
#include "engine/performance.h"
#include "engine/traffic_apply.h"
#include "engine_records.h"
#include "foundation/settings.h"
#include "records/engine_data.h"
#include "refdata/dbase.h"
#include "support/kept_engine.h"
#include "support/kept_reference_data.h"
#include "support/kept_settings.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace apv;
using namespace apv::test;

namespace {

// Feeds live records into lf_applyTrafficRecord and checks which of them end up as entries in
// acts, and with what values. SetUp fills the reference tables that this step consults, lf_record
// builds the input, and each test reads the shared acts collection afterwards. Order matters
// within a test, because a record is also judged against the acts made by earlier ones. Tables,
// settings and acts are globals, so the fixture's kept members restore them between tests. The
// last two tests need no fixture: they look at Acts built directly by lf_act.
constexpr double t0 = 1700000000.0;

class ActCreation : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
    KeptReferenceData keptReferenceData_; // the types and wingspans SetUp adds
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
protected:
    void SetUp() override
    {
        // C172 goes into the valid types but into none of the category sets below, which leaves it
        // as the light aircraft of the switch cases. The other five get one set each.
        for (const char* t : {"C172", "B744", "A320", "EC35", "F16", "C25A"})
            validTypes.insert(t);
        heavyTypes.insert("B744");
        largeTypes.insert("A320");
        rotorcraftTypes.insert("EC35");
        highPerformanceTypes.insert("F16");
        buzjetTypes.insert("C25A");
        halfWingspans["A320"] = 0.0096;
        dbaseRecords["D-AIAB"] = DbaseRecord{"DLH", "A320", "", false};
    }

    // The default callsign is shared by all records that don't name one, so two records of the
    // same type need different callsigns to give two acts.
    static LiveRecord lf_record(std::uint32_t hexId, const std::string& type, const std::string& callsign = "DLH4AB")
    {
        return lf_liveRecord(hexId, t0, lf_point(12, 90), type, callsign);
    }
};

struct CategoryCase {
    const char* name;
    const char* type;
    BoolUIParameter* setting; // switched off; null: none
    bool created;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CategoryCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const CategoryCase& c, std::ostream* os) { *os << c.name; }

class CategorySwitch : public ActCreation, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(CategorySwitch, CreatedOrNot)
{
    // The pointer leads to the global parameter itself, so the switch stays off for later tests
    // unless keptSettings_ puts it back.
    const CategoryCase& c = GetParam();
    if (c.setting != nullptr)
        c.setting->value = false;
    LiveRecord r = lf_record(20001, c.type);
    lf_applyTrafficRecord(r);
    EXPECT_EQ(acts.size(), c.created ? 1U : 0U);
}

// F16 and C25A run with the same switch off and differ in outcome: the high-performance switch
// stops the first and doesn't reach the second. Likewise B744 is created although light aircraft
// are off.
INSTANTIATE_TEST_SUITE_P(
    Categories, CategorySwitch,
    ::testing::Values(CategoryCase{"LightOn", "C172", nullptr, true},
                      CategoryCase{"LightOff", "C172", &lightAircraftPar, false},
                      CategoryCase{"HeavyWithEverySwitchOff", "B744", &lightAircraftPar, true},
                      CategoryCase{"RotorcraftOff", "EC35", &helicoptersPar, false},
                      CategoryCase{"HighPerfOff", "F16", &highPerfAircraftPar, false},
                      CategoryCase{"BuzjetsNotSwitchable", "C25A", &highPerfAircraftPar, true}));

TEST_F(ActCreation, NewActStartsFromItsRecord)
{
    // callsign2 and coupledLookedUp are set here only to show that a new act doesn't take them
    // over, while due tick 4321 does arrive in its first track point.
    LiveRecord r = lf_record(20001, "A320");
    r.callsign2 = "DLH5CD";
    r.coupledLookedUp = true;
    r.point.dueTick = 4321;
    lf_applyTrafficRecord(r);
    ASSERT_EQ(acts.size(), 1U);
    const Act& a = acts[0];
    EXPECT_EQ(a.hexId, 20001U);
    EXPECT_EQ(a.category, Large);
    EXPECT_EQ(a.callsign1, "DLH4AB");
    EXPECT_EQ(a.callsign2, "");
    EXPECT_FALSE(a.coupledLookedUp);
    EXPECT_DOUBLE_EQ(a.halfSpan, 0.0096);
    EXPECT_DOUBLE_EQ(a.turnRate, turnRateByCategory[Large]);
    EXPECT_DOUBLE_EQ(a.defaultTurnRate, a.turnRate);
    EXPECT_DOUBLE_EQ(a.maxAltitudeRate, 0.6);
    EXPECT_DOUBLE_EQ(a.pushBackSpeed, 4);
    EXPECT_DOUBLE_EQ(a.lastRecordTime, t0);
    ASSERT_EQ(a.track.size(), 1U);
    EXPECT_EQ(a.track[0].dueTick, 4321);
    EXPECT_EQ(a.simState, SimState::NotCreated);
    EXPECT_EQ(a.phase, ActPhase::New);
    // Unset steps, so that the first real step is always sent.
    EXPECT_EQ(a.throttleIndex, 5);
    EXPECT_EQ(a.flapsIndex, 4);
    EXPECT_TRUE(a.liveryTitle.empty());
}

TEST_F(ActCreation, ARecordOfAnotherAircraftWithTheSameCallsignAndTypeIsIgnored)
{
    LiveRecord first = lf_record(20001, "A320");
    lf_applyTrafficRecord(first);
    LiveRecord twin = lf_record(20002, "A320");
    lf_applyTrafficRecord(twin);
    // Same callsign but another type, so it counts as a different aircraft: three records leave
    // two acts, and 20003 follows 20001 directly.
    LiveRecord otherType = lf_record(20003, "B744");
    lf_applyTrafficRecord(otherType);
    ASSERT_EQ(acts.size(), 2U);
    EXPECT_EQ(acts[1].hexId, 20003U);
}

TEST_F(ActCreation, TypeComesFromTheRegistration)
{
    LiveRecord noType = lf_record(20001, "");
    noType.registration = "DAIAB"; // the data base spells it D-AIAB
    lf_applyTrafficRecord(noType);
    // XXXX is not a valid type, so the registration decides here too. The separate callsign keeps
    // this second A320 from being dropped as a twin of the first.
    LiveRecord wrongType = lf_record(20002, "XXXX", "DLH7");
    wrongType.registration = "D-AIAB";
    lf_applyTrafficRecord(wrongType);
    LiveRecord unknown = lf_record(20003, "", "DLH8");
    unknown.registration = "D-XXXX";
    lf_applyTrafficRecord(unknown);
    // The third record has neither a type nor a known registration, and no act is made from it.
    ASSERT_EQ(acts.size(), 2U);
    EXPECT_EQ(acts[0].type, "A320");
    EXPECT_EQ(acts[1].type, "A320");
}

TEST(ActRecords, ACopyHasATrackOfItsOwn)
{
    Act act = lf_act(20001, t0, lf_point(10));
    act.track.push_back(lf_point(12));
    // With a shared track, the two changes to the copy would show in the original as a speed of 99
    // and a size of 1.
    Act copy = act;
    copy.track.front().groundSpeed = 99;
    copy.track.pop_back();
    ASSERT_EQ(act.track.size(), 2U);
    EXPECT_DOUBLE_EQ(act.track.front().groundSpeed, 10);
}

TEST(ActRecords, ANewActIsAtItsDefaults)
{
    const Act act = lf_act(20001, t0, lf_point(10));
    EXPECT_EQ(act.maxAdvance, 1000);
    EXPECT_EQ(act.maxDelay, 1000);
    EXPECT_EQ(act.takeOffCountdown, 1);
    EXPECT_DOUBLE_EQ(act.heightAboveGround, 2500);
    // NaN compares unequal even to itself, so an unset control point can only be tested with
    // isnan.
    EXPECT_TRUE(std::isnan(act.curve.controlEast));
    EXPECT_TRUE(std::isnan(act.curve.controlNorth));
    EXPECT_FALSE(act.headingBeforeRecreate.has_value());
    EXPECT_FALSE(act.airportElevation.has_value());
    EXPECT_EQ(act.previousPhase, ActPhase::New);
    EXPECT_EQ(act.objectId, 0U);
}

} // namespace
