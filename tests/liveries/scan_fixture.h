#pragma once
// A working folder with the log open, a small reference data base, and the
// hand-made Community folder of tests/liveries/fixture copied beside it.
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/scan_limiter.h"
#include "foundation/settings.h"
#include "liveries/livery_data.h"
#include "liveries/livery_walk.h"
#include "liveries/saved_scan.h"
#include "liveries/scan_steps.h"
#include "refdata/dbase.h"
#include "simlink/livery_reports.h"
#include "refdata/download.h"
#include "liveries/livery_catalogue.h"
#include "liveries/livery_matching.h"
#include "liveries/livery_state.h"
#include "support/kept_global.h"
#include "support/kept_main_window.h"
#include "support/kept_reference_data.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace apv::test {

class ScanTest : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    // The tables SetUp fills, the counts a scan shows and the indexes it builds.
    KeptReferenceData keptReferenceData_;
    KeptMainWindow keptMainWindow_;
    Kept<std::atomic<bool>> keptIndexesBuilt_{liveryIndexesBuilt};
    // The simulator's refusals the matching avoids and the summary lists.
    Kept<std::vector<std::string>> keptNotCreatedTitles_{notCreatedTitles};
    Kept<std::list<std::string>> keptNotCreatedLiveries_{notCreatedLiveries};

protected:
    void SetUp() override
    {
        gf_useParametersXmlPath((dir / "parameters.xml").string());
        gf_openLog();
        std::filesystem::create_directories(outputInfoFolder);
        gf_initScanTasks();
        validTypes = {"A320", "A20N", "B738", "B77W", "B77F", "A388", "C172", "E190", "CL60"};
        largeTypes = {"A320", "A20N", "B738", "E190"};
        heavyTypes = {"B77W", "B77F", "A388"};
        buzjetTypes = {"CL60"};
        icaoAirlines = {"BAW", "DLH", "EZY", "FDX", "KLM", "PVT", "RYR", "ZZZ"};
        typeFixes = {{"B77E", "B77W"}};
        pvtFixTypes = {"PRIVATE"};
        dbaseRecords = {{"D-AIZC", DbaseRecord{"DLH", "A20N", "EWG", true}}};
        msfs2020Par.value = true;
        msfsInstallPathPar.assign(gf_pathText(packages()));
        // No download server: the AIG file cannot be fetched, at once.
        downloadBaseUrl = "http://127.0.0.1:1/";
    }
    // What a walk left behind stays out of the next test.
    void TearDown() override
    {
        scannedLiveries.clear();
        lf_clearScanReports();
        gf_clearLiveryIndexes();
        for (auto& matches : matchesPerStep)
            matches = 0;
        gf_closeLog();
    }

    std::filesystem::path packages() const { return dir / "Packages"; }
    std::filesystem::path community() const { return packages() / "Community"; }
    // The fixture's Community folder in the simulator's packages.
    void installFixture() const
    {
        std::filesystem::create_directories(packages());
        std::filesystem::copy(std::filesystem::path(APVA_SOURCE_DIR) / "tests/liveries/fixture/Community", community(),
                              std::filesystem::copy_options::recursive);
    }
    // A path text below the Community folder.
    std::string at(const std::string& relative) const { return gf_pathText(community() / relative); }

    // The list the last scan saved, in its order; the file keeps no priorities.
    static std::vector<LiveryData> savedScan()
    {
        gf_readScannedLiveries();
        std::vector<LiveryData> saved(scannedLiveries.begin(), scannedLiveries.end());
        scannedLiveries.clear();
        return saved;
    }
    // Title -> folder priority, as walks of the folders in this order give them.
    static std::map<std::string, int> walkedPriorities(const std::vector<std::string>& folders)
    {
        ScanCounters counters;
        for (const std::string& folder : folders)
            lf_searchLiveryFolder(counters, folder);
        std::map<std::string, int> priorities;
        for (const LiveryData& l : scannedLiveries)
            priorities.try_emplace(l.title, l.priority);
        scannedLiveries.clear();
        lf_clearScanReports();
        return priorities;
    }

    std::string logText() const { return readFile(dir / "Log.txt"); }
    bool logHas(const std::string& text) const { return logText().find(text) != std::string::npos; }

    TempDir dir;
};

// An aircraft.cfg of its own lines, written with CR LF.
inline void writeCfg(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    std::filesystem::create_directories(file.parent_path());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    writeFile(file, text);
}

} // namespace apv::test
