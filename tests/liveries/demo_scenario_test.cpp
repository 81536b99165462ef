// The demo's own world: its Community folder scanned with the reference data
// base and the registration codes the download stand-in serves and the
// working folder's input/my_regcodes; every live aircraft of its scenario
// gets a livery, and the log shows each match while LOG is on.
#include "scan_fixture.h"

#include "download_server.h"
#include "liveries/livery_matching.h"
#include "liveries/livery_search.h"
#include "records/aircraft.h"
#include "refdata/dbase.h"
#include "refdata/lookups.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

class DemoScenarioTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        gf_clearDbase();
        fs::create_directories(inputFolder);
        server.start();
        downloadBaseUrl = server.baseUrl();
        const fs::path data = fs::path(APVA_SOURCE_DIR) / "data";
        fs::create_directories(packages());
        fs::copy(data / "community", community(), fs::copy_options::recursive);
        fs::copy(data / "workdir/input/my_regcodes", myRegcodesFolder, fs::copy_options::recursive);
    }
    void TearDown() override
    {
        server.stop();
        ScanTest::TearDown();
    }

    standin::DownloadServer server{APVA_DOWNLOADS_DIR};
};

// A scenario aircraft as the creation gate hands it to the matching: the
// data base's record of its registration, else the airline of its callsign.
AircraftInfo lf_liveAircraft(const nlohmann::json& record)
{
    AircraftInfo a;
    a.type = record.at("type").get<std::string>();
    a.registration = record.at("registration").get<std::string>();
    a.callsign = record.at("callsign").get<std::string>();
    a.origin = record.at("origin").get<std::string>();
    a.destination = record.at("destination").get<std::string>();
    for (const std::string& spelling : gf_registrationVariants(a.registration)) {
        std::optional<DbaseRecord> known;
        if (gf_findDbaseRecord(known, spelling)) {
            a.airline = known->opr.empty() ? known->airline : known->opr;
            a.type = known->type;
            a.cargo = known->cargo;
            break;
        }
    }
    if (a.airline.empty() && !a.airlineFromCallsign())
        a.airline = "PVT";
    a.category = gf_aircraftCategory(a.type);
    return a;
}

TEST_F(DemoScenarioTest, EveryLiveAircraftOfTheScenarioGetsItsLivery)
{
    ASSERT_TRUE(gf_readDbase());
    std::vector<std::string> folders;
    ASSERT_TRUE(gf_searchLiveries(true, true, false, folders));
    std::ifstream scenario(fs::path(APVA_SOURCE_DIR) / "data/scenarios/eddf.traffic.json");
    const nlohmann::json traffic = nlohmann::json::parse(scenario);

    // By registration: the AIG file, input/my_regcodes, or (for the E190)
    // the livery's own atc_id.
    const std::map<std::string, std::pair<std::string, int>> wanted = {
        {"DLH123", {"AIG Airbus A320 Lufthansa", 1}},
        {"DLH401", {"AIG Airbus A388 Lufthansa", 1}},
        {"RYR3JK", {"AIG Boeing 737-800 Ryanair", 1}},
        {"BAW903", {"AIG Airbus A320 British Airways", 1}},
        {"KLM1772", {"AIG Boeing 737-800 KLM", 1}},
        {"UAE45", {"AIG Airbus A388 Emirates", 1}},
        {"SWR1071", {"AIG Airbus A333 Swiss", 1}},
        {"FDX5283", {"AIG Boeing 777F FedEx", 1}},
        {"DLH9AB", {"FSLTL A20N Lufthansa", 1}},
        {"BAW908", {"AIG Boeing 777-300ER British Airways", 1}},
        {"CLH2041", {"FSLTL E190 Lufthansa CityLine", 1}},
        // The flights that land and park, and push back and take off: by
        // airline and type where the registration is not known.
        {"DLH405", {"AIG Airbus A320 Lufthansa", 2}},
        {"RYR51", {"AIG Boeing 737-800 Ryanair", 2}},
        {"DLH411", {"AIG Airbus A320 Lufthansa Retro", 1}},
        {"RYR52", {"AIG Boeing 737-800 Ryanair", 2}},
    };
    ASSERT_EQ(traffic.at("aircraft").size(), wanted.size());
    for (const nlohmann::json& record : traffic.at("aircraft")) {
        AircraftInfo a = lf_liveAircraft(record);
        const auto& [title, step] = wanted.at(a.callsign);
        EXPECT_EQ(gf_matchLiveLivery(a), LiveryMatch::found) << a.callsign;
        EXPECT_EQ(a.liveryTitle, title) << a.callsign;
        EXPECT_TRUE(logHas(fmt::format("          {} ={}= {}\r\n", a.longDisplayText(), step, title))) << a.callsign;
    }
    EXPECT_TRUE(logHas("2 special liveries\r\n")) << "the retro A320, by the AIG file and by input/my_regcodes";
}

} // namespace
} // namespace apv::test
