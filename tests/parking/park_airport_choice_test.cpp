// The choice of the park airport: on the ground and in the air, its loading,
// leaving and reset, and the "Re-read" of the park airports list.
#include "parking/park_airports.h"

#include "foundation/paths.h"
#include "foundation/settings.h"
#include "learning_fixture.h"
#include "livetraffic/traffic_client.h"
#include "parking/app_links.h"
#include "parking/learned_save.h"
#include "parking/learning.h"
#include "parking/park_airports_write.h"
#include "parking/stand_updates.h"
#include "parking/static_parking.h"
#include "parking_fixture.h"
#include "records/engine_data.h"
#include "shell/main_window.h"
#include "shell/user_position_copy.h"
#include "shell/window_values.h"
#include "simlink/user_aircraft.h"

#include <gtest/gtest.h>

namespace apv {
namespace {

namespace fs = std::filesystem;
using test::actOf;

constexpr LatLon eddf = test::airportPoint;
constexpr double degreesPerNm = 1.0 / 60;

class ParkAirportChoice : public test::ServedParkingFolder {
protected:
    void SetUp() override
    {
        ServedParkingFolder::SetUp();
        airports = {Airport{"EDDF", "FRA", eddf.lat, eddf.lon, 364}, Airport{"EDDM", "MUC", 48.3538, 11.7861, 1487},
                    Airport{"EDFF", "", eddf.lat + 50 * degreesPerNm, eddf.lon, 364}};
        std::sort(airports.begin(), airports.end(), [](const Airport& a, const Airport& b) { return a.code < b.code; });
        parkAirport = Airport{};
        parkAirports.clear();
        parkAirportsSortPosition = {};
        ParkingAppLinks& links = gf_parkingAppLinks();
        links.parametersChanged = [this] { return parametersChanged; };
        links.clearParametersChanged = [this] { parametersChanged = false; };
        links.markParametersChanged = [this] { parametersChanged = true; };
        serveStandFile("MSFS/archive/stock/EDDF.xml", 3);
        learnSoftPar.value = true;
        userOnGroundKnown = true;
        userAt(standPosition(1), true);
    }
    void TearDown() override
    {
        gf_leaveParkAirport();
        gf_parkingAppLinks() = {};
        parkAirports.clear();
        acts.clear();
        statics.clear();
        liveCreationRequests.clear();
        objectIdsToRemove.clear();
        airports.clear();
        destinationPar.assign("");
        staticParkingBusy = false;
        userOnGroundKnown = false;
        userOnGround = false;
        gf_setUserPositionCopy({});
        ServedParkingFolder::TearDown();
    }

    static LatLon standPosition(int index) { return test::offsetMetres(eddf, 80.0 * index); }
    // A stand file of n stands S1.. 80 m apart north of Frankfurt.
    void serveStandFile(const std::string& path, int n, const std::string& qfReal = "-1") const
    {
        test::StandFileText file;
        file.set("airport_name", "Frankfurt am Main").set("altitude", "364").set("Qf_real", qfReal);
        for (int i = 0; i < n; ++i) {
            const LatLon at = standPosition(i);
            file.stand(test::parkposText(fmt::format("S{}", i + 1), test::placedAt(at.lat, at.lon, 30)));
        }
        if (path.rfind("airports", 0) == 0)
            file.writeTo(path);
        else
            serve(path, file.text());
    }
    static void userAt(const LatLon& p, bool onGround, double heightFt = 0)
    {
        UserPosition user;
        user.latitude = p.lat;
        user.longitude = p.lon;
        user.altitudeAboveGround = heightFt;
        gf_setUserPositionCopy(user);
        userOnGround = onGround;
    }
    static LatLon northOf(const LatLon& p, double nm) { return {p.lat + nm * degreesPerNm, p.lon}; }
    static std::string front()
    {
        std::lock_guard lock(parkAirportsMutex);
        return parkAirports.empty() ? std::string() : parkAirports.front().icao;
    }
    void loadAtEddf()
    {
        gf_updateParkAirport(true);
        ASSERT_TRUE(apfLoaded) << logText();
    }

