// Throttle, flaps, gear and the parked set-up as client events.
#include "engine/performance.h"
#include "foundation/settings.h"
#include "foundation/thread_random.h"
#include "records/aircraft.h"
#include "simlink/ids.h"
#include "simlink/queues.h"

#include "support/kept_engine.h"
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

using namespace apv;

namespace {

// Calls the setters of an AiAircraft and checks the client events they leave in clientEventQueue,
// together with the throttle and flaps steps the aircraft remembers. The path is the same in each
// test: call setters, then drain the queue through sent() and compare event and value in order.
// Since sent() empties the queue, a second check sees only what was queued after the first. Steps
// carry over between calls on the same aircraft, so what is sent depends on the calls before it.
constexpr std::uint32_t objectId = 301;

struct Sent {
    EventId event;
    std::uint32_t value;
    // Lets whole vectors of events be compared, so a wrong order or an extra event fails as well
    // as a wrong value.
    bool operator==(const Sent&) const = default;
};

void PrintTo(const Sent& s, std::ostream* os) { *os << gf_id(s.event) << "=" << s.value; }

class AircraftConfig : public ::testing::Test {
    test::KeptEngine keptEngine_; // the engine's collections as the test found them
protected:
    AircraftConfig() { aircraft.objectId = objectId; }

    // The events queued since the last call.
    std::vector<Sent> sent()
    {
        std::vector<Sent> out;
        // The queue is read and cleared under one lock, so no event can slip in between and be
        // lost uncounted.
        std::lock_guard lock(simConnectMutex);
        for (const ClientEvent& e : clientEventQueue) {
            EXPECT_EQ(e.objectId, objectId);
            out.push_back({static_cast<EventId>(e.eventId), e.data});
        }
        clientEventQueue.clear();
        return out;
    }

