#pragma once
// The engine against the simulator stand-in in this process: the link thread
// talks to it, the test thread is the main loop's and ticks the engine, one
// simulator frame a tick. After a scenario both sides are compared: the
// stand-in must hold exactly the objects the engine's records hold.
#include "engine/engine_tick.h"
#include "engine/traffic_apply.h"
#include "engine_records.h"
#include "foundation/settings.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "refdata/dbase.h"
#include "shell/run_state.h"
#include "shell/user_position_copy.h"
#include "simlink/flight_plan.h"
#include "simlink/link_fixture.h"
#include "simlink/queues.h"
#include "simlink/user_aircraft.h"
#include "simlink/user_position.h"
#include "support/kept_engine.h"
#include "support/kept_reference_data.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace apv::test {

// Installed in the stand-in; the engine's records view these texts.
inline const std::string a320Title = "AIG Airbus A320 Lufthansa";
inline const std::string a320LowCgTitle = "AIG Airbus A320 Low Gear";
inline const std::string a320SteepTitle = "AIG Airbus A320 Nose Down";
inline const std::string missingTitle = "AIG Airbus A320 Not Installed";

// Frankfurt, where the user aircraft stands.
inline constexpr LatLon userSpot{50.0333, 8.5706};
inline constexpr double groundElevation = 364;

// The position east of the user aircraft at this distance.
inline LatLon eastOfUser(double nm) { return {userSpot.lat, userSpot.lon + nm / (60 * std::cos(userSpot.lat * degToRad))}; }

