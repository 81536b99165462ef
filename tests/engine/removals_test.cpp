// The one removal path and the rules on parked and static aircraft: what a
// removal does in each state, who frees a stand, the parking maximum, the
// renewal's live parked aircraft and their average parked time.
#include "engine/callsign_search.h"
#include "engine/creation_drops.h"
#include "engine/parked_limits.h"
#include "engine/parked_time.h"
#include "engine/removals.h"
#include "engine/stand_occupancy.h"
#include "engine/user_collisions.h"
#include "engine_records.h"
#include "foundation/geodesy.h"
#include "foundation/settings.h"
#include "foundation/week_slot.h"
#include "parking/park_airports.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "shell/main_window.h"
#include "shell/user_position_copy.h"
#include "simlink/queues.h"
#include "support/kept_engine.h"
#include "support/kept_settings.h"
#include "support/stand_at.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace apv::test {
namespace {

// Puts live acts and static aircraft into chosen states, calls one removal rule and checks who
// leaves. What is in the simulator goes to Removing and has its object id queued, while what was
// never created is erased or dropped along with its queued request. The helpers add entries to the
// global acts, statics and stands, and the tests then read those same collections. Parked age is
// kept in two ways: as clock ticks for live aircraft and as a half hour of the week, which wraps
// from Sunday to Monday.
constexpr std::int64_t ticksPerMinute = 600'000'000;

class Removals : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
protected:
    // Stand ids 1 and 2 equal the index plus one, which lf_parked relies on. The reserves keep
    // references returned by the helpers valid while a test adds up to 16 entries to each
    // collection.
    void SetUp() override
    {
        simConnectDisabled = false;
        acts.reserve(16);
        statics.reserve(16);
        stands.push_back(standAt("V155", 1, {50.0, 8.5}));
        stands.push_back(standAt("V156", 2, {50.001, 8.5}));
    }

    // Leaves the object id at 0 unless the test gives one. The returned reference points into acts
    // and ends with acts.clear().
    static Act& lf_actIn(SimState state, std::uint32_t hexId = 20001, std::uint32_t objectId = 0)
    {
        acts.push_back(lf_act(hexId, 1700000000.0, lf_point(0), state));
        acts.back().objectId = objectId;
        return acts.back();
    }
    // Builds a live aircraft that really holds its stand: phase, stand id and the stand's occupant
    // agree. The object id comes from the hex id, for example 20001 gives 1001.
    static Act& lf_parked(std::uint32_t hexId, std::uint32_t standId, std::int64_t minutesAgo)
    {
        Act& act = lf_actIn(SimState::InSim, hexId, hexId - 19000);
        act.phase = ActPhase::Parked;
        act.standId = standId;
        // The clock counts 600,000,000 ticks to the minute, so one tick is 100 ns. Setting the
        // start back in time spares the test any waiting.
        act.parkedSince = gf_steadyClockTicks() - minutesAgo * ticksPerMinute;
        gf_occupyStand(act, stands[standId - 1]);
        return act;
    }
    // Records the stand id on the static only; the stand itself is not marked as occupied. Only a
    // static in the simulator gets an object id, 800 plus its hex id, since one still being
    // created has none yet.
    static AiAircraft& lf_static(std::uint32_t hexId, SimState state, std::uint32_t standId = 1, hh parkedAt = {})
    {
        AiAircraft s;
        s.hexId = hexId;
        s.callsign = fmt::format("KLM{}*", hexId);
        s.simState = state;
        s.objectId = state == SimState::InSim ? 800 + hexId : 0;
        s.standId = standId;
        s.parkedHh = parkedAt;
        statics.push_back(s);
        return statics.back();
    }
    static CreationRequest lf_request(std::uint32_t hexId, const std::string& callsign)
    {
        CreationRequest r;
        r.hexId = hexId;
        r.callsign = callsign;
        return r;
    }
};

