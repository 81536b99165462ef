/*
 * Finds the packages root by trying two sources in order: the Packages folder inside the Steam
 * folder of the application data, then the folder that UserCfg.opt names. A candidate counts only
 * when it holds both the community folder and the official folder of the selected edition. The
 * edition is read from msfs2020Par each time a name is needed, so the edition's names come from
 * functions and not from constants.
 */
#include "foundation/sim_install.h"

#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "foundation/text_files.h"
#include "foundation/shell_folders.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <string_view>

namespace apv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view installedPackagesPathKey = "InstalledPackagesPath";
const fs::path packagesName = "Packages";
const fs::path localCacheName = "LocalCache";
const fs::path userCfgName = "UserCfg.opt";
const fs::path steamDashboardFamilyName = "Microsoft.FlightDashboard_8wekyb3d8bbwe";
const fs::path boxedFolderName = "MSFSPackages";

bool lf_is2020() { return msfs2020Par.value; }

fs::path lf_packageFamilyName()
{
    return lf_is2020() ? "Microsoft.FlightSimulator_8wekyb3d8bbwe" : "Microsoft.Limitless_8wekyb3d8bbwe";
}

fs::path lf_steamFolderName()
{
    return lf_is2020() ? "Microsoft Flight Simulator" : "Microsoft Flight Simulator 2024";
}

const fs::path& lf_officialFolderName() { return lf_is2020() ? officialFolderName : official2024FolderName; }

// A folder named by a file (UserCfg.opt) may be anything: one the file system
// cannot even test (a name too long, say) is not there, never an error.
bool lf_existsNamedByFile(const fs::path& folder)
{
    std::error_code ec;
    const bool found = fs::exists(folder, ec);
    // A missing folder, or a file standing in the middle of the path, is an ordinary miss and gets
    // no log line here; other errors are logged.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        gf_log(fmt::format("InstalledPackagesPath not usable: {}", ec.message()));
    return found && !ec;
}

// Texts that come from Windows name folders with '\'; here the separator is '/'.
fs::path lf_pathFromWindowsText(std::string text)
{
    // "D:\Sim\Packages" becomes "D:/Sim/Packages". Where '/' is the separator, '\' is an ordinary
    // character, and the whole text would otherwise be one single name.
    if constexpr (fs::path::preferred_separator == '/')
        std::replace(text.begin(), text.end(), '\\', '/');
    return gf_utf8Path(text);
}

fs::path lf_findUserCfgOpt()
{
    const fs::path appData = gf_specialFolderPath(win32::CSIDL_APPDATA);
    const fs::path localAppData = gf_specialFolderPath(win32::CSIDL_LOCAL_APPDATA);
    // The order matters: the first file that exists wins, even when several installs have left one
    // behind.
    const struct {
        std::string_view name;
        fs::path file;
    } candidates[] = {
        {"Store", localAppData / packagesName / lf_packageFamilyName() / localCacheName / userCfgName},
        {"Steam1", appData / lf_steamFolderName() / userCfgName},
        {"Steam2", localAppData / packagesName / steamDashboardFamilyName / localCacheName / userCfgName},
        {"Boxed", localAppData / boxedFolderName / userCfgName},
    };
    for (const auto& candidate : candidates) {
        if (fs::exists(candidate.file))
            return candidate.file;
        gf_log(fmt::format("MSFS detection, no {}:{}", candidate.name, gf_pathText(candidate.file)));
    }
    // With no hit the last candidate is returned although it does not exist, so the result is a
    // path to test again and not a sign of success.
    return candidates[std::size(candidates) - 1].file;
}

fs::path lf_steamPackagesFolder()
{
    const fs::path folder = gf_specialFolderPath(win32::CSIDL_APPDATA) / lf_steamFolderName() / packagesName;
    if (!fs::exists(folder))
        return {};
    gf_log(fmt::format("Steam packages:{}", gf_pathText(folder)));
    return folder;
}

// Returns true once the line holds the key, whether or not its folder can be used, so the caller
// stops at the first such line. An unusable folder leaves result empty.
bool lf_parseInstalledPackagesPath(fs::path& result, const std::string& line)
{
    if (line.find(installedPackagesPathKey) == std::string::npos)
        return false;
    const std::string text = gf_quotedText(line);
    result.clear();
    if (!text.empty()) {
        fs::path folder = lf_pathFromWindowsText(text);
        if (lf_existsNamedByFile(folder))
            result = std::move(folder);
    }
    return true;
}

fs::path lf_installedPackagesPath()
{
    const fs::path cfg = lf_findUserCfgOpt();
    if (!fs::exists(cfg)) {
        gf_log("No UserCfg.opt found?");
        return {};
    }
    fs::path result;
    // lines points into file, which therefore has to live until the loop is done.
    TextFile file{cfg, {}};
    if (const auto* lines = file.readLines(32)) {
        for (const auto& line : *lines) {
            if (lf_parseInstalledPackagesPath(result, line))
                break;
        }
    }
    gf_log(fmt::format("UserCfg.opt: InstalledPackagesPath={}", result.empty() ? "???" : gf_pathText(result)));
    return result;
}

bool lf_isPackagesRoot(const fs::path& folder)
{
    // The root may come from UserCfg.opt: tested by the error-code forms.
    std::error_code ec;
    // The empty path that either finder returns for a miss fails here first, before the file
    // system is asked.
    return !folder.empty() && fs::exists(folder, ec) && fs::is_directory(folder / communityFolderName, ec) &&
           fs::is_directory(folder / lf_officialFolderName(), ec);
}

} // namespace

fs::path gf_findPackagesRoot()
{
    // When the Steam folder passes, UserCfg.opt is not looked for at all.
    if (fs::path root = lf_steamPackagesFolder(); lf_isPackagesRoot(root))
        return root;
    if (fs::path root = lf_installedPackagesPath(); lf_isPackagesRoot(root))
        return root;
    return {};
}

fs::path gf_installSubPath(const fs::path& sub)
{
    // sub should be relative: joining with an absolute path drops the install path on the left.
    const std::string text = lf_is2020() ? msfsInstallPathPar.value() : msfs2024InstallPathPar.value();
    // A parameters.xml brought over from Windows holds '\' paths.
    return lf_pathFromWindowsText(text) / sub;
}

} // namespace apv
