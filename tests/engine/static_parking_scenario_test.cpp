// The static parking against the stand-ins: the simulator holds what the
// engine's statics say, the live-traffic service gives the parked traffic,
// and a fake clock (the traffic time of a professional licence with a time
// shift, which the service's clock follows) moves 20 minutes on between the
// first plan and the renewal that the main loop's jobs start.
#include "sim_scenario.h"

#include "app/main_loop.h"
#include "app/request_flags.h"
#include "engine/parked_limits.h"
#include "engine/stand_occupancy.h"
#include "foundation/time_source.h"
#include "liveries/livery_catalogue.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_state.h"
#include "livetraffic/licence_file.h"
#include "livetraffic/login.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/traffic_client.h"
#include "parking/park_airports.h"
#include "parking/parking_hooks.h"
#include "parking/parking_plan.h"
#include "parking/plan_search.h"
#include "parking/stand_adjacency.h"
#include "parking/stand_choice.h"
#include "parking/static_parking.h"
#include "parking/static_renewal.h"
#include "records/stands.h"
#include "refdata/closest_airport.h"
#include "shell/exit_request.h"
#include "shell/panel_sources.h"
#include "shell/window_values.h"
#include "simlink/user_stand.h"
#include "trafficservice/traffic_service.h"

#include <cstdlib>
#include <ctime>
#include <map>