TEST_F(Removals, EachStateLeavesItsOwnWay)
{
    // Nothing exists outside the list yet, so the act is erased straight away and its state stays
    // as it was.
    Act& waiting = lf_actIn(SimState::NotCreated, 20001);
    gf_removeAct(waiting);
    EXPECT_TRUE(waiting.erase);
    EXPECT_EQ(waiting.simState, SimState::NotCreated);

    Act& queued = lf_actIn(SimState::Creating, 20002);
    liveCreationRequests.push_back(lf_request(20002, "DLH4AB"));
    gf_removeAct(queued);
    EXPECT_TRUE(queued.erase) << "it leaves with its request";
    EXPECT_TRUE(liveCreationRequests.empty());

    Act& awaiting = lf_actIn(SimState::Creating, 20003);
    actsAwaitingCreation.push_back(20003);
    gf_removeAct(awaiting);
    EXPECT_TRUE(awaiting.erase);
    EXPECT_TRUE(actsAwaitingCreation.empty());

    Act& unsent = lf_actIn(SimState::Creating, 20004);
    {
        // The lock covers just the push and is released before gf_removeAct runs, which therefore
        // never starts with this thread holding the mutex.
        std::lock_guard lock(simConnectMutex);
        createQueue.push_back(lf_request(20004, "DLH4AB"));
    }
    gf_removeAct(unsent);
    EXPECT_TRUE(unsent.erase);

    // No queue holds this hex id, so its request has already left. There is no object id to remove
    // yet, and erasing the act would lose track of the object about to appear.
    Act& onItsWay = lf_actIn(SimState::Creating, 20005);
    gf_removeAct(onItsWay);
    EXPECT_FALSE(onItsWay.erase);
    EXPECT_TRUE(onItsWay.removeWhenCreated) << "bound and removed when the simulator has made it";
    EXPECT_EQ(onItsWay.simState, SimState::Creating);

    Act& inSim = lf_actIn(SimState::InSim, 20006, 600);
    gf_removeAct(inSim);
    // The second call finds the act in Removing and must not queue object 600 again.
    gf_removeAct(inSim);
    EXPECT_EQ(inSim.simState, SimState::Removing);
    EXPECT_FALSE(inSim.erase) << "it leaves when the simulator reports the removal";
    EXPECT_EQ(objectIdsToRemove, (std::deque<std::uint32_t>{600})) << "queued once";

    // The queue still holds only 600 afterwards, so 700 was not added to it.
    Act& recreating = lf_actIn(SimState::Recreating, 20007, 700);
    gf_removeAct(recreating);
    EXPECT_EQ(recreating.simState, SimState::Removing);
    EXPECT_EQ(objectIdsToRemove.size(), 1U) << "its object's removal is queued already";
}

TEST_F(Removals, OnlyTheActStandingOnAStandFreesIt)
{
    Act& parked = lf_parked(20001, 1, 5);
    // The static names stand 1 as its own although the live aircraft is the occupant. Removing it
    // must leave the occupancy alone.
    AiAircraft& formerStatic = lf_static(41, SimState::InSim, 1);
    gf_removeAct(formerStatic);
    EXPECT_TRUE(stands[0].occupied) << "the static does not free the live aircraft's stand";
    Act& taxiing = lf_actIn(SimState::InSim, 20002, 601);
    // A stand id alone gives no right to free the stand: this act is not parked and is not the
    // occupant.
    taxiing.standId = 1;
    gf_removeAct(taxiing);
    EXPECT_TRUE(stands[0].occupied);
    gf_removeAct(parked);
    EXPECT_FALSE(stands[0].occupied) << "at once, before the simulator has removed it";
}

TEST_F(Removals, TheSearchedObjectIsForgottenWhenItGoes)
{
    Act& act = lf_actIn(SimState::InSim, 20001, 600);
    // The search result is held in three places: the object id, the text in the window and the
    // parameter with the callsign. Removing the object clears all three, so none of them points to
    // an aircraft that is gone.
    callsignSearchObjectId = 600;
    mainWindow.objectIdText = std::string("= 600");
    callsign2ObjectIdPar.assign("DLH4AB");
    gf_removeAct(act);
    EXPECT_EQ(callsignSearchObjectId, 0U);
    EXPECT_TRUE(mainWindow.objectIdText.get().empty());
    EXPECT_TRUE(callsign2ObjectIdPar.empty());
}

