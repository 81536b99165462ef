#pragma once
// Every file and folder the program reads or writes, built once at static
// initialisation and never changed. Relative paths resolve against the working
// folder, which is the program's own folder. All of them live in paths.cpp, in
// the order they are built; code that runs during static initialisation of
// another file must not read them.
#include <filesystem>
#include <string>

namespace apv {

using Path = std::filesystem::path;

// Single names, joined by the code that uses them.
extern const Path docsFolder;
extern const Path airportsFolder;
extern const Path inputFolder;
extern const Path outputFolder;
extern const Path archiveFolder;
extern const Path tbloFolder;
extern const Path learnedFolderName;
extern const Path learned2024FolderName;
extern const Path stockFolderName;
extern const Path simaddonFolderName;
extern const Path thirdpartyFolderName;
extern const Path infoFolderName;
extern const Path errorsFolderName;
extern const Path parametersFileName;
extern const Path airportsMsfsFileName;
extern const Path versionJsonFileName;
extern const Path installerFileName;
extern const Path rtLicenseFileName;
extern const Path insideSystemsFolderName;
extern const Path communityFolderName;
extern const Path officialFolderName;
extern const Path official2024FolderName;
extern const Path fsBaseFolderName;
extern const Path callsign2ObjectIdFile;

// Joined paths.
extern const Path mySimaddonFolder;
extern const Path myThirdpartyFolder;
extern const Path mySimaddon2024Folder;
extern const Path myThirdparty2024Folder;
extern const Path myParkAirportsFile;
extern const Path learnedFolder;
extern const Path learnedStockFolder;
extern const Path learnedSimaddonFolder;
extern const Path learnedThirdpartyFolder;
extern const Path learned2024Folder;
extern const Path learned2024StockFolder;
extern const Path learned2024SimaddonFolder;
extern const Path learned2024ThirdpartyFolder;
extern const Path myRegcodesFolder;
extern const Path aigRegcodesFile;
extern const Path outputInfoFolder;
extern const Path outputErrorsFolder;
extern const Path liveriesScannedFile;
extern const Path airportsScanLogFile;
extern const Path noFltsimSectionReportFile;
extern const Path airlineModelConversionsReportFile;
extern const Path liveriesSkippedReportFile;
extern const Path inlineRegcodesReportFile;
extern const Path invalidAirlineCodesReportFile;
extern const Path invalidAircraftCodesReportFile;
extern const Path fixesReportFile;
extern const Path invalidAircraftCfgReportFile;
extern const Path incompleteFltsimReportFile;

// The per-user settings folder, %APPDATA%/APVA; the relative "APVA" when the
// system cannot name %APPDATA%. A name that is not valid text ends the
// program before it starts (win32::Utf8ConversionException).
extern const Path settingsFolder;
// UTF-8 text of settingsFolder / parametersFileName: every load and save of
// parameters.xml uses it.
extern const std::string parametersXmlPath;

// The folder the system names for a special-folder id (win32::CSIDL_APPDATA,
// win32::CSIDL_LOCAL_APPDATA) at its current location; empty when it cannot.
// Throws win32::Utf8ConversionException when the name is not valid text.
Path gf_specialFolderPath(int csidl);

} // namespace apv