    bool parametersChanged = false;
};

TEST_F(ParkAirportChoice, OnTheGroundAtTheRunStartTheStandFileIsLoadedAtOnce)
{
    gf_updateParkAirport(true);
    EXPECT_EQ(parkAirport.code, "EDDF");
    EXPECT_TRUE(apfLoaded);
    EXPECT_EQ(stands.size(), 3u);
    EXPECT_TRUE(mainWindow.parkAirportLoaded);
    EXPECT_EQ(mainWindow.parkAirportName.get(), "Frankfurt am Main");
    EXPECT_EQ(mainWindow.standCount, 3);
    EXPECT_FALSE(staticParkingBusy) << "the static parking has started (and placed nothing)";
    EXPECT_TRUE(logHas("User aircraft on the ground at EDDF\r\nThe park airport is EDDF (FRA)\r\n"));
    // The user's stand is the airport's reserved stand, in the list and the file.
    EXPECT_EQ(front(), "EDDF");
    EXPECT_EQ(parkAirports.front().reservedStand, "S2");
    EXPECT_EQ(test::readFile(myParkAirportsFile), "EDDF,S2\r\n");
    EXPECT_EQ(reservedStand, "S2");
    EXPECT_TRUE(stands[1].reserved);
    EXPECT_TRUE(mainWindow.reservedStandOk);
}

TEST_F(ParkAirportChoice, LaterOnTheGroundTheLoadWaitsOneStep)
{
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "EDDF");
    EXPECT_TRUE(parkAirportLoadPending);
    EXPECT_TRUE(staticParkingBusy);
    EXPECT_FALSE(apfLoaded);
    gf_updateParkAirport(false);
    EXPECT_TRUE(apfLoaded);
    EXPECT_FALSE(parkAirportLoadPending);
    EXPECT_FALSE(staticParkingBusy);
}

TEST_F(ParkAirportChoice, NoAirportOrNoStandFileOnTheGroundIsSaidAtEveryStep)
{
    userAt(northOf(eddf, 6), true);
    gf_updateParkAirport(false);
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "");
    EXPECT_EQ(logCount("User aircraft on the ground, no airport in sight"), 2u);
    userAt({48.3538, 11.7861}, true);
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "");
    EXPECT_TRUE(logHas("User aircraft on the ground at EDDM, no airport file found"));
}

// An airport without a stand file is said once, and the probe that found no
// stock file logs nothing of its own; it is asked for again after "Re-read".
TEST_F(ParkAirportChoice, AnAirportWithoutAStandFileIsSaidOnceUntilReRead)
{
    userAt({48.3538, 11.7861}, true);
    for (int step = 0; step < 3; ++step)
        gf_updateParkAirport(false);
    EXPECT_EQ(logCount("User aircraft on the ground at EDDM, no airport file found"), 1u) << logText();
    EXPECT_EQ(logCount("EDDM.xml"), 0u) << "no line of the probe";
    const auto probes = [this] {
        const auto asked = server->requests();
        return std::count(asked.begin(), asked.end(), "MSFS/archive/stock/EDDM.xml");
    };
    EXPECT_EQ(probes(), 1);
    std::string message;
    ASSERT_TRUE(gf_checkParkAirports(true, message));
    gf_updateParkAirport(false);
    EXPECT_EQ(logCount("User aircraft on the ground at EDDM, no airport file found"), 2u);
    EXPECT_EQ(probes(), 2);
}

TEST_F(ParkAirportChoice, APositionNextToZeroZeroIsNoPositionYet)
{
    test::writeFile(myParkAirportsFile, "EDDM\r\nEDDF\r\n");
    ASSERT_TRUE(gf_readParkAirports());
    userAt({0.0005, 0.01}, true);
    gf_updateParkAirport(true);
    EXPECT_EQ(parkAirport.code, "");
    EXPECT_EQ(front(), "EDDM") << "not sorted";
}