TEST_F(Removals, AllStaticsGoWithoutOneSkipped)
{
    // A drop moves the last static into the dropped one's place.
    lf_static(1, SimState::Creating);
    // Statics 1 and 3 have queued requests and are dropped at once. Dropping 1 puts 5 in its
    // place, so a forward loop that simply stepped on would miss 5.
    lf_static(2, SimState::InSim);
    lf_static(3, SimState::Creating);
    lf_static(4, SimState::InSim);
    lf_static(5, SimState::Creating); // its request has gone to the simulator
    staticCreationRequests.push_back(lf_request(1, "KLM1*"));
    staticCreationRequests.push_back(lf_request(3, "KLM3*"));
    gf_removeAllStatics();
    // Of the five, 2 and 4 wait for the simulator to remove them and 5 waits to be created first.
    ASSERT_EQ(statics.size(), 3U);
    for (const AiAircraft& s : statics)
        if (s.hexId == 5)
            EXPECT_TRUE(s.removeWhenCreated);
        else
            EXPECT_EQ(s.simState, SimState::Removing) << s.hexId;
    EXPECT_TRUE(staticCreationRequests.empty());
}

TEST_F(Removals, QueuedStaticCreationsOfACallsignGoWithTheirStatics)
{
    lf_static(1, SimState::Creating);
    lf_static(2, SimState::Creating);
    lf_static(3, SimState::Creating);
    // The requests' callsigns differ from those of the statics, which are KLM1*, KLM2* and KLM3*.
    // The callsign picks the requests, and the hex id in each request then leads to its static.
    staticCreationRequests = {lf_request(1, "KLM9*"), lf_request(2, "EZY1*"), lf_request(3, "KLM9*")};
    EXPECT_FALSE(gf_dropQueuedStaticCreation("NONE"));
    EXPECT_EQ(staticCreationRequests.size(), 3U);
    EXPECT_TRUE(gf_dropQueuedStaticCreation("KLM9*"));
    ASSERT_EQ(staticCreationRequests.size(), 1U);
    EXPECT_EQ(staticCreationRequests[0].hexId, 2);
    ASSERT_EQ(statics.size(), 1U);
    EXPECT_EQ(statics[0].hexId, 2U);
}

// One row for the parking maximum. The first counts set up the scene; liveRemoved and
// staticsRemoved are what the check itself must remove, not counting statics that were already
// leaving.
struct MaxParkCase {
    const char* name;
    int maxPark;
    int liveParked;
    int staticsInSim;
    int staticsRemoving;
    int liveRemoved;
    int staticsRemoved;
};

// Lets GoogleTest name the row in a failure message instead of printing its bytes.
void PrintTo(const MaxParkCase& c, std::ostream* os) { *os << c.name; }

class MaxPark : public Removals, public ::testing::WithParamInterface<MaxParkCase> {};

TEST_P(MaxPark, RemovesNoMoreThanItNeeds)
{
    const MaxParkCase& c = GetParam();
    mainWindow.maxPark = c.maxPark;
    for (int i = 0; i < c.liveParked; ++i)
        lf_parked(20001 + static_cast<std::uint32_t>(i), 1, 10 + i);
    for (int i = 0; i < c.staticsInSim; ++i)
        lf_static(10 + static_cast<std::uint32_t>(i), SimState::InSim);
    for (int i = 0; i < c.staticsRemoving; ++i)
        lf_static(30 + static_cast<std::uint32_t>(i), SimState::Removing);
    // The expected counts fit if the argument is taken as aircraft still to be let in: with 1
    // live, 2 statics and 1 to come, a maximum of 4 is just enough and a maximum of 3 costs one
    // static.
    lf_checkMaxPark(1);
    EXPECT_EQ(std::count_if(acts.begin(), acts.end(), [](const Act& a) { return a.simState == SimState::Removing; }),
              c.liveRemoved);
    EXPECT_EQ(std::count_if(statics.begin(), statics.end(), [](const AiAircraft& s) { return s.simState == SimState::Removing; }),
              c.staticsRemoving + c.staticsRemoved);
}

// Statics already in Removing do not count against the maximum. With a maximum of 2, two live, one
// static and one to come make 4, so one of each kind goes. A maximum of 0 spares the live
// aircraft.
INSTANTIATE_TEST_SUITE_P(
    Counts, MaxPark,
    ::testing::Values(MaxParkCase{"RoomLeft", 4, 1, 2, 0, 0, 0},
                      MaxParkCase{"StaticsOnTheirWayOutMakeRoomAlready", 4, 1, 2, 1, 0, 0},
                      MaxParkCase{"OneStaticTooMany", 3, 1, 2, 0, 0, 1},
                      MaxParkCase{"LiveOverTheMaximumTheLongestParkedGoes", 2, 2, 0, 0, 1, 0},
                      MaxParkCase{"LiveAndStaticsBothOverTheMaximum", 2, 2, 1, 0, 1, 1},
                      MaxParkCase{"MaximumZeroRemovesOnlyStatics", 0, 2, 1, 0, 0, 1}));

