/*
 * Builds the program's file and folder paths once, during static initialisation, from short names
 * joined step by step. Objects in one source file are initialised in the order of their
 * definitions, so each joined path has to stand below the parts it uses; moving one above them
 * would join paths that are not yet constructed. The settings path at the end differs from the
 * rest: it asks the system for a folder instead of starting from the working folder.
 */
#include "foundation/paths.h"

#include "foundation/path_text.h"
#include "foundation/utf16.h"
#include "foundation/shell_folders.h"

namespace apv {

// A const object at namespace scope is local to its file by default; the extern declarations in
// paths.h make these visible elsewhere, so a new path needs an entry there too.
const Path docsFolder = "docs";
const Path airportsFolder = "airports";
const Path inputFolder = "input";
const Path outputFolder = "output";
const Path archiveFolder = "archive";
const Path tbloFolder = "TBLO";
const Path learnedFolderName = "learned";
const Path learned2024FolderName = "learned2024";
const Path stockFolderName = "stock";
const Path simaddonFolderName = "simaddon";
const Path thirdpartyFolderName = "thirdparty";
const Path infoFolderName = "info";
const Path errorsFolderName = "errors";
const Path parametersFileName = "parameters.xml";
const Path airportsMsfsFileName = "airports_msfs.xml";
const Path versionJsonFileName = "version.json";
const Path installerFileName = "install_new_version.exe";
const Path rtLicenseFileName = "RealTraffic.lic";
const Path insideSystemsFolderName = "InsideSystems";
const Path communityFolderName = "Community";
const Path officialFolderName = "Official";
const Path official2024FolderName = "Official2024";
const Path fsBaseFolderName = "fs-base";
const Path callsign2ObjectIdFile = "Callsign2ObjectId.txt";

// The joins start here; this one gives airports/my_simaddon, relative to the working folder.
const Path mySimaddonFolder = airportsFolder / "my_simaddon";
const Path myThirdpartyFolder = airportsFolder / "my_thirdparty";
const Path mySimaddon2024Folder = airportsFolder / "my_simaddon2024";
const Path myThirdparty2024Folder = airportsFolder / "my_thirdparty2024";
const Path myParkAirportsFile = airportsFolder / "my_park_airports.txt";
const Path learnedFolder = airportsFolder / learnedFolderName;
const Path learnedStockFolder = learnedFolder / stockFolderName;
const Path learnedSimaddonFolder = learnedFolder / simaddonFolderName;
const Path learnedThirdpartyFolder = learnedFolder / thirdpartyFolderName;
// The 2024 tree reuses the stock, simaddon and thirdparty names, so changing one of those names
// moves the folder in both trees.
const Path learned2024Folder = airportsFolder / learned2024FolderName;
const Path learned2024StockFolder = learned2024Folder / stockFolderName;
const Path learned2024SimaddonFolder = learned2024Folder / simaddonFolderName;
const Path learned2024ThirdpartyFolder = learned2024Folder / thirdpartyFolderName;
const Path myRegcodesFolder = inputFolder / "my_regcodes";
const Path aigRegcodesFile = inputFolder / "AIG-regcodes.xml";
// Gives output/info. The report paths below build on this folder and the next, so both have to
// stay above them.
const Path outputInfoFolder = outputFolder / infoFolderName;
const Path outputErrorsFolder = outputFolder / errorsFolderName;
const Path liveriesScannedFile = outputFolder / "LiveriesScanned.xml";
const Path airportsScanLogFile = outputInfoFolder / "AirportsScanLog.txt";
const Path noFltsimSectionReportFile = outputInfoFolder / "AircraftCfgWithNoFltsimSection.txt";
const Path airlineModelConversionsReportFile = outputInfoFolder / "AirlineModelConversions.txt";
const Path liveriesSkippedReportFile = outputInfoFolder / "LiveriesSkippedOnPriority.txt";
const Path inlineRegcodesReportFile = outputErrorsFolder / "InlineRegcodes.txt";
const Path invalidAirlineCodesReportFile = outputErrorsFolder / "InvalidAirlineCodes.txt";
const Path invalidAircraftCodesReportFile = outputErrorsFolder / "InvalidAircraftCodes.txt";
const Path fixesReportFile = outputErrorsFolder / "Fixes.txt";
const Path invalidAircraftCfgReportFile = outputErrorsFolder / "InvalidAircraftCfgFiles.txt";
// Spelled so on purpose: the name is part of what users know.
const Path incompleteFltsimReportFile = outputErrorsFolder / "IncompleFltsimSections.txt";

Path gf_specialFolderPath(int csidl)
{
    // The name travels as UTF-16, then UTF-8, then Path, so a user name outside the narrow code
    // page arrives intact.
    std::u16string folder;
    if (!win32::gf_getSpecialFolder(csidl, folder))
        return {};
    return gf_utf8Path(win32::utf16ToUtf8(folder));
}

// An empty %APPDATA% leaves the relative "APVA"; one that is not valid text
// stops the program here rather than put the settings somewhere else.
const Path settingsFolder = gf_specialFolderPath(win32::CSIDL_APPDATA) / "APVA";
// Goes through gf_pathText rather than string(), which on Windows would convert to the narrow code
// page.
const std::string parametersXmlPath = gf_pathText(settingsFolder / parametersFileName);

} // namespace apv
