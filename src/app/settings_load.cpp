/*
 * Loads the settings at a start and brings those saved by an older program up to date.
 * lf_loadParameters reads the parameter file, lets lf_versionUpdate compare the stored version
 * with the running one, and then derives the range values from the bounded setting. The update
 * steps work on the settings just read, so the read has to come first.
 */
#include "app/settings_load.h"

#include "foundation/xml_file.h"
#include "shell/run_state.h"
#include "app/settings_controls.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "livetraffic/licence_file.h"
#include "refdata/download.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace apv {

namespace {

// Below this AUTO_RANGE_ABOVE_HEIGHT was a flight level.
constexpr int lastFlightLevel = 400;
constexpr int feetPerFlightLevel = 100;
constexpr int formerMaxLiveDefault = 300;
constexpr Version firstVersionWithoutSimaddon2024{10, 0, 0};

constexpr std::array<const char*, 17> obsoleteKeys{
    "AFG_AUTOMATIC", "afolder0",    "afolder1",     "afolder2",      "afolder3",
    "afolder4",      "afolder5",    "afolder6",     "afolder7",      "afolder8",
    "afolder9",      "ARCHIVE_VERSION", "AIG_VERSION", "DBASE_VERSION", "DATA_CHECKED_AT_DATE",
    "AUTO_RANGE_FLIGHT_LEVEL", "DEFAULT_PARKING_PERCENTAGR"};

// A missing file is no error; any other failure of the test is.
bool lf_exists(const std::filesystem::path& path)
{
    // The error code is examined by hand so that a path that cannot be checked, for example for
    // lack of access, throws instead of passing for a missing one.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        throw std::filesystem::filesystem_error("exists", path, ec);
    return std::filesystem::exists(status);
}

// A file that is already gone is no failure: remove then returns false and leaves ec clear.
void lf_removeFile(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec)
        throw std::filesystem::filesystem_error("remove", path, ec);
}

void lf_removeFolder(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (ec)
        throw std::filesystem::filesystem_error("remove", path, ec);
}

// The subscriber's key stays where the service's own application keeps it:
// no second copy here. Only where no licence exists at all is the template
// written, for the user to fill in.
void lf_provideLicenceTemplate()
{
    if (lf_exists(rtLicenseFileName) || lf_exists(gf_rtAppLicensePath()))
        return;
    lf_createRtLicenseFile();
}

// AUTO_RANGE_ABOVE_HEIGHT as the file holds it, before the bounds.
std::optional<int> lf_storedInt(const std::string& key)
{
    // The lock ends with this function, so it is no longer held when the caller goes on to set the
    // parameter. An unreadable file or an absent key gives nullopt, and the conversion is then
    // skipped.
    std::lock_guard lock(parametersFileMutex);
    pugi::xml_document doc;
    if (!gf_loadXmlFile(doc, gf_parametersXmlPath()))
        return std::nullopt;
    const pugi::xml_node node = gf_findParameterNode(doc, key);
    if (!node)
        return std::nullopt;
    return gf_getIntAttribute(node, "value");
}

void lf_storeRunningVersion(const Version& running) { programVersionPar.set(running.toText()); }

void lf_setCheck(BoolUIParameter& setting)
{
    setting.value = true;
    setting.save();
    setting.showCheck();
}

void lf_runUpdateSteps(const Version& old, const Version& running)
{
    gf_log(fmt::format("This is a version update from {} -> {}", old.toText(), running.toText()));
    if (lf_exists(installerFileName))
        lf_removeFile(installerFileName);
    // A stored 100 counts as a flight level and becomes 10000 ft if the bounds allow it, while 401
    // or more is already in feet and stays. Repeating the step could convert twice: level 3 gives
    // 300, which still looks like a flight level.
    if (const std::optional<int> stored = lf_storedInt(autoRangeAboveHeightPar.key);
        stored && *stored <= lastFlightLevel) {
        // The bounds first, as a flight level: any stored int then multiplies without overflow.
        const int level = std::clamp(*stored, autoRangeAboveHeightPar.minimum / feetPerFlightLevel,
                                     autoRangeAboveHeightPar.maximum / feetPerFlightLevel);
        autoRangeAboveHeightPar.set(level * feetPerFlightLevel);
        gf_showIntValue(autoRangeAboveHeightPar);
    }
    // Put back to the default at each update, whatever value was stored.
    holdingThresholdMetersPar.set(holdingThresholdMetersPar.defaultValue);
    if (old < firstVersionWithoutSimaddon2024 && lf_exists(mySimaddon2024Folder))
        lf_removeFolder(mySimaddon2024Folder);
    // Both scans are marked as due. The start-up looks at these settings after this update, so the
    // scans run in the same start.
    lf_setCheck(scanLiveriesPar);
    lf_setCheck(scanAirportsPar);
    for (const char* key : obsoleteKeys)
        ParameterBase(key).remove();
    // Applies to exactly 300; other limits are kept.
    if (maxLivePar.value == formerMaxLiveDefault) {
        maxLivePar.set(-1);
        gf_showIntValue(maxLivePar);
        gf_log("Changed the old default Max Live value 300 into the new default value of -1");
    }
}

} // namespace

void gf_setLateralRange(int n)
{
    lateralRangePar.value = lateralRangePar.bounded(n);
    rangeNm = static_cast<double>(n);
    rangeMeters = gf_rangeMetersFor(n);
}

void lf_versionUpdate(const Version& running)
{
    const std::string stored = programVersionPar.value();
    // The default value means that no version has been stored yet, so there are no older settings
    // to convert and the steps are skipped.
    if (stored == programVersionPar.defaultValue) {
        lf_storeRunningVersion(running);
        lf_provideLicenceTemplate();
        return;
    }
    const Version old = gf_parseVersion(stored);
    // Also stored when an older program runs. No steps run then, but a later return to the newer
    // version counts as an update and runs them again.
    if (old != running)
        lf_storeRunningVersion(running);
    if (running > old)
        lf_runUpdateSteps(old, running);
    lf_provideLicenceTemplate();
}

void lf_loadParameters(const Version& running)
{
    gf_readParameterFile(gf_registeredParameters());
    lf_versionUpdate(running);
    // Bounded again in memory, after the update, so that the setting and both derived ranges start
    // from the same number.
    const int range = lateralRangePar.bounded(lateralRangePar.value);
    lateralRangePar.value = range;
    rangeNm = static_cast<double>(range);
    rangeMeters = gf_rangeMetersFor(range);
}

} // namespace apv