TEST_F(Removals, OverTheMaximumTheLiveAircraftParkedLongestGoes)
{
    mainWindow.maxPark = 2;
    lf_parked(20001, 1, 10);
    // The longest parked stands in the middle of the list, so a removal that went by list order
    // would fail here.
    lf_parked(20002, 2, 40); // the longest
    lf_parked(20003, 1, 20);
    // Three parked, a maximum of 2 and nothing to come: exactly one has to go.
    lf_checkMaxPark(0);
    for (const Act& a : acts)
        EXPECT_EQ(a.simState == SimState::Removing, a.hexId == 20002) << a.hexId;
}

// INITIAL_LOAD_ONLY keeps the live parked aircraft, the statics still make
// room; RT_PARKTRAFFIC_ONLY leaves both alone.
TEST_F(Removals, TheParkingMaximumFollowsTheTwoSettings)
{
    // Two live aircraft exceed the maximum of 1 even without the static, so a live one that stays
    // does so because of the setting and not because there was room.
    mainWindow.maxPark = 1;
    for (const auto& [initialLoadOnly, rtOnly, liveGoes, staticGoes] :
         {std::tuple{true, false, false, true}, std::tuple{false, true, false, false}}) {
        SCOPED_TRACE(initialLoadOnly);
        initialLoadOnlyPar.value = initialLoadOnly;
        rtParkTrafficOnlyPar.value = rtOnly;
        lf_parked(20001, 1, 10);
        lf_parked(20002, 2, 40);
        lf_static(1, SimState::InSim);
        lf_checkMaxPark(1);
        EXPECT_EQ(std::count_if(acts.begin(), acts.end(), [](const Act& a) { return a.simState == SimState::Removing; }),
                  liveGoes ? 1 : 0);
        EXPECT_EQ(statics[0].simState == SimState::Removing, staticGoes);
        // Empties both lists so that the next round starts with fresh aircraft in the simulator;
        // the references from this round end here.
        acts.clear();
        statics.clear();
    }
    initialLoadOnlyPar.value = false;
    rtParkTrafficOnlyPar.value = false;
}

// A taxiing aircraft takes a static off its stand within 1.1 times their two
// half spans, not beyond.
TEST_F(Removals, ALiveAircraftRemovesAStaticWithinATenthMoreThanTheHalfSpans)
{
    // The half spans are nautical miles and add up to 0.02, so the limit is 0.022, about 133.7 ft.
    // A share of 1.09 puts the aircraft about 132.5 ft away and 1.11 about 134.9 ft, just to
    // either side.
    for (const auto& [share, removed] : {std::pair{1.09, true}, std::pair{1.11, false}}) {
        SCOPED_TRACE(share);
        AiAircraft& parked = lf_static(1, SimState::InSim, 1);
        parked.halfSpan = 0.01;
        parked.standPosition = stands[0].position;
        Act& live = lf_actIn(SimState::InSim);
        live.halfSpan = 0.01;
        const LatLon at = gf_destinationPoint(stands[0].position, 0, share * 0.02 * 6076.11549);
        live.pose.latitude = at.lat;
        live.pose.longitude = at.lon;
        EXPECT_EQ(live.removeForCollisionWithLive(parked), removed);
        EXPECT_EQ(parked.simState == SimState::Removing, removed);
        acts.clear();
        statics.clear();
    }
}

// The statics are looked at only when the user aircraft has moved since.
TEST_F(Removals, NoStaticIsRemovedWhileTheUserStandsStill)
{
    UserPosition u;
    u.latitude = stands[0].position.lat;
    u.longitude = stands[0].position.lon;
    gf_setUserPositionCopy(u);
    // The user aircraft is on the static's own position, so they do collide. Only the remembered
    // position, equal to the present one, holds the check back.
    lastUserStaticCheckPosition = stands[0].position;
    AiAircraft& parked = lf_static(1, SimState::InSim, 1);
    parked.halfSpan = 0.01;
    parked.standPosition = stands[0].position;
    gf_removeCollidingWithUser();
    EXPECT_EQ(parked.simState, SimState::InSim);
    // A remembered position other than the user's counts as movement, and the same call now
    // removes the static.
    lastUserStaticCheckPosition = {};
    gf_removeCollidingWithUser();
    EXPECT_EQ(parked.simState, SimState::Removing);
    gf_setUserPositionCopy({});
}