TEST_F(ParkAirportChoice, InTheAirTheFrontEntryIsTakenWithinRangeAndBelowTheHeight)
{
    const struct {
        const char* name;
        double nm;
        double heightFt;
        bool taken;
    } cases[] = {
        {"19.9 nm below the height", 19.9, 17000, true},
        {"20.1 nm", 20.1, 17000, false},
        {"19.9 nm above the height", 19.9, 18001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(myParkAirportsFile, "EDDM\r\nEDDF\r\n");
        ASSERT_TRUE(gf_readParkAirports());
        parkAirport = Airport{};
        parkAirportLoadPending = false;
        userAt(northOf(eddf, c.nm), false, c.heightFt);
        gf_updateParkAirport(false);
        EXPECT_EQ(front(), "EDDF") << "sorted by distance";
        EXPECT_EQ(parkAirport.code, c.taken ? "EDDF" : "");
        EXPECT_EQ(parkAirportLoadPending, c.taken);
        EXPECT_FALSE(apfLoaded);
    }
    EXPECT_EQ(logCount("EDDF in sight at 19.9 nm"), 1u);

    parkAirport = Airport{};
    userAt(northOf(eddf, 19.9), false, 17000);
    gf_updateParkAirport(false);
    gf_updateParkAirport(false);
    EXPECT_TRUE(apfLoaded) << "loaded at the next step";
}

TEST_F(ParkAirportChoice, InTheAirAListedAirportAsNearTakesOver)
{
    loadAtEddf();
    // Taxiing far away on the ground changes nothing.
    userAt(northOf(eddf, 3), true);
    gf_updateParkAirport(false);
    EXPECT_TRUE(apfLoaded);

    userAt(northOf(eddf, 10), false, 3000);
    gf_updateParkAirport(false);
    EXPECT_TRUE(apfLoaded) << "in sight, and the front of the list";

    // An entry exactly as far away at the front of the list.
    {
        std::lock_guard lock(parkAirportsMutex);
        parkAirports.push_front({"EDFF", "", eddf.lat, eddf.lon, 0});
    }
    parkAirportsSortPosition = {};
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "");
    EXPECT_TRUE(logHas("EDFF is in sight (10.0 nm), parked aircraft at EDDF (FRA) will be removed first"));
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "EDFF");
}

TEST_F(ParkAirportChoice, InTheAirItIsLeftOutOfSight)
{
    loadAtEddf();
    userAt(northOf(eddf, 20.1), false, 3000);
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "");
    EXPECT_FALSE(apfLoaded);
    EXPECT_TRUE(logHas("EDDF (FRA) is out of sight (20.1 nm), parked aircraft will be removed"));
}

TEST_F(ParkAirportChoice, ADestinationStaysFirstWhileTheAircraftMoves)
{
    test::writeFile(myParkAirportsFile, "EDDF\r\nEDDM\r\n");
    ASSERT_TRUE(gf_readParkAirports());
    destinationPar.assign("EDDM");
    gf_editParkAirportList("EDDM", {48.3538, 11.7861});
    for (double nm : {30.0, 40.0, 50.0}) {
        userAt(northOf(eddf, nm), false, 20000);
        gf_updateParkAirport(false);
        EXPECT_EQ(front(), "EDDM");
    }
}

TEST_F(ParkAirportChoice, AWellLearntLargeAirportSwitchesSoftLearningOff)
{
    serveStandFile("MSFS/archive/stock/EDDF.xml", 25, "60");
    loadAtEddf();
    EXPECT_FALSE(softLearningAllowed);
    EXPECT_FALSE(learnSoftPar.value);
    EXPECT_TRUE(parametersChanged) << "saved with the learned file";
    gf_leaveParkAirport();
    EXPECT_TRUE(logHas("saved with 0 updates and one or more parameter changes"));

    learnSoftPar.value = true;
    parametersChanged = false;
    serveStandFile("MSFS/archive/stock/EDDF.xml", 19, "60");
    fs::remove(learnedStockFolder / "EDDF.xml");
    loadAtEddf();
    EXPECT_TRUE(softLearningAllowed);
    EXPECT_TRUE(learnSoftPar.value);
    EXPECT_FALSE(parametersChanged);
}

TEST_F(ParkAirportChoice, AStandFileThatBreaksTheFormatIsShownResetAndTriedAgainOnlyWhenAskedOrChanged)
{
    serve("MSFS/archive/stock/EDDF.xml",
          test::StandFileText().stand(test::parkposText("A1", test::placedAt(eddf.lat, eddf.lon, 20)))
              .stand(test::parkposText("A1", test::placedAt(eddf.lat, eddf.lon, 20)))
              .text());
    gf_updateParkAirport(true);
    EXPECT_EQ(parkAirport.code, "");
    EXPECT_FALSE(apfLoaded);
    EXPECT_TRUE(stands.empty());
    EXPECT_TRUE(logHas("94: Parking position A1 appears more than once?"));
    const auto downloads = [this] {
        const auto asked = server->requests();
        return std::count(asked.begin(), asked.end(), "MSFS/archive/stock/EDDF.xml");
    };
    const auto afterFailure = downloads();
    // Not asked for again at every step: once for the run.
    gf_updateParkAirport(false);
    gf_updateParkAirport(false);
    EXPECT_EQ(logCount("94: Parking position A1 appears more than once?"), 1u);
    EXPECT_EQ(downloads(), afterFailure);
    EXPECT_EQ(parkAirport.code, "");

    // "Re-read" tries it again.
    std::string message;
    ASSERT_TRUE(gf_checkParkAirports(true, message));
    gf_updateParkAirport(false);
    gf_updateParkAirport(false);
    EXPECT_EQ(logCount("94: Parking position A1 appears more than once?"), 2u);

    // So does a changed local file: a stand file of the user's own.
    serveStandFile("airports/my_simaddon/EDDF.xml", 2);
    gf_updateParkAirport(false);
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "EDDF");
    EXPECT_TRUE(apfLoaded) << logText();
}