namespace apv::test {
namespace {

// Yesterday 10:14:00 UTC, half hour 20: the service's parked times must lie
// within a year of the system clock.
const double startTime = static_cast<double>((std::time(nullptr) / 86400 - 1) * 86400 + 10 * 3600 + 14 * 60);
constexpr const char* licenceKey = "static-parking-key";

// Metres north of the user aircraft.
LatLon northOfUser(double metres) { return {userSpot.lat + metres / 1852.0 / 60.0, userSpot.lon}; }

class StaticParkingScenario : public SimScenario {
    // The clocks, the licence, the hooks and the livery indexes SetUp installs.
    Kept<std::atomic<std::int64_t>> keptSimTime_{simTimeSeconds};
    Kept<std::atomic<std::int64_t>> keptLastSimTime_{lastSimTimeSeconds};
    Kept<std::atomic<int>> keptFlightSeconds_{flightSeconds};
    Kept<std::atomic<hh>> keptHh_{currentHh};
    Kept<std::string> keptLicenseKey_{rtLicenseKey};
    Kept<std::atomic<bool>> keptIndexesBuilt_{liveryIndexesBuilt};
    Kept<TrafficParkingHooks> keptHooks_{gf_trafficParkingHooks()};
    Kept<PanelSources> keptPanel_{gf_panelSources()};
    Kept<MainLoopCalls> keptCalls_{gf_mainLoopCalls()};
    // What the plan and its renewal leave, and the range the park airport sets.
    Kept<int> keptRealFit_{realFitReached};
    Kept<int> keptSoftFit_{softFitReached};
    Kept<std::vector<StayingStatic>> keptStaying_{stayingStatics};
    Kept<std::vector<StaticRemoval>> keptToRemove_{staticsToRemove};
    Kept<std::atomic<double>> keptRangeNm_{rangeNm};
    Kept<std::atomic<bool>> keptAutoRange_{autoRangeAtAirport};
protected:
    void SetUp() override
    {
        SimScenario::SetUp();
        if (HasFatalFailure())
            return;
        gf_installParkingHooks();
        scannedLiveries.assign({{"DLH", "A320", a320Title, "", 1, false}});
        liveryIndexesBuilt = false;
        gf_processScannedLiveries();
        scannedLiveries.clear();
        icaoAirlines.insert("DLH");

        // The fake clock: the traffic time stands in for the system clock.
        rtProfessional = true;
        timeShiftActive = true;
        setClock(startTime);
        const std::int32_t today = currentHh.load().day;
        standin::ServiceSetup setup;
        setup.licences[licenceKey] = {2, static_cast<std::int64_t>(std::time(nullptr)) + 30 * 86400};
        setup.clock = [this] { return clock.load(); };
        setup.scenario = standin::TrafficScenario{};
        service.configure([&](standin::ServiceSetup& s) { s = setup; });
        service.start(0);
        ::setenv("APVA_RT_BASE_URL", service.baseUrl().c_str(), 1);
        rtLicenseKey = licenceKey;
        gf_authenticateRt();
        ASSERT_FALSE(trafficClient.guid.empty()) << "logged in at the stand-in";
        rtProfessional = true;

        parkAirport = Airport{"EDDF", "FRA", userSpot.lat, userSpot.lon, groundElevation};
        reservedStand = "S2";
        parkingPercentagePar.value = 100;
        maxFitPar.value = 2;
        // S1 under the user aircraft, S4 so close to S3 that the two overlap.
        const std::map<std::string, double> north = {{"S1", 0},   {"S2", 100}, {"S3", 200}, {"S4", 230},
                                                     {"S5", 330}, {"S6", 430}, {"S7", 530}, {"S8", 630}};
        std::int32_t id = 0;
        for (const auto& name : {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"}) {
            Stand& s = stands.emplace_back(name, StandOptions{}, northOfUser(north.at(name)), 0.0, 20, false, false,
                                           false);
            s.id = ++id;
            StandOption o;
            o.id = 1;
            o.day = today;
            o.airline = "DLH";
            o.type = "A320";
            o.learned = true;
            o.callsign = fmt::format("DLH{}{}", id, id);
            for (int slot : {20, 21, 22})
                o.halfHours.set(slot);
            if (id == 7) {
                // Arrives as DLH77AB and leaves as DLH77CD after half hour 21.
                o.callsign = "DLH77AB";
                o.coupledCallsign = "DLH77CD";
                o.halfHours.reset(22);
            }
            s.options.push_back(o);
        }
        lf_computeAdjacentStands();
        apfLoaded = true;
        gf_clearUserStandCache();
    }
    void TearDown() override
    {
        service.stop();
        rtProfessional = false;
        timeShiftActive = false;
        latestTrafficTimestamp = 0;
        SimScenario::TearDown();
        trafficClient.reset(); // the login's session
        // As a fresh program has them: no catalogue, no stand lookup of the parking.
        gf_clearLiveryIndexes();
        gf_setClosestStandLookup(nullptr);
    }

    void setClock(double t)
    {
        clock = t;
        latestTrafficTimestamp = t;
        currentHh = gf_currentHh();
    }
    void parkedTraffic(const std::string& stand, double seenAgo)
    {
        const Stand* s = gf_findStandByName(stand);
        service.configure([&](standin::ServiceSetup& setup) {
            setup.scenario->parked = {{"3c4a88", "A320", "D-AISB", "DLH1AB", stand, s->position.lat, s->position.lon,
                                       seenAgo}};
        });
    }
    // A live aircraft parked at the stand, as the arrival leaves it.
    void parkLiveAt(const std::string& name)
    {
        Stand* stand = gf_findStandByName(name);
        newAct(0x3c6444, stand->position, false, a320Title, "DLH9XY");
        ASSERT_TRUE(tickUntil([&] { return inSim(0x3c6444); }));
        Act& live = *act(0x3c6444);
        live.phase = ActPhase::Parked;
        live.standId = static_cast<std::uint32_t>(stand->id);
        live.parkedSince = gf_steadyClockTicks();
        gf_occupyStand(live, *stand);
    }
    // Ticks until the plan is placed and every static is in the simulator.
    void placeThePlan()
    {
        ASSERT_TRUE(tickUntil(
            [] {
                return parkingPlan.empty() && staticCreationRequests.empty() &&
                       std::none_of(statics.begin(), statics.end(),
                                    [](const AiAircraft& s) { return s.simState == SimState::Creating; });
            },
            4000));
        expectBothSidesAgree();
    }
    // The statics in the simulator by stand name.
    static std::map<std::string, std::string> staticsByStand()
    {
        std::map<std::string, std::string> out;
        for (const AiAircraft& s : statics)
            if (s.simState == SimState::InSim)
                out[gf_standWithId(s.standId)->name] = s.callsign;
        return out;
    }
    static std::uint32_t objectOn(const std::string& name)
    {
        for (const AiAircraft& s : statics)
            if (s.simState == SimState::InSim && gf_standWithId(s.standId)->name == name)
                return s.objectId;
        return 0;
    }
    // The app's jobs of one second of flight.
    static void flightSecond(int n)
    {
        flightSeconds = n;
        if (n % 15 == 0)
            lf_quarterMinuteTasks(n);
    }

    std::atomic<double> clock{0};
    standin::TrafficService service;
};

TEST_F(StaticParkingScenario, TheUsersAirportGetsItsStaticsAndTheRenewalKeepsMovesAndReplacesThem)
{
    MainLoopCalls& calls = gf_mainLoopCalls();
    calls.updateRtStates = [] {};
    calls.updateTrafficBox = [] {};
    parkLiveAt("S3");
    parkedTraffic("S5", 60);

    gf_startStaticParking();
    EXPECT_TRUE(staticParkingBusy);
    ASSERT_EQ(parkingPlan.size(), 5U) << "the parked aircraft and the options of S3, S6, S7, S8 (S4 overlaps S3)" << log();
    placeThePlan();
    EXPECT_EQ(staticsByStand(), (std::map<std::string, std::string>{
                                    {"S5", "DLH1AB*"}, {"S6", "DLH66*"}, {"S7", "DLH77AB*"}, {"S8", "DLH88*"}}))
        << "none on the user's stand S1, the reserved S2, the live aircraft's S3 and S4 that overlaps it";
    for (const AiAircraft& s : statics) {
        EXPECT_GT(gf_distanceNm(s.standPosition, userSpot), 2 * s.halfSpan) << s.callsign << " touches the user";
        EXPECT_GT(gf_distanceNm(s.standPosition, act(0x3c6444)->poseLatLon()), 2 * s.halfSpan)
            << s.callsign << " touches the live aircraft";
    }
    const AiAircraft* fromService = nullptr;
    for (const AiAircraft& s : statics)
        if (s.callsign == "DLH1AB*")
            fromService = &s;
    ASSERT_NE(fromService, nullptr);
    EXPECT_TRUE(fromService->fromPt);
    EXPECT_EQ(fromService->planId, 0x3c4a88U);
    gf_updateParkAirport(false);
    EXPECT_FALSE(staticParkingBusy) << "the controls come back once the plan is placed";
    const std::uint32_t keptObject = objectOn("S6");

    // 20 minutes on the parked aircraft stands on S8, seen a minute ago.
    parkedTraffic("S8", 60);
    for (int n = 1200; n <= 1230; ++n) {
        setClock(startTime + n);
        flightSecond(n);
    }
    EXPECT_EQ(logCount("Parking adjustments: 3 to be removed, 3 to be added"), 1U) << log();
    placeThePlan();
    EXPECT_EQ(staticsByStand(), (std::map<std::string, std::string>{
                                    {"S5", "DLH55*"}, {"S6", "DLH66*"}, {"S7", "DLH77CD*"}, {"S8", "DLH1AB*"}}))
        << "S5 freed by the parked aircraft that moved, S7 under the callsign it leaves with";
    EXPECT_EQ(objectOn("S6"), keptObject) << "the static whose option still fits stays as it is";
    EXPECT_EQ(act(0x3c6444)->simState, SimState::InSim);
}

// A licence without parked data (403) or a parameter fault (400): no parked
// traffic this round, and the run goes on with the learnt options.
TEST_F(StaticParkingScenario, AParkedTrafficRefusalIsNoParkedTrafficThisRound)
{
    parkedTraffic("S5", 60);
    gf_startStaticParking();
    placeThePlan();
    ASSERT_EQ(staticsByStand().at("S5"), "DLH1AB*");

    for (int status : {403, 400}) {
        SCOPED_TRACE(status);
        service.script(standin::parkedTrafficKey, standin::ScriptedAnswer::withStatus(status, "refused"));
        setClock(clock.load() + 1230);
        ASSERT_NO_THROW(gf_adjustStaticParking(false));
        placeThePlan();
        const auto placed = staticsByStand();
        EXPECT_EQ(placed.count("S5") == 0 ? std::string() : placed.at("S5"), "DLH55*")
            << "the parked aircraft is gone, its stand taken by the learnt option";
        EXPECT_EQ(placed.size(), 5U) << log();
        EXPECT_FALSE(exitRequested.load());
    }
}

TEST_F(StaticParkingScenario, SwitchingToParkedTrafficOnlyRemovesTheLearntStatics)
{
    parkedTraffic("S5", 60);
    gf_startStaticParking();
    placeThePlan();
    ASSERT_EQ(staticsByStand().size(), 5U);

    rtParkTrafficOnlyPar.value = true;
    setClock(clock.load() + 1230);
    gf_adjustStaticParking(true);
    placeThePlan();
    EXPECT_EQ(staticsByStand(), (std::map<std::string, std::string>{{"S5", "DLH1AB*"}}));
    EXPECT_EQ(logCount("ParkTraffic changes: 4 to be removed, 0 to be added"), 1U) << log();
}

} // namespace
} // namespace apv::test