// An aircraft on the ground in the line of the user aircraft goes while the
// user flies below 500 ft above the ground.
TEST_F(Removals, AGroundAircraftAheadGoesWhileTheUserIsBelow500Feet)
{
    // The limit itself is outside: 499 ft removes the aircraft, 500 ft does not.
    for (const auto& [feet, removed] : {std::pair{499.0, true}, std::pair{500.0, false}}) {
        SCOPED_TRACE(feet);
        UserPosition u;
        u.latitude = 50.0;
        u.longitude = 8.5;
        u.heading = 0;
        u.altitudeAboveGround = feet;
        gf_setUserPositionCopy(u);
        Act& act = lf_actIn(SimState::InSim);
        act.onGround = true;
        // Half a nautical mile due north, which is straight ahead for a user heading of 0.
        const LatLon ahead = gf_destinationPoint({50.0, 8.5}, 0, 0.5 * 6076.11549);
        act.pose.latitude = ahead.lat;
        act.pose.longitude = ahead.lon;
        EXPECT_EQ(gf_removeNearUserAircraft(act), removed);
        acts.clear();
    }
    gf_setUserPositionCopy({});
}

TEST_F(Removals, TheMaximumRemovesTheStaticParkedEarliestAcrossTheWeeksWrap)
{
    // Seen from half hour 2 of Monday, the three statics have been parked for 2, 4 and 3 half
    // hours. Comparing day and half hour directly would take Monday 00:00 for the earliest and
    // remove the wrong one.
    currentHh = hh{1, 2}; // Monday 01:00
    mainWindow.maxPark = 3;
    lf_static(1, SimState::InSim, 1, hh{1, 0});
    lf_static(2, SimState::InSim, 1, hh{7, 46}); // Sunday 23:00, the earliest
    lf_static(3, SimState::InSim, 1, hh{7, 47});
    lf_checkMaxPark(1);
    for (const AiAircraft& s : statics)
        EXPECT_EQ(s.simState == SimState::Removing, s.hexId == 2) << s.hexId;
}

TEST_F(Removals, StaticsSortByAgeIntoOneOrder)
{
    // Under the day-by-day comparison Monday beat Sunday, Sunday beat
    // Saturday and Saturday beat Monday: no order at all for std::sort.
    currentHh = hh{1, 21};
    std::vector<AiAircraft> list;
    for (int day = 1; day <= 7; ++day)
        for (int half : {0, 20, 47}) {
            AiAircraft s;
            s.parkedHh = hh{day, half};
            list.push_back(s);
        }
    lf_sortStaticsByParkedTime(list);
    // The check uses the age up to now as its key, the smallest first. Such a single number per
    // aircraft gives std::sort the consistent order it needs.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const AiAircraft& a, const AiAircraft& b) {
        return gf_halfHoursSince(a.parkedHh, currentHh.load()) < gf_halfHoursSince(b.parkedHh, currentHh.load());
    }));
    EXPECT_EQ(list.front().parkedHh, (hh{1, 20})) << "latest first";
}

TEST_F(Removals, LiveParkedAircraftStayAtTheRenewalByTheirTime)
{
    // The category decides how long an aircraft may stay: the Heavy one is kept after 179 minutes,
    // while the one left at its default category goes after 91.
    Act& heavy = lf_parked(20001, 1, 179);
    heavy.category = Heavy;
    lf_parked(20002, 2, 91);
    Act& taxiedIn = lf_parked(20003, 1, 500);
    // An aircraft that taxied to its stand counts as parked for 0 minutes here, whatever its
    // parkedSince says. It therefore comes first in the list, which runs from the shortest time to
    // the longest.
    taxiedIn.approachedStand = true;
    gf_collectLiveStayers();
    EXPECT_EQ(acts[1].simState, SimState::Removing);
    ASSERT_EQ(liveStayers.size(), 2U);
    EXPECT_EQ(liveStayers[0].minutesParked, 0);
    EXPECT_EQ(liveStayers[0].callsign, taxiedIn.callsign);
    EXPECT_EQ(liveStayers[1].minutesParked, 179);

    initialLoadOnlyPar.value = true;
    // The first call set this act to Removing; it has to be back in the simulator to be counted
    // again.
    acts[1].simState = SimState::InSim;
    gf_collectLiveStayers();
    // Three and not five: the list is built anew on each call. With the setting on, the 91 minutes
    // no longer matter.
    EXPECT_EQ(liveStayers.size(), 3U);
}