TEST_F(ParkAirportChoice, TheUsersStandIsRecordedOnTheAirportsOwnEntry)
{
    // Listed behind the destination with a reserved stand: moved first, not twinned.
    destinationPar.assign("EDDM");
    test::writeFile(myParkAirportsFile, "EDDM\r\nEDDF,S3\r\n");
    ASSERT_TRUE(gf_readParkAirports());
    loadAtEddf();
    EXPECT_EQ(parkAirports.size(), 2u);
    EXPECT_EQ(front(), "EDDF");
    EXPECT_EQ(test::readFile(myParkAirportsFile), "EDDF,S2\r\nEDDM\r\n");
    gf_leaveParkAirport();

    // On no stand the stored reserved stand stays.
    userAt(test::offsetMetres(eddf, -200), true);
    ASSERT_TRUE(gf_readParkAirports());
    loadAtEddf();
    EXPECT_EQ(test::readFile(myParkAirportsFile), "EDDF,S2\r\nEDDM\r\n");
    EXPECT_EQ(reservedStand, "S2");

    // A reserved stand the file does not have is shown red and not taken.
    gf_leaveParkAirport();
    test::writeFile(myParkAirportsFile, "EDDF,Z9\r\n");
    ASSERT_TRUE(gf_readParkAirports());
    loadAtEddf();
    EXPECT_EQ(reservedStand, "");
    EXPECT_FALSE(mainWindow.reservedStandOk);
}

TEST_F(ParkAirportChoice, ReReadTakesOverAReservedStandChangedInTheFile)
{
    loadAtEddf();
    ASSERT_EQ(reservedStand, "S2");
    std::string message;
    // The user stands on a stand: nothing changes.
    mainWindow.userStandText = "S2";
    test::writeFile(myParkAirportsFile, "EDDF,S3\r\n");
    EXPECT_TRUE(gf_checkParkAirports(true, message));
    EXPECT_EQ(message, "park airports and stands are okay");
    EXPECT_EQ(reservedStand, "S2");

    // Not on a stand, and the list in another order than the file's: the
    // park airport goes back to the front before the test.
    mainWindow.userStandText = "";
    test::writeFile(myParkAirportsFile, "EDDM\r\nEDDF,S3\r\n");
    message.clear();
    EXPECT_TRUE(gf_checkParkAirports(true, message));
    EXPECT_EQ(message, "reserved stand changed from \"S2\" to \"S3\"");
    EXPECT_EQ(reservedStand, "S3");
    EXPECT_FALSE(stands[1].reserved);
    EXPECT_TRUE(stands[2].reserved);
    EXPECT_EQ(front(), "EDDF");

    // An unknown code: the message was shown already, nothing more.
    test::writeFile(myParkAirportsFile, "XXXX\r\n");
    message.clear();
    EXPECT_FALSE(gf_checkParkAirports(true, message));
    EXPECT_EQ(message, "");
}

TEST_F(ParkAirportChoice, ReReadKeepsATypedDestinationFirst)
{
    test::writeFile(myParkAirportsFile, "EDDF\r\nEDDM\r\n");
    destinationPar.assign("EDDM");
    std::string message;
    EXPECT_TRUE(gf_checkParkAirports(true, message));
    EXPECT_EQ(front(), "EDDM");
}

