// Every save of a file the user keeps, met by a fault of the disk or of the
// process: a full disk (a small tmpfs filled to the brim, where this machine
// lets us mount one), a write refused at a size limit, and a SIGTERM that
// ends the process in the middle of the write. Each time the file from the
// save before stays whole, byte for byte, and the next save with room again
// writes the new content whole.
#include "engine/callsign_search.h"
#include "engine/engine_records.h"
#include "foundation/parameters_xml.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "liveries/livery_data.h"
#include "liveries/saved_scan.h"
#include "parking/learned_save.h"
#include "parking/park_airports.h"
#include "parking/park_airports_write.h"
#include "parking/stand_updates.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/stand_at.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <pugixml.hpp>

#include <csignal>
#include <fstream>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace apv {
namespace {

namespace fs = std::filesystem;

// One save: the file it writes (relative to the working folder, made
// current; asked when the test runs, as the program's paths are only made
// during static initialisation), the state that gives it content of a size,
// and the save.
struct SaveCase {
    const char* name;
    fs::path (*file)();
    std::function<void(int size)> fill;
    std::function<void()> save;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

// The settings in a folder of the working folder, as %APPDATA%/APVA holds them.
const fs::path settingsFile = "APVA/parameters.xml";

void lf_fillSettings(int size)
{
    // Every test has a folder of its own: the file follows it.
    fs::create_directories(settingsFile.parent_path());
    gf_useParametersXmlPath(fs::absolute(settingsFile).string());
    // A destination of this length makes the file that much bigger.
    destinationPar.assign(std::string(static_cast<std::size_t>(size), 'K'));
}

void lf_fillLearned(int size)
{
    parkAirport = Airport{"EDDF", "FRA", 50.0379, 8.5622, 364};
    parkApfPath = "archive/stock/EDDF.xml";
    parkApfInfo = ApfInfo{"Frankfurt am Main", "stock", 364};
    stands.clear();
    for (int i = 0; i < 4; ++i) {
        Stand s = test::standAt(fmt::format("A{}", i + 20), i + 1, {50.0486 + 0.0002 * i, 8.5697});
        for (int k = 0; k < size; ++k) {
            StandOption o;
            o.registration = fmt::format("D-A{:03}", k);
            o.callsign = fmt::format("DLH{}", k);
            o.day = k % 7 + 1;
            o.halfHours.set(k % 48);
            o.id = k + 1;
            o.learned = true;
            s.options.push_back(o);
        }
        stands.push_back(std::move(s));
    }
    gf_setStandUpdates(size + 1);
}

void lf_fillParkAirports(int size)
{
    // The writer keeps the file's other lines: a long list makes a long file.
    if (!fs::exists(myParkAirportsFile)) {
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += fmt::format("K{:03}\r\n", i);
        test::writeFile(myParkAirportsFile, text);
    }
    std::lock_guard lock(parkAirportsMutex);
    parkAirports.clear();
    parkAirports.push_back({"EDDF", fmt::format("A{}", size), 50.0379, 8.5622, 0});
}

void lf_saveParkAirports()
{
    std::lock_guard lock(parkAirportsMutex);
    gf_writeParkAirports();
}

void lf_fillActs(int size)
{
    acts.clear();
    acts.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        acts.push_back(test::lf_act(30000 + i, 1700000000.0, test::lf_point(0), SimState::InSim));
        acts.back().callsign = fmt::format("DLH{}", i);
        acts.back().objectId = static_cast<std::uint32_t>(100 + i);
    }
}

void lf_fillLiveries(int size)
{
    scannedLiveries.clear();
    for (int i = 0; i < size; ++i)
        scannedLiveries.push_back(LiveryData{"DLH", "A320", fmt::format("Airbus A320 Lufthansa {}", i), "", 1, false});
}

AirportFile generatedFile;

void lf_fillGenerated(int size)
{
    generatedFile = AirportFile{};
    generatedFile.icao = "EDTY";
    generatedFile.airportName = "Test Field";
    for (int i = 0; i < size; ++i)
        generatedFile.stands.push_back(test::standAt(fmt::format("T{}", i + 1), i + 1, {50.78 + 0.0001 * i, 8.57}));
}

const SaveCase saveCases[] = {
    {"Settings", [] { return settingsFile; }, lf_fillSettings, [] { destinationPar.save(); }},
    {"LearnedStandFile", [] { return learnedStockFolder / "EDDF.xml"; }, lf_fillLearned, [] { gf_saveLearnedApf(); }},
    {"ParkAirportsList", [] { return myParkAirportsFile; }, lf_fillParkAirports, lf_saveParkAirports},
    {"CallsignFile", [] { return callsign2ObjectIdFile; }, lf_fillActs, gf_writeCallsignObjectIds},
    {"SavedLiveryScan", [] { return liveriesScannedFile; }, lf_fillLiveries, gf_saveScannedLiveries},
    {"GeneratedStandFile", [] { return mySimaddonFolder / "EDTY.xml"; }, lf_fillGenerated,
     [] {
         fs::create_directories(mySimaddonFolder);
         generatedFile.write(mySimaddonFolder / "EDTY.xml", false);
     }},
};

enum class Fault { FullDisk, SizeLimit, SigtermMidSave };

const char* lf_faultName(Fault f);

void PrintTo(Fault f, std::ostream* os) { *os << lf_faultName(f); }

const char* lf_faultName(Fault f)
{
    switch (f) {
    case Fault::FullDisk: return "FullDisk";
    case Fault::SizeLimit: return "SizeLimit";
    case Fault::SigtermMidSave: return "SigtermMidSave";
    }
    return "?";
}

// Files the size limit lets grow to; every new content is well beyond it.
constexpr rlim_t sizeLimit = 64;

void lf_limitFileSize(rlim_t limit)
{
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &r);
}

