/*
 * Gives each parking test a fresh start although the program keeps its state in globals. SetUp
 * points the program at a temporary folder, opens the log, clears the park airport state and saves
 * the settings; TearDown clears again, puts the settings back and closes the log. A derived
 * fixture adds a local download server, started once the base is ready and stopped before the base
 * is torn down. The free functions and the text builder produce options and stand file XML, which
 * a test can write to a file or put on that server.
 */
#pragma once
// A working folder with an open Log.txt and a park airport, a few known
// registrations, and stand file texts built from their parts.
#include "download_server.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "parking/failed_airports.h"
#include "parking/learned_save.h"
#include "parking/park_airports.h"
#include "parking/parking_plan.h"
#include "parking/stand_updates.h"
#include "records/stand_option.h"
#include "records/stands.h"
#include "refdata/dbase.h"
#include "refdata/download.h"
#include "support/kept_global.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace apv::test {

// Members are destroyed in reverse order of declaration and after TearDown, so their order
// matters: dir, the last one, goes first, and the kept globals follow.
class ParkingFolder : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    Kept<std::atomic<bool>> keptApfLoaded_{apfLoaded};
    Kept<std::vector<Stand>> keptStands_{stands};
protected:
    void SetUp() override
    {
        // This is the only call here that hands dir to the program, and logText() expects Log.txt
        // in dir, so it has to come before the log is opened.
        gf_useParametersXmlPath((dir / "parameters.xml").string());
        gf_openLog();
        for (const auto* folder : {&myThirdpartyFolder, &mySimaddonFolder, &learnedStockFolder, &learnedSimaddonFolder,
                                   &learnedThirdpartyFolder})
            std::filesystem::create_directories(*folder);
        // Done at both ends of a test: the call in TearDown covers this fixture's own tests, this
        // one covers what tests without the fixture have left.
        lf_clearParkAirportState();
        savedSettings = lf_parkingSettings();
        // Has to follow the clearing, which resets parkAirport to an empty one.
        parkAirport = Airport{"EGLL", "LHR", 51.4775, -0.4614, 0};
        // Known with a dash only, and with an operator that flies it.
        dbaseRecords["D-AIRA"] = DbaseRecord{"DLH", "A321", "CLH", false};
        dbaseRecords["G-EUPT"] = DbaseRecord{"BAW", "A319", "", false};
    }
    void TearDown() override
    {
        lf_clearParkAirportState();
        lf_restoreParkingSettings(savedSettings);
        // The log lies in dir, so it is closed here, while the folder still exists.
        gf_closeLog();
    }
    // The settings the parking reads, changed by reads and by tests, as they were.
    struct ParkingSettings {
        std::vector<bool> bools;
        std::vector<int> numbers;
        float maxFitFl = 0;
    };
    // Saving and restoring both walk this list, and a value is matched to its setting by index
    // alone. A setting added here is covered by both.
    static std::vector<BoolUIParameter*> lf_boolSettings()
    {
        return {&initialLoadOnlyPar, &parkSoftPar,  &parkFakePar, &weekPar,
                &rtParkTrafficOnlyPar, &learnSoftPar, &autoRangePar};
    }
    // The values pass through int, which is why the float maxFitFlPar is not in this list but
    // saved on its own.
    static std::vector<NumberUIParameter*> lf_numberSettings()
    {
        return {&lateralRangePar, &maxLivePar,      &customMaxParkPar,     &parkingPercentagePar,
                &maxFitPar,       &airportRangePar, &airportHeightPar};
    }
    static ParkingSettings lf_parkingSettings()
    {
        ParkingSettings saved;
        for (const auto* setting : lf_boolSettings())
            saved.bools.push_back(setting->value);
        for (const auto* setting : lf_numberSettings())
            saved.numbers.push_back(setting->value);
        saved.maxFitFl = maxFitFlPar.value;
        return saved;
    }
    // Takes only what lf_parkingSettings() has returned: in a default-constructed ParkingSettings
    // the vectors are empty, and saved.bools[0] would lie past the end.
    static void lf_restoreParkingSettings(const ParkingSettings& saved)
    {
        const auto bools = lf_boolSettings();
        for (std::size_t i = 0; i < bools.size(); ++i)
            bools[i]->value = saved.bools[i];
        const auto numbers = lf_numberSettings();
        for (std::size_t i = 0; i < numbers.size(); ++i)
            numbers[i]->value = saved.numbers[i];
        maxFitFlPar.value = saved.maxFitFl;
    }
    ParkingSettings savedSettings;
    // What a read or a test leaves of the park airport is not seen by the next test.
    static void lf_clearParkAirportState()
    {
        stands.clear();
        parkApfInfo = {};
        parkQualityFactors = 0;
        handmadeApf = false;
        parkApfPath.clear();
        parkAirport = Airport{};
        apfLoaded = false;
        reservedStand.clear();
        rtTrafficWeek = 0;
        parkAirportLoadPending = false;
        softLearningAllowed = false;
        standUpdates = 0;
        parkingPlan.clear();
        gf_dropUnsavedLearning();
        gf_forgetFailedAirports();
    }

    std::string logText() const { return readFile(dir / "Log.txt"); }
    // Searches the log of the whole test so far, so a text logged by an earlier step is found as
    // well.
    bool logHas(const std::string& text) const { return logText().find(text) != std::string::npos; }
    // Counts matches that do not overlap, as the search goes on behind the last one: "aa" is found
    // twice in "aaaa". The text must not be empty, or the search would never move on.
    std::size_t logCount(const std::string& text) const
    {
        const std::string log = logText();
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++n;
        return n;
    }

    TempDir dir;
};

