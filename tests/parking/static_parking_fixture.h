/*
 * Puts the globals that static parking works on into a known state before each test and empties
 * them afterwards, so no plan, static or queue entry reaches the next test. A test lays out stands
 * first, then hangs options on them, adds statics or service records, and calls the planning
 * functions. That order is needed because the helpers find a stand by its id minus one in the
 * stands list, and laying out stands again throws away the options of the old ones.
 */
#pragma once
// Stands north of Frankfurt, a small livery catalogue, a fixed week slot and
// helpers that make options, statics and live aircraft, for the tests of the
// static parking plan, its creation and its renewal.
#include "learning_fixture.h"
#include "parking_fixture.h"

#include "engine/parked_limits.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_state.h"
#include "livetraffic/traffic_client.h"
#include "parking/parking_hooks.h"
#include "parking/parking_plan.h"
#include "parking/plan_search.h"
#include "parking/static_parking.h"
#include "parking/static_renewal.h"
#include "parking/static_running_number.h"
#include "records/engine_data.h"
#include "refdata/lookups.h"
#include "simlink/queues.h"

#include <list>

namespace apv::test {

// Day 2, slot 20 of the half hours counted from midnight: 20 x 30 minutes is 10:00.
inline constexpr hh tuesdayTen{2, 20};

class StaticParkingTest : public ParkingFolder {
protected:
    void SetUp() override
    {
        ParkingFolder::SetUp();
        gf_installParkingHooks();
        parkAirport = Airport{"EDDF", "FRA", airportPoint.lat, airportPoint.lon, 364};
        validTypes = {"A320", "A319", "B738"};
        largeTypes = {"A320", "A319", "B738"};
        // Half wingspans in nautical miles, 1852 m each. Two A320 need 17 + 17 = 34 m between
        // them, so the tests with neighbours use 30 m for touching and 40 m for clear.
        halfWingspans = {{"A320", 17.0 / 1852}, {"A319", 17.0 / 1852}, {"B738", 18.0 / 1852}};
        // ZZZ is a known airline for which the catalogue below has no livery.
        icaoAirlines = {"DLH", "KLM", "EZY", "RYR", "ZZZ"};
        scannedLiveries.assign({{"DLH", "A320", "LH A320", "", 1, false},
                                {"EZY", "A319", "EZY A319", "", 1, false},
                                {"KLM", "B738", "KL B738", "", 1, false},
                                {"RYR", "B738", "FR B738", "", 1, false}});
        scannedLiveries.sort();
        liveryIndexesBuilt = false;
        gf_processScannedLiveries();
        scannedLiveries.clear();
        currentHh = tuesdayTen;
        logPar.value = true;
        // The search looks at offsets 0, 1 and 2, which from slot 20 are the slots 20, 19 and 18.
        maxFitPar.value = 2;
        parkingPercentagePar.value = 100;
    }
    void TearDown() override
    {
        parkingPlan.clear();
        statics.clear();
        acts.clear();
        stands.clear();
        staticCreationRequests.clear();
        stayingStatics.clear();
        staticsToRemove.clear();
        liveStayers.clear();
        objectIdsToRemove.clear();
        trafficClient.parkedRecords.clear();
        liveTrafficCallsigns.clear();
        liveTrafficIds.clear();
        {
            // The creation queue is guarded by this mutex. The inner block releases it before the
            // base class tears down.
            std::lock_guard lock(simConnectMutex);
            createQueue.clear();
        }
        ParkingFolder::TearDown();
    }

    // n stands 100 m apart: none touches another.
    static void standsInARow(int n)
    {
        stands.clear();
        for (int i = 0; i < n; ++i) {
            Stand& s = stands.emplace_back(fmt::format("S{}", i + 1), StandOptions{},
                                           offsetMetres(airportPoint, 100.0 * i), 0.5, 25, false, false, false);
            // Ids start at 1 and follow the position in the list; the helpers below rely on that.
            s.id = i + 1;
        }
    }
    // Two stands this far apart, next to each other.
    static void twoStandsApart(double metres)
    {
        stands.clear();
        for (int i = 0; i < 2; ++i) {
            Stand& s = stands.emplace_back(fmt::format("S{}", i + 1), StandOptions{},
                                           offsetMetres(airportPoint, metres * i), 0.5, 25, false, false, false);
            s.id = i + 1;
        }
        // Neighbours are listed by stand id, not by index, and in both directions, so the check
        // works from either stand.
        stands[0].adjacent = {2};
        stands[1].adjacent = {1};
    }
    static StandOption learnt(const std::string& airline, const std::string& type, const std::string& callsign,
                              std::int32_t day, const std::vector<int>& slots, const std::string& coupled = "")
    {
        StandOption o = optionAt(1, day, slots);
        o.airline = airline;
        o.type = type;
        o.callsign = callsign;
        o.coupledCallsign = coupled;
        o.learned = true;
        return o;
    }
    // The stand must exist. The option's id is its place in the stand's list, starting at 1. It is
    // taken by value, so a test can add one option to several stands and its own copy stays
    // unchanged.
    static void addOption(int standId, StandOption o)
    {
        StandOptions& options = stands[static_cast<std::size_t>(standId - 1)].options;
        o.id = static_cast<std::int32_t>(options.size()) + 1;
        options.push_back(std::move(o));
    }
    // A static in the simulator on the stand.
    static AiAircraft& staticInSim(int standId, const std::string& airline, const std::string& type,
                                   const std::string& callsign, hh parked, bool fromPt = false)
    {
        AiAircraft s;
        s.airline = airline;
        s.type = type;
        s.callsign = callsign;
        // Drops the last character, so the callsign has to be passed with its marker: "DLH4AB*"
        // gives "DLH4AB".
        s.callsign1 = callsign.substr(0, callsign.size() - 1);
        // Numbers follow the count: the first static gets 500 and object 1500, the second 501 and
        // 1501. They stay distinct as long as statics are only added.
        s.hexId = static_cast<std::uint32_t>(statics.size()) + 500;
        s.objectId = s.hexId + 1000;
        s.standId = static_cast<std::uint32_t>(standId);
        s.standPosition = stands[static_cast<std::size_t>(standId - 1)].position;
        s.parkedHh = parked;
        s.fromPt = fromPt;
        s.simState = SimState::InSim;
        statics.push_back(s);
        // Set further fields through this reference before adding the next static, since a growing
        // container may move its elements.
        return statics.back();
    }
    static ParkingPlanEntry entryOn(int standId, const std::string& airline, const std::string& type,
                                    const std::string& callsign, int age = 0)
    {
        // Filled by position, so a change to the order of the fields in ParkingPlanEntry has to be
        // followed here.
        return {0, age, airline, type, standId, callsign, "", "", false, true};
    }
    static ParkedRecord parkedOn(int standId, std::uint32_t id, const std::string& callsign, const std::string& type,
                                 int age)
    {
        ParkedRecord r;
        r.callsign = callsign;
        r.type = type;
        r.hexId = id;
        r.halfHour = age;
        r.standName = stands[static_cast<std::size_t>(standId - 1)].name;
        // The record lies exactly on its stand. A test that wants no match moves the position, as
        // the name alone does not find a stand.
        r.lat = stands[static_cast<std::size_t>(standId - 1)].position.lat;
        r.lon = stands[static_cast<std::size_t>(standId - 1)].position.lon;
        return r;
    }
    static std::vector<std::string> staticCallsigns(SimState state)
    {
        std::vector<std::string> out;
        for (const AiAircraft& s : statics)
            if (s.simState == state)
                out.push_back(s.callsign);
        return out;
    }
};

} // namespace apv::test