// The write that crosses the limit raises SIGXFSZ: here it becomes the
// SIGTERM a user's shutdown would send, at that very point of the save.
void lf_terminateHere(int) { ::raise(SIGTERM); }

class SaveFault : public ::testing::TestWithParam<std::tuple<SaveCase, Fault>> {
    test::KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
protected:
    void SetUp() override
    {
        const auto& [c, fault] = GetParam();
        if (fault == Fault::FullDisk) {
            disk = dir.path() / "disk";
            fs::create_directories(disk);
            if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
                GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
            mounted = true;
            fs::current_path(disk);
        }
        fs::create_directories(outputFolder);
        fs::create_directories(airportsFolder);
    }
    void TearDown() override
    {
        if (mounted) {
            fs::current_path(dir.path());
            ::umount2(disk.c_str(), MNT_DETACH);
        }
    }

    // Fills what room the disk has left.
    static void lf_fillTheDisk()
    {
        std::ofstream filler("filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
        // A last byte or so may fit after a partial block: take it too.
        for (int i = 0; i < 4096 && filler.put('x'); ++i)
            filler.flush();
    }

    static std::vector<fs::path> lf_temporariesBeside(const fs::path& file)
    {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path()))
            if (e.path().filename() != file.filename() && e.path().filename().string().starts_with(file.filename().string()))
                found.push_back(e.path());
        return found;
    }

    test::TempDir dir;
    fs::path disk;
    bool mounted = false;
};

TEST_P(SaveFault, LeavesTheFileOfTheSaveBeforeWhole)
{
    const auto& [c, fault] = GetParam();
    const fs::path file = c.file();
    c.fill(1);
    c.save();
    ASSERT_TRUE(fs::exists(file)) << "the first save wrote nothing";
    const std::string before = test::readFile(file);
    c.fill(400);

    switch (fault) {
    case Fault::FullDisk:
        lf_fillTheDisk();
        c.save();
        EXPECT_TRUE(lf_temporariesBeside(file).empty()) << "a failed save left its temporary file";
        fs::remove("filler");
        break;
    case Fault::SizeLimit: {
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        lf_limitFileSize(sizeLimit);
        c.save();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_TRUE(lf_temporariesBeside(file).empty()) << "a failed save left its temporary file";
        break;
    }
    case Fault::SigtermMidSave: {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGTERM, SIG_DFL);
            std::signal(SIGXFSZ, lf_terminateHere);
            lf_limitFileSize(sizeLimit);
            c.save();
            std::_Exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not ended midway, status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        break;
    }
    }
    EXPECT_EQ(test::readFile(file), before) << "the file of the save before did not stay whole";

    // With room again the next save writes it all.
    c.save();
    const std::string after = test::readFile(file);
    EXPECT_GT(after.size(), before.size());
    if (file.extension() == ".xml") {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(file.c_str())) << after.substr(0, 400);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveFault,
    ::testing::Combine(::testing::ValuesIn(saveCases),
                       ::testing::Values(Fault::FullDisk, Fault::SizeLimit, Fault::SigtermMidSave)),
    [](const ::testing::TestParamInfo<std::tuple<SaveCase, Fault>>& info) {
        return std::string(std::get<0>(info.param).name) + lf_faultName(std::get<1>(info.param));
    });

} // namespace
} // namespace apv