class SimScenario : public LinkFixture {
    KeptEngine keptEngine_; // the engine's collections as the test found them
    KeptReferenceData keptReferenceData_; // the types and wingspans SetUp adds
    // The plans folder lies in the test's own folder, gone with it.
    Kept<std::filesystem::path> keptPlanFolder_{flightPlanFolder};
    Kept<std::atomic<int>> keptRangeMeters_{rangeMeters};
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        validTypes.insert("A320");
        largeTypes.insert("A320");
        halfWingspans["A320"] = 0.0096;
        logPar.value = true;
        rangeMeters = 400000;
        flightPlanFolder = dir / "plans";
        std::filesystem::create_directories(flightPlanFolder);
        standin::SimulatorConfig c = config();
        c.liveryTitles = {a320Title, a320LowCgTitle, a320SteepTitle};
        c.airportElevation = groundElevation;
        c.staticCgByTitle[a320Title] = {9.2, 1.0};
        c.staticCgByTitle[a320LowCgTitle] = {0.5, 1.0};
        c.staticCgByTitle[a320SteepTitle] = {9.2, 3.0};
        standin::UserAircraft user;
        user.latitude = userSpot.lat;
        user.longitude = userSpot.lon;
        user.altitude = groundElevation;
        user.onGround = true;
        c.scenario.steps = {{0, user}};
        ASSERT_TRUE(startSimAndLink(std::move(c)));
        placeUser(userSpot, groundElevation, 0, true);
        gf_startEngine();
    }
    // The next scenario meets none of this one's aircraft, queues or park airport.
    void TearDown() override
    {
        LinkFixture::TearDown();
        gf_clearEngine();
        // The stopped link switched the queues off: the next scenario's link finds them on and empty.
        gf_resetSimConnectQueues();
        simConnectDisabled = false;
    }

    // One engine tick, one frame, and the link has dispatched what the
    // simulator sent before the frame's end.
    void tick()
    {
        gf_engineTick();
        sim->sendFrame();
        sync();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }
    // Ticks until pred holds after a tick; false after limit ticks.
    bool tickUntil(const std::function<bool()>& pred, int limit = 2000)
    {
        for (int i = 0; i < limit; ++i) {
            if (pred())
                return true;
            tick();
        }
        return pred();
    }
    void sync()
    {
        sim->sendException(19, 0, 0);
        ASSERT_TRUE(waitFor([&] { return lf_logHasMarker(); })) << "the link did not dispatch the marker";
    }

    // A record as the traffic reader hands it over, due at dueTick.
    static LiveRecord record(std::uint32_t hexId, double time, const LatLon& at, int dueTick, bool airborne,
                             const std::string& callsign = "DLH4AB")
    {
        TrackPoint p = lf_point(airborne ? 250 : 10, 90, airborne, airborne ? 3000 : 0);
        p.lat = at.lat;
        p.lon = at.lon;
        p.dueTick = dueTick;
        LiveRecord r = lf_liveRecord(hexId, time, p, "A320", callsign);
        r.origin = "EDDF";
        r.destination = "EGLL";
        return r;
    }
    // A new act of two reports, its first due now, with the livery it will get.
    Act& newAct(std::uint32_t hexId, const LatLon& at, bool airborne, const std::string& title = a320Title,
                const std::string& callsign = "DLH4AB")
    {
        hexIdLiveries[hexId] = title;
        const int now = engineTicks;
        LiveRecord first = record(hexId, recordTime, at, now, airborne, callsign);
        lf_applyTrafficRecord(first);
        // In the air the second report lies where 30 s at 250 kt east take it:
        // a report that repeats the last position is no report in the air.
        const LatLon next =
            airborne ? LatLon{at.lat, at.lon + 250.0 * 30 / 3600 / (60 * std::cos(at.lat * degToRad))} : at;
        LiveRecord second = record(hexId, recordTime + 30, next, now + 6000, airborne, callsign);
        second.point.stationary = !airborne;
        lf_applyTrafficRecord(second);
        recordTime += 60;
        return *gf_actByHexId(hexId);
    }

    // The user aircraft moves: in the stand-in, in the link's last answer and
    // in the engine's copy (the tick refreshes the copy from the answers).
    void placeUser(const LatLon& at, double altitude, double aboveGround, bool onGround)
    {
        standin::UserAircraft user;
        user.latitude = at.lat;
        user.longitude = at.lon;
        user.altitude = altitude;
        user.altitudeAboveGround = aboveGround;
        user.onGround = onGround;
        sim->setUserAircraft(user);
        // Answers to earlier requests, still with the old position, are in first.
        sync();
        UserPosition u;
        u.latitude = at.lat;
        u.longitude = at.lon;
        u.altitude = altitude;
        u.altitudeAboveGround = aboveGround;
        gf_setUserPosition(u);
        gf_setUserPositionCopy(u);
        userOnGround = onGround;
    }
    // A static on its way into the simulator, as the static parking queues it.
    AiAircraft& newStatic(std::uint32_t hexId, const LatLon& at, const std::string& callsign)
    {
        AiAircraft parked;
        parked.hexId = hexId;
        parked.type = "A320";
        parked.callsign = callsign;
        parked.halfSpan = halfWingspans["A320"];
        parked.standPosition = at;
        parked.liveryTitle = a320Title;
        parked.simState = SimState::Creating;
        statics.push_back(parked);
        CreationRequest r;
        r.initPosition = {at.lat, at.lon, 0, 0, 0, 0, 1, 0};
        r.callsign = callsign;
        r.title = a320Title;
        r.hexId = hexId;
        staticCreationRequests.push_back(r);
        return statics.back();
    }

    Act* act(std::uint32_t hexId) { return gf_actByHexId(hexId); }
    bool inSim(std::uint32_t hexId)
    {
        const Act* a = act(hexId);
        return a != nullptr && a->simState == SimState::InSim;
    }

    // The objects the stand-in holds for this client, and those the engine's records hold.
    std::set<std::uint32_t> simObjects() const
    {
        std::set<std::uint32_t> ids;
        for (const standin::AiObjectState& o : sim->aiObjects())
            if (!o.foreign)
                ids.insert(o.id);
        return ids;
    }
    static std::set<std::uint32_t> engineObjects()
    {
        std::set<std::uint32_t> ids;
        for (const Act& a : acts)
            if (a.objectId != 0)
                ids.insert(a.objectId);
        for (const AiAircraft& s : statics)
            if (s.objectId != 0)
                ids.insert(s.objectId);
        return ids;
    }
    // Lets the removals under way finish, then compares both sides.
    void expectBothSidesAgree()
    {
        tickUntil([] { return objectIdsToRemove.empty(); }, 1000);
        ticks(30);
        EXPECT_EQ(simObjects(), engineObjects());
        for (const Act& a : acts)
            EXPECT_NE(a.simState, SimState::Removing) << a.callsign << " still waits for its removal";
    }

    std::uint32_t objectOf(std::uint32_t hexId)
    {
        const Act* a = act(hexId);
        return a == nullptr ? 0 : a->objectId;
    }

private:
    bool lf_logHasMarker()
    {
        std::ifstream in(dir / "Log.txt", std::ios::binary);
        in.seekg(static_cast<std::streamoff>(logRead));
        std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = rest.find("SIMCON EXCEP 19");
        if (at == std::string::npos)
            return false;
        logRead += at + 1;
        return true;
    }

    std::size_t logRead = 0;
    double recordTime = 1700000000.0;
};

} // namespace apv::test