TEST_F(Removals, TheSurplusLiveParkedAreThoseParkedLongest)
{
    lf_parked(20001, 1, 10);
    lf_parked(20002, 2, 30);
    lf_parked(20003, 1, 20);
    // The argument is how many to remove. The ones parked for 30 and 20 minutes go and the one
    // with 10 stays.
    gf_removeSurplusLiveParked(2);
    EXPECT_EQ(acts[0].simState, SimState::InSim);
    EXPECT_EQ(acts[1].simState, SimState::Removing);
    EXPECT_EQ(acts[2].simState, SimState::Removing);
}

TEST_F(Removals, TheAverageParkedTimeCountsAcrossSundayNight)
{
    currentHh = hh{1, 1}; // Monday 00:30
    Act& act = lf_parked(20001, 1, 60);
    // The average uses this half hour of the week and not parkedSince, which stays at 60 minutes
    // through both checks.
    act.parkedHh = hh{7, 47}; // Sunday 23:30
    EXPECT_EQ(gf_averageLiveParkedTime(true), 1);
    // From Sunday 23:30 to Monday 00:30 is 2 half hours, shown as 2 / 2 + 0.5 = 1.5 hours.
    EXPECT_FLOAT_EQ(mainWindow.averageFitLive, 2.0f / 2 + 0.5f);
    act.parkedHh = hh{1, 5}; // later in the day than now: parked almost a week ago
    gf_averageLiveParkedTime(true);
    // Half hour 5 is 4 ahead of now, so the age is a week of 336 half hours less 4, which is 332.
    EXPECT_FLOAT_EQ(mainWindow.averageFitLive, 332.0f / 2 + 0.5f);
}