    AiAircraft aircraft;
};

TEST_F(AircraftConfig, ThrottleStepIsSentOnlyWhenItChanges)
{
    // A fresh aircraft stands at step 5, so the first 0 counts as a change and is sent, while the
    // second is dropped: three calls, two events.
    aircraft.setThrottle(0);
    aircraft.setThrottle(0);
    aircraft.setThrottle(4);
    EXPECT_EQ(sent(), (std::vector<Sent>{{EventId::ThrottleSet, 0}, {EventId::ThrottleSet, 16383}}));
    // 5 sends nothing but is stored: the next real step is sent again.
    aircraft.setThrottle(5);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(aircraft.throttleIndex, 5);
    aircraft.setThrottle(4);
    EXPECT_EQ(sent(), (std::vector<Sent>{{EventId::ThrottleSet, 16383}}));
}

TEST_F(AircraftConfig, FlapsStepIsSentOnlyWhenItChanges)
{
    // Flaps start at step 4, which makes the first 0 a change. Four calls then give three events,
    // as the repeated 0 sends nothing.
    aircraft.setFlaps(0);
    aircraft.setFlaps(0);
    aircraft.setFlaps(1);
    aircraft.setFlaps(3);
    EXPECT_EQ(sent(), (std::vector<Sent>{{EventId::FlapsSet, 0}, {EventId::FlapsSet, 3072}, {EventId::FlapsSet, 16383}}));
    EXPECT_EQ(aircraft.flapsIndex, 3);
}

TEST_F(AircraftConfig, GearIsSentEveryTime)
{
    // Unlike throttle and flaps, no earlier state is compared, so the repeated true is queued
    // again.
    aircraft.setGear(true);
    aircraft.setGear(true);
    aircraft.setGear(false);
    EXPECT_EQ(sent(), (std::vector<Sent>{{EventId::GearSet, 1}, {EventId::GearSet, 1}, {EventId::GearSet, 0}}));
}

TEST_F(AircraftConfig, RotorcraftHasNoFlapsAndNoGear)
{
    aircraft.category = Rotorcraft;
    aircraft.setFlaps(2);
    aircraft.setGear(true);
    aircraft.setThrottle(4);
    EXPECT_EQ(sent(), (std::vector<Sent>{{EventId::ThrottleSet, 16383}}));
    EXPECT_EQ(aircraft.flapsIndex, 4) << "the step is not stored either";
}

TEST_F(AircraftConfig, StepBeyondTheTablesIsRefusedBeforeAnythingIsQueued)
{
    EXPECT_THROW(aircraft.setThrottle(6), std::out_of_range);
    EXPECT_THROW(aircraft.setThrottle(-1), std::out_of_range);
    EXPECT_THROW(aircraft.setFlaps(5), std::out_of_range);
    EXPECT_THROW(aircraft.setFlaps(-1), std::out_of_range);
    // The range check comes before both queueing and storing: the queue is empty and the steps
    // still hold their starting values 5 and 4.
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(aircraft.throttleIndex, 5);
    EXPECT_EQ(aircraft.flapsIndex, 4);
    EXPECT_THROW(gf_byCategory(turnRateByCategory, 6), std::out_of_range);
}

TEST_F(AircraftConfig, ParkedSetUp)
{
    navLightsWhileParkedPar.value = false;
    // The generator isn't seeded in this test, so the fixed cabin value 0 expected below relies on
    // the cargo stand and not on a lucky draw.
    aircraft.atCargoStand = true;
    aircraft.setParkedConfiguration();
    EXPECT_EQ(sent(), (std::vector<Sent>{{EventId::ThrottleSet, 0},
                                         {EventId::FlapsSet, 0},
                                         {EventId::EngineAutoShutdown, 0},
                                         {EventId::NavLightsSet, 0},
                                         {EventId::BeaconLightsSet, 0},
                                         {EventId::LandingLightsSet, 0},
                                         {EventId::TaxiLightsSet, 0},
                                         {EventId::StrobesSet, 0},
                                         {EventId::LogoLightsSet, 1},
                                         {EventId::CabinLightsSet, 0}}));
    navLightsWhileParkedPar.value = true;
    aircraft.setParkedConfiguration();
    const std::vector<Sent> again = sent();
    ASSERT_EQ(again.size(), 8U) << "throttle and flaps are idle and up already";
    // Without throttle and flaps the list starts at the engine shutdown event, which moves the
    // navigation lights from index 3 to index 1.
    EXPECT_EQ(again[1], (Sent{EventId::NavLightsSet, 1}));
}

// Nine in ten cabins are lit, each by one draw of the thread's generator:
// with a fixed seed the same aircraft are lit again.
TEST_F(AircraftConfig, CabinLightDrawIsReproducible)
{
    constexpr int draws = 2000;
    const auto cabins = [&] {
        threadRandomEngine.seed(20240611);
        std::vector<std::uint32_t> lit;
        for (int i = 0; i < draws; ++i) {
            aircraft.setParkedConfiguration();
            // The cabin lights are the last event of the set-up, so back() finds them whether ten
            // events were queued, as on the first call, or eight. Moving another event behind them
            // would break this.
            lit.push_back(sent().back().value);
        }
        return lit;
    };
    const std::vector<std::uint32_t> first = cabins();
    EXPECT_EQ(cabins(), first);
    // A second generator with the same seed replays the raw draws. Remainders 0 to 8 mean lit and
    // 9 means dark, and one additional draw per aircraft in the set-up would shift the sequence
    // and fail here.
    std::mt19937 own(20240611);
    int litCount = 0;
    for (int i = 0; i < draws; ++i) {
        ASSERT_EQ(first[static_cast<std::size_t>(i)], own() % 10 <= 8 ? 1U : 0U) << "draw " << i;
        litCount += static_cast<int>(first[static_cast<std::size_t>(i)]);
    }
    // For 2000 draws this expects 1800 lit cabins, give or take 80.
    EXPECT_NEAR(litCount, draws * 9 / 10, draws / 25);
}

} // namespace
