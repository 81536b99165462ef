#pragma once
// A simulator install with a Community folder of add-on airport packages of
// several publishers, the reference data of publishers and archived stand
// files they are judged by, and a manifest.json above the packages root that
// no package may take for its own.
#include "airportscan/addon_scan.h"
#include "foundation/settings.h"
#include "refdata/airports.h"
#include "refdata/dbase.h"
#include "refdata/download.h"
#include "scan_fixture.h"
#include "support/bgl_builder.h"
#include "support/kept_reference_data.h"
#include "support/read_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace apv::test {

class AddonPackages : public ScanFolder {
    KeptReferenceData keptReferenceData_; // the publishers, add-on lists and airports SetUp fills

protected:
    void SetUp() override
    {
        ScanFolder::SetUp();
        // Nothing answers there: the offline-learning check of the TBLO step fails at once.
        downloadBaseUrl = "http://127.0.0.1:1/";
        msfsInstallPathPar.assign((dir / "sim").string());
        msfs2024InstallPathPar.assign((dir / "sim").string());
        std::filesystem::create_directories(dir / "sim/Official");
        std::filesystem::create_directories(community());
        // First, so that a name taken as a regular expression (any one of
        // its letters) would claim nearly every package.
        publisherGroups = {{"[Studio]"}, {"Orbx", "ORBX Direct"}, {"Aerosoft"}, {"Some Maker"}};
        simaddons20Airports = {"EDDF", "EGLL"};
        thirdParties20 = {{"Orbx", {"EGKK10"}}, {"Aerosoft", {"LFPG1", "LIRF40", "LSZH30"}}, {"Some Maker", {"KSFO20"}}};
        thirdParties24 = thirdParties20;
        for (const char* code : {"EDDF", "EDDM", "EGKK", "EGLL", "EHAM", "EIDW", "KJFK", "KSFO", "LEMD", "LFPG", "LIRF",
                                 "LOW", "LOWW", "LSZH"})
            airports.push_back(Airport{code, "", 50.0, 8.0, 0});
        writeFile(dir / "manifest.json", R"({"manufacturer": "Aerosoft", "title": "EGLL above the packages"})");
    }

    std::filesystem::path community() const { return dir / "sim/Community"; }
    void place(const std::filesystem::path& relative, const std::string& bytes) const
    {
        const std::filesystem::path file = community() / relative;
        std::filesystem::create_directories(file.parent_path());
        writeFile(file, bytes);
    }
    // manifest.json (or another name) in a folder below Community.
    void manifest(const std::filesystem::path& folder, const std::string& json,
                  const std::string& name = "manifest.json") const
    {
        place(folder / name, json);
    }
    static bool scan()
    {
        std::vector<std::string> folders;
        folders.reserve(10);
        return gf_scanAddonAirports(folders);
    }
    static std::string scanLogText() { return readFile(airportsScanLogFile); }
};

inline std::string unrecognisedAirportBgl()
{
    return bglAirportFile({bglUnrecognisedAirportRecord()});
}

} // namespace apv::test