// The same with the download stand-in on 127.0.0.1 serving servedRoot() as
// the download server.
class ServedParkingFolder : public ParkingFolder {
protected:
    void SetUp() override
    {
        ParkingFolder::SetUp();
        // The base SetUp has to come first because the default root lies in dir and the state is
        // cleared there.
        std::filesystem::create_directories(servedRoot());
        server.emplace(servedRoot());
        server->start();
        downloadBaseUrl = server->baseUrl();
    }
    void TearDown() override
    {
        server->stop();
        ParkingFolder::TearDown();
    }
    // Called from SetUp and not from a constructor, so an override in a derived fixture takes
    // effect. serve() writes below whatever this returns.
    virtual std::filesystem::path servedRoot() const { return dir / "served"; }
    void serve(const std::string& path, const std::string& content) const
    {
        const std::filesystem::path file = servedRoot() / path;
        std::filesystem::create_directories(file.parent_path());
        writeFile(file, content);
    }

    std::optional<standin::DownloadServer> server;
};

// An option of one day with these half hours.
inline StandOption optionAt(std::int32_t id, std::int32_t day, const std::vector<int>& slots,
                            const std::string& registration = "", bool soft = false)
{
    StandOption o;
    o.id = id;
    o.day = day;
    o.registration = registration;
    o.soft = soft;
    // Slot n begins n half hours after midnight: 25 is 12:30 and 47, the last of the day, is
    // 23:30.
    for (int s : slots)
        o.halfHours.set(s);
    return o;
}

inline std::string metaText()
{
    return R"(<meta><info name="author" value="APVA"/><info name="version" value="10.8.2"/>)"
           R"(<info name="date" value="Jan 01 2025"/></meta>)";
}

// One parkpos element: attributes and its opt elements as written.
inline std::string parkposText(const std::string& name, const std::string& attributes = "",
                               const std::string& options = "")
{
    // The parts go in without XML escaping, so they must be valid as they stand, and a malformed
    // element can be built too.
    return fmt::format(R"(<parkpos id="{}" {}>{}</parkpos>)", name, attributes, options);
}

inline std::string placedAt(double lat, double lon, double radiusMetres)
{
    // Made to be passed as the attributes of parkposText(): 51.5, -0.25 and 20.5 give
    // latitude="51.5" longitude="-0.25" radius="20.5".
    return fmt::format(R"(latitude="{}" longitude="{}" radius="{}")", lat, lon, radiusMetres);
}

// Starts as a complete file without stands; the changing methods return the object itself, so
// calls can be chained up to text() or writeTo().
struct StandFileText {
    bool meta = true;
    std::vector<std::pair<std::string, std::string>> parameters = {
        {"airport_name", "London Heathrow"}, {"publisher", "stock"}, {"altitude", "83"}};
    std::vector<std::string> parkpos;

    // Replaces the value where the key stands, which keeps the order of the parameters, or appends
    // a new pair at the end.
    StandFileText& set(const std::string& key, const std::string& value)
    {
        for (auto& [k, v] : parameters)
            if (k == key) {
                v = value;
                return *this;
            }
        parameters.emplace_back(key, value);
        return *this;
    }
    StandFileText& without(const std::string& key)
    {
        // Removes every pair with this key; a key that is not there changes nothing.
        std::erase_if(parameters, [&](const auto& p) { return p.first == key; });
        return *this;
    }
    StandFileText& stand(const std::string& element)
    {
        parkpos.push_back(element);
        return *this;
    }
    std::string text() const
    {
        std::string out = "<?xml version=\"1.0\"?>\n";
        if (meta)
            out += metaText() + "\n";
        out += "<parameters>";
        for (const auto& [k, v] : parameters)
            out += fmt::format(R"(<parameter name="{}" value="{}"/>)", k, v);
        out += "</parameters>\n<parkpositions>";
        for (const std::string& p : parkpos)
            out += p;
        return out + "</parkpositions>\n";
    }
    void writeTo(const std::filesystem::path& file) const
    {
        std::filesystem::create_directories(file.parent_path());
        writeFile(file, text());
    }
};

} // namespace apv::test