// Every live aircraft on the ground of the airport goes and keeps no stand
// id; an arrival taxiing to its stand only gives the stand up; a queued
// creation is dropped.
TEST_F(ParkAirportChoice, LeavingTakesTheAirportsAircraftAndRestoresMaxLive)
{
    loadAtEddf();
    const auto actIn = [](std::uint32_t hexId, SimState state, ActPhase phase, std::uint32_t standId) {
        Act act = actOf({.hexId = hexId, .callsign = fmt::format("CS{}", hexId)});
        act.simState = state;
        act.phase = phase;
        act.standId = standId;
        act.objectId = hexId;
        acts.push_back(act);
    };
    actIn(20001, SimState::InSim, ActPhase::Parked, 1);
    actIn(20002, SimState::InSim, ActPhase::TaxiToStand, 2);
    actIn(20003, SimState::InSim, ActPhase::Taxi, 0);
    actIn(20004, SimState::InSim, ActPhase::Airborne, 0);
    actIn(20005, SimState::Creating, ActPhase::Parked, 3);
    actIn(20006, SimState::Creating, ActPhase::PushBack, 0);
    CreationRequest queued;
    queued.callsign = "CS20005";
    queued.hexId = 20005;
    liveCreationRequests.push_back(queued);
    AiAircraft parked;
    parked.simState = SimState::InSim;
    parked.objectId = 9;
    statics.push_back(parked);
    maxLiveAtStart = -1;
    maxLivePar.value = 12;

    userAt(northOf(eddf, 25), false, 3000);
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "");
    // Those in the simulator wait for their removal; the queued one has left
    // with its request.
    for (const Act& act : acts) {
        SCOPED_TRACE(act.callsign);
        EXPECT_EQ(act.standId, 0u);
        EXPECT_EQ(act.simState == SimState::Removing, act.hexId != 20002 && act.hexId != 20004 && act.hexId != 20006);
    }
    EXPECT_EQ(gf_actByHexId(20005), nullptr);
    ASSERT_NE(gf_actByHexId(20006), nullptr);
    EXPECT_TRUE(gf_actByHexId(20006)->removeWhenCreated);
    EXPECT_TRUE(liveCreationRequests.empty());
    EXPECT_EQ(statics[0].simState, SimState::Removing);
    EXPECT_EQ(maxLivePar.value, -1);
    EXPECT_TRUE(stands.empty());
    EXPECT_FALSE(mainWindow.parkAirportLoaded);
}

// A learned file that cannot be written never pins the airport: it is left
// in flight, another airport is taken, and what it learnt waits in memory; it
// comes back when the airport is loaded again and is saved once it can be.
TEST_F(ParkAirportChoice, ALearnedFileThatCannotBeSavedNeitherPinsTheAirportNorLosesItsLearning)
{
    serveStandFile("MSFS/archive/stock/EDFF.xml", 2);
    loadAtEddf();
    ASSERT_TRUE(gf_addRealOption(1, actOf({}), false, {3, 20}, false));
    ASSERT_EQ(standUpdates, 1);
    fs::remove_all(learnedStockFolder);
    test::writeFile(learnedStockFolder, "a file where the folder belongs");

    userAt(northOf(eddf, 25), false, 3000);
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "") << "left although the save failed";
    EXPECT_FALSE(apfLoaded);
    EXPECT_TRUE(stands.empty());
    EXPECT_TRUE(logHas("saving \"airports/learned/stock/EDDF.xml\" did not succeed"));
    EXPECT_TRUE(gf_hasUnsavedLearning());

    // 50 nm on, landed elsewhere: that airport is the park airport now.
    userAt(northOf(eddf, 50), true);
    gf_updateParkAirport(false);
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "EDFF");
    EXPECT_TRUE(apfLoaded) << logText();
    EXPECT_EQ(stands.size(), 2u);

    // Back at Frankfurt, the save still failing: the learning is taken back.
    userAt(northOf(eddf, 25), false, 3000);
    gf_updateParkAirport(false);
    EXPECT_EQ(parkAirport.code, "");
    userAt(standPosition(1), true);
    gf_updateParkAirport(false);
    gf_updateParkAirport(false);
    ASSERT_EQ(parkAirport.code, "EDDF");
    ASSERT_EQ(stands.size(), 3u);
    EXPECT_EQ(stands[0].options.size(), 1u);
    EXPECT_EQ(standUpdates, 1);
    EXPECT_TRUE(logHas("EDDF takes back 1 update not yet saved"));

    // The exit's leave: the save fails for good, the airport is left.
    gf_leaveParkAirport();
    EXPECT_EQ(parkAirport.code, "");
    EXPECT_EQ(logCount("saving \"airports/learned/stock/EDDF.xml\" did not succeed"), 2u);
    EXPECT_TRUE(gf_hasUnsavedLearning());

    // Once the folder can be written, the next leave saves what was kept.
    fs::remove(learnedStockFolder);
    gf_leaveParkAirport();
    EXPECT_FALSE(gf_hasUnsavedLearning());
    EXPECT_TRUE(logHas("\"airports/learned/stock/EDDF.xml\" saved with 1 update kept from an earlier visit"));
    EXPECT_NE(test::readFile(learnedStockFolder / "EDDF.xml").find("<opt "), std::string::npos);
}

} // namespace
} // namespace apv
