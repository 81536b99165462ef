/*
 * Checks and creates the folders a run relies on, tidies the install path and works out the wait
 * before a revisit. The small file system helpers turn a real failure into a filesystem_error that
 * carries the path, while a merely missing folder is an ordinary answer. lf_createDataFolders
 * makes the new folders first and merges the old 2024 ones last, because the copies need their
 * targets.
 */
#include "app/startup_steps.h"

#include "app/lifecycle_sleep.h"
#include "shell/status_line.h"
#include "foundation/errors.h"
#include "foundation/paths.h"

#include <fmt/format.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace apv {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view shortProductName = "APVA";
constexpr std::string_view communityName = "Community";

// A missing path leaves ec clear and gives false. Only a state that cannot be determined throws,
// so that an unreadable path is not taken for a missing one.
bool lf_exists(const fs::path& p)
{
    std::error_code ec;
    const bool there = fs::exists(p, ec);
    if (ec)
        throw fs::filesystem_error("exists", p, ec);
    return there;
}

bool lf_isDirectory(const fs::path& p)
{
    std::error_code ec;
    const bool dir = fs::is_directory(p, ec);
    // Unlike exists, is_directory may report a missing path through ec, so that one error has to
    // count as a plain false.
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("exists", p, ec);
    return dir;
}

void lf_createDirectory(const fs::path& p)
{
    std::error_code ec;
    fs::create_directory(p, ec);
    if (ec)
        throw fs::filesystem_error("create_directory", p, ec);
}

void lf_createMissing(const fs::path& p)
{
    if (!lf_exists(p))
        lf_createDirectory(p);
}

// The old 2024 folders lie beside the new ones under a name with "2024" added.
fs::path lf_without2024(const fs::path& p)
{
    // Only the first "2024" goes: "data/x2024/a" becomes "data/x/a", and a path without it comes
    // back unchanged.
    std::string text = p.generic_string();
    if (const auto at = text.find("2024"); at != std::string::npos)
        text.erase(at, 4);
    return fs::path(text);
}

void lf_copyOver(const fs::path& from, const fs::path& to)
{
    fs::copy(from, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
}

void lf_migrateLearned2024()
{
    if (!lf_exists(learned2024Folder))
        return;
    for (const fs::path& folder : {learned2024StockFolder, learned2024SimaddonFolder}) {
        if (!lf_exists(folder))
            continue;
        for (const auto& entry : fs::directory_iterator(folder))
            lf_copyOver(entry.path(), lf_without2024(entry.path()));
    }
    if (lf_exists(learned2024ThirdpartyFolder)) {
        // These are merged one level deeper: each subfolder gets its target first, then its
        // entries are copied in one by one.
        for (const auto& entry : fs::directory_iterator(learned2024ThirdpartyFolder)) {
            if (!entry.is_directory())
                continue;
            const fs::path target = lf_without2024(entry.path());
            lf_createMissing(target);
            for (const auto& file : fs::directory_iterator(entry.path()))
                lf_copyOver(file.path(), target / file.path().filename());
        }
    }
    // Removed last: a copy that throws leaves the old folder in place, and as its presence is what
    // starts the migration, the next start copies again.
    fs::remove_all(learned2024Folder);
}
} // namespace

std::string lf_mustRunFromFolderText()
{
    return fmt::format("{} must be run from the {} folder!", shortProductName, shortProductName);
}

void lf_checkDocsFolder()
{
    std::error_code ec;
    const fs::file_status status = fs::status(docsFolder, ec);
    // A docs folder that is missing or of unknown type goes on to the user error below; other
    // failures leave as a filesystem_error.
    if (ec && status.type() != fs::file_type::not_found && status.type() != fs::file_type::unknown)
        throw fs::filesystem_error("status", docsFolder, ec);
    if (status.type() != fs::file_type::directory)
        throw UserErrorException(41, lf_mustRunFromFolderText());
}

bool lf_withoutCommunitySuffix(std::string& path)
{
    // Only a whole last component counts: "D:\Sim\Community" names D:\Sim,
    // "D:\MyCommunity" and "D:\Community\Sim" are left as they are.
    if (path.size() <= communityName.size() + 1 || !path.ends_with(communityName))
        return false;
    // The size test above keeps this index in range. In the 16 characters of "D:\Sim\Community" it
    // is 6, and cutting there leaves "D:\Sim".
    const char separator = path[path.size() - communityName.size() - 1];
    if (separator != '\\' && separator != '/')
        return false;
    path.resize(path.size() - communityName.size() - 1);
    return true;
}

void lf_dropCommunitySuffix(StringParameter& installPath)
{
    std::string value = installPath.value();
    if (lf_withoutCommunitySuffix(value))
        installPath.set(value);
}

void lf_createDataFolders()
{
    // create_directory makes a single level, so a folder in this list must come after its parent.
    for (const fs::path& folder : {outputFolder, outputInfoFolder, outputErrorsFolder, airportsFolder, learnedFolder,
                                   learnedStockFolder, learnedSimaddonFolder, learnedThirdpartyFolder})
        lf_createMissing(folder);
    for (const fs::path& folder : {mySimaddonFolder, myThirdpartyFolder})
        if (!lf_isDirectory(folder))
            lf_createDirectory(folder);
    for (const fs::path& folder : {mySimaddon2024Folder, myThirdparty2024Folder})
        if (lf_exists(folder))
            fs::remove_all(folder);
    lf_migrateLearned2024();
}

int lf_revisitHoldSeconds(std::int64_t now, std::int64_t lastVisit)
{
    // A visit one second ago leaves 2 - 1 = 1 second, one in the same second the full 2; from two
    // seconds on nothing is left.
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(now - lastVisit));
    if (elapsed >= revisitHoldLimitSeconds)
        return 0;
    // A visit stamped ahead of now (a clock set back) still waits no more than the limit.
    if (elapsed < 0)
        return revisitHoldLimitSeconds;
    return revisitHoldLimitSeconds - elapsed;
}

void lf_holdBeforeRevisit(int seconds)
{
    if (seconds <= 0)
        return;
    gf_showMessage(fmt::format("Holding for {} seconds... (RT API cannnot be revisited within 2 seconds)", seconds));
    gf_sleepUnlessExit(std::chrono::seconds(seconds));
}

} // namespace apv