// Every parked age counts forward through the week, whichever day the week
// wraps at: Sunday 40 seen on Tuesday 2 stood 58 half hours, not 278.
TEST_F(Removals, ParkedAgesCountForwardAcrossTheWeeksWrap)
{
    struct Row {
        hh parked;
        hh now;
        int halfHours;
    };
    // Each age is the distance forward from parked to now, modulo 336. For day 7, half hour 40
    // that is 6 * 48 + 40 = 328; day 2, half hour 2 is 50, or 386 a week on, and 386 - 328 = 58.
    const Row rows[] = {
        {{7, 40}, {2, 2}, 58}, {{6, 47}, {1, 0}, 49}, {{5, 10}, {7, 10}, 96},
        {{1, 3}, {1, 3}, 0},   {{2, 2}, {7, 40}, 278}, {{7, 47}, {1, 0}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(gf_hhText(row.parked) + " seen " + gf_hhText(row.now));
        currentHh = row.now;
        // Leaves one aircraft at a time in the list, so the average is that aircraft's own age.
        acts.clear();
        Act& act = lf_parked(20001, 1, 0);
        act.parkedHh = row.parked;
        gf_averageLiveParkedTime(true);
        EXPECT_FLOAT_EQ(mainWindow.averageFitLive, static_cast<float>(row.halfHours) / 2 + 0.5f);
        acts.clear();

        // The static parked 1 half hour later than the row's is the younger one.
        std::vector<AiAircraft> list(2);
        list[0].parkedHh = row.parked;
        list[1].parkedHh = gf_halfHoursBefore(row.now, row.halfHours - 1);
        lf_sortStaticsByParkedTime(list);
        // With an age of 0 the second static would be parked half an hour in the future, which
        // wraps to almost a week ago. The order then says nothing, and the row is left out.
        if (row.halfHours > 0) {
            EXPECT_EQ(list.back().parkedHh, row.parked) << "the earliest last";
        }
    }
}

TEST_F(Removals, TheReservedStandIsClearedOfAStaticFirst)
{
    reservedStand = "V155";
    Act& live = lf_parked(20001, 1, 5);
    lf_static(41, SimState::Creating, 1);
    lf_static(42, SimState::InSim, 1);
    // The first call removes only the static in the simulator and spares the live aircraft. The
    // second finds that static already leaving and turns to the live one.
    gf_clearReservedStand();
    EXPECT_EQ(statics[1].simState, SimState::Removing);
    EXPECT_EQ(live.simState, SimState::InSim);
    gf_clearReservedStand();
    EXPECT_EQ(live.simState, SimState::Removing);
}

TEST_F(Removals, AStaticTwinOfALiveAircraftOnTheGroundGoes)
{
    Act& live = lf_actIn(SimState::InSim, 20001, 600);
    live.registration = "D-AIAB";
    lf_static(41, SimState::Creating).callsign = "DLH4AB*";
    // This one matches by registration, the one before it by callsign with a star. Being on the
    // ground is what the live aircraft still lacks at the first call.
    lf_static(42, SimState::InSim).registration = "D-AIAB";
    gf_removeStaticTwinOfLive(live);
    EXPECT_EQ(statics[1].simState, SimState::InSim) << "only for one on the ground";
    live.onGround = true;
    gf_removeStaticTwinOfLive(live);
    EXPECT_EQ(statics[0].simState, SimState::Creating) << "one not in the simulator is passed over";
    EXPECT_EQ(statics[1].simState, SimState::Removing);
}

// The twin found by its callsign followed by "*".
TEST_F(Removals, AStaticTwinIsFoundByTheCallsignWithAStar)
{
    Act& live = lf_actIn(SimState::InSim, 20001, 600);
    live.onGround = true;
    live.callsign = "DLH4AB";
    // A callsign one letter short must not match: the comparison takes the whole callsign plus the
    // star, not a beginning.
    lf_static(41, SimState::InSim).callsign = "DLH4A*";
    lf_static(42, SimState::InSim).callsign = "DLH4AB*";
    gf_removeStaticTwinOfLive(live);
    EXPECT_EQ(statics[0].simState, SimState::InSim);
    EXPECT_EQ(statics[1].simState, SimState::Removing);
}

// A static whose identity a new live aircraft carries is replaced: the same
// hex id (a static of the parked traffic), the same registration, or a
// callsign coupled with the static's (also the ghost's without its '_').
TEST_F(Removals, AStaticIsReplacedByALiveAircraftOfItsIdentity)
{
    // Each row changes a pair that shares nothing until one link is made. The plan id counts as a
    // hex id only together with fromPt; without it the same number leaves the static in place.
    const struct {
        const char* name;
        std::function<void(Act&, AiAircraft&)> arrange;
        bool replaced;
    } cases[] = {
        {"NothingShared", [](Act&, AiAircraft&) {}, false},
        {"SameHexIdOfParkedTraffic", [](Act& a, AiAircraft& s) { s.fromPt = true; s.planId = a.hexId; }, true},
        {"SameHexIdOfALearntStatic", [](Act& a, AiAircraft& s) { s.planId = a.hexId; }, false},
        {"SameRegistration", [](Act& a, AiAircraft& s) { a.registration = s.registration = "D-AIAB"; }, true},
        {"CallsignIsTheStaticsFirst", [](Act& a, AiAircraft& s) { a.callsign = s.callsign1 = "DLH4AB"; }, true},
        {"CallsignIsTheStaticsSecond", [](Act& a, AiAircraft& s) { a.callsign = s.callsign2 = "LH4AB"; }, true},
        {"SecondCallsignIsTheStatics", [](Act& a, AiAircraft& s) { a.callsign2 = s.callsign1 = "LH4AB"; }, true},
        {"GhostOfTheStaticsCallsign", [](Act& a, AiAircraft& s) { a.callsign = "DLH4AB_"; s.callsign1 = "DLH4AB"; },
         true},
        {"NotInTheSimulator", [](Act& a, AiAircraft& s) {
             a.registration = s.registration = "D-AIAB";
             s.simState = SimState::Creating;
         }, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Act& live = lf_actIn(SimState::InSim, 20001, 600);
        // KLM1 and KLM41 are set so that the pair has no callsign in common before arrange runs,
        // and the first row can expect no replacement.
        live.callsign = "KLM1";
        AiAircraft& parked = lf_static(41, SimState::InSim);
        parked.callsign1 = "KLM41";
        c.arrange(live, parked);
        // Cuts the last character whatever it is: DLH4AB_ becomes DLH4AB, which lets a ghost match
        // the static's callsign, while KLM1 becomes KLM and matches nothing here. It has to come
        // after arrange, which may change the callsign.
        const std::string trimmed = live.callsign.substr(0, live.callsign.size() - 1);
        EXPECT_EQ(gf_replaceBySameIdentity(live, trimmed, true, parked), c.replaced);
        acts.clear();
        statics.clear();
    }
}

} // namespace
} // namespace apv::test
