#pragma once
// A working folder with an open Log.txt and an empty scan log, and the
// airports a BGL file's bytes read into, as the scan's task reads them.
#include "airportscan/addon_scan.h"
#include "airportscan/airport_record.h"
#include "airportscan/bgl_file.h"
#include "airportscan/scan_log.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/paths.h"
#include "foundation/scan_limiter.h"
#include "records/stands.h"
#include "shell/exit_request.h"
#include "support/bgl_builder.h"
#include "support/kept_global.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace apv::test {

class ScanFolder : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    Kept<std::atomic<bool>> keptExitRequested_{exitRequested}; // a test's exit ends its scan only
    // What a scan found and put in the TBLO folder, as a fresh program has them.
    Kept<std::atomic<bool>> keptAddonAirportsFound_{addonAirportsFound};
    Kept<std::atomic<int>> keptTbloEntryCount_{tbloEntryCount};
protected:
    void SetUp() override
    {
        gf_useParametersXmlPath((dir / "parameters.xml").string());
        gf_openLog();
        std::filesystem::create_directories(outputInfoFolder);
        // As the start-up makes them.
        std::filesystem::create_directories(myThirdpartyFolder);
        std::filesystem::create_directories(mySimaddonFolder);
        gf_initScanTasks(4);
        std::lock_guard lock(scanMessagesMutex);
        scanMessages.clear();
    }
    void TearDown() override { gf_closeLog(); }

    static std::vector<std::string> scanLines()
    {
        std::lock_guard lock(scanMessagesMutex);
        return scanMessages;
    }
    static bool scanLogHas(const std::string& text)
    {
        const std::vector<std::string> lines = scanLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    static int scanLogCount(const std::string& text)
    {
        const std::vector<std::string> lines = scanLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    std::string logText() const { return readFile(dir / "Log.txt"); }
    bool logHas(const std::string& text) const { return logText().find(text) != std::string::npos; }

    TempDir dir;
};

// The airports of the file's airport sections with their altitude and stands.
inline std::vector<AirportFile> readAirports(const std::string& bytes, bool edition2024 = false,
                                             BglWalkEnd* end = nullptr)
{
    std::vector<AirportFile> airports;
    const std::filesystem::path file = "scenery/test.bgl";
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const BglWalkEnd e = lf_walkAirportRecords(std::span(data, bytes.size()), file, edition2024,
                                               [&](const BglRecord& record, const std::string& icao) {
                                                   AirportFile& airport = airports.emplace_back();
                                                   airport.icao = icao;
                                                   airport.airportName = "London Heathrow";
                                                   lf_readAirportRecord(record, airport, file);
                                               });
    if (end)
        *end = e;
    return airports;
}

// A file of one airport with one stand. Its task reports the stand in the
// scan log ("===> EGLL has 1 parkpos while archived one has 0"), as no
// archived file is known for it.
inline std::string oneStandAirportBgl(const std::string& icao)
{
    return bglAirportFile({bglAirportRecord(icao, 25000, {bglParkingList({{}})})});
}

inline std::vector<std::string> codesOf(const std::vector<AirportFile>& airports)
{
    std::vector<std::string> codes;
    for (const AirportFile& a : airports)
        codes.push_back(a.icao);
    return codes;
}

} // namespace apv::test
