// The walk of one livery folder with its file tasks, and the search for AI-traffic packages.
#include "liveries/livery_walk.h"

#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/scan_limiter.h"
#include "foundation/strings.h"
#include "foundation/task_pool.h"
#include "liveries/aircraft_cfg_reader.h"
#include "liveries/ivao_reader.h"
#include "liveries/livery_data.h"
#include "shell/exit_request.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>

namespace apv {

namespace fs = std::filesystem;

namespace {

// Folders the walk does not descend into: airports and aircraft that are no AI traffic.
constexpr std::array<std::string_view, 9> skipTexts = {"airport",  "lvfr",      "mkstudios", "simwings", "fsdreamteam",
                                                       "navigraph", "flytampa", "inibuilds", "_CVT_"};
constexpr std::size_t longPathLength = 250;

using FileTaskBody = std::list<LiveryData> (*)(int, const fs::path&);

// The skip texts are read in the path below the walked folder: the user's
// own folders above it (a working folder named like an airport) say nothing
// about what lies in it.
bool lf_skipFolder(const std::string& pathText, std::size_t rootLength)
{
    if (pathText.size() >= longPathLength)
        return true;
    const std::string_view below = std::string_view(pathText).substr(std::min(rootLength, pathText.size()));
    return std::any_of(skipTexts.begin(), skipTexts.end(),
                       [&](std::string_view text) { return below.find(text) != std::string_view::npos; });
}

// A folder the iterator cannot open would end the whole walk there: it is
// logged and passed over, and the walk goes on with the rest. A link is not
// descended into anyway.
bool lf_enterable(const fs::directory_entry& entry, const std::string& pathText, std::size_t rootLength)
{
    if (lf_skipFolder(pathText, rootLength))
        return false;
    std::error_code ec;
    if (entry.is_symlink(ec))
        return true;
    const fs::directory_iterator probe(entry.path(), ec);
    if (!ec)
        return true;
    gf_logWarning(fmt::format("folder {} cannot be read, skipped: {}", pathText, ec.message()));
    return false;
}

// Aircraft.Cfg counts too; aircraft.cfg.bak does not: the name upper-cased
// is AIRCRAFT.CFG, which is what stem and extension upper-cased make. The
// entry knows its type from the listing; only a link costs the status of
// what it points to.
bool lf_isAircraftCfg(const fs::directory_entry& entry, const std::string& pathText)
{
    constexpr std::string_view name = "AIRCRAFT.CFG";
    const auto separator = static_cast<char>(fs::path::preferred_separator);
    if (pathText.size() <= name.size() || pathText[pathText.size() - name.size() - 1] != separator ||
        !gf_equalsUpper(std::string(name), pathText.substr(pathText.size() - name.size())))
        return false;
    std::error_code ec;
    const bool regular = entry.is_regular_file(ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("status", entry.path(), ec);
    return regular;
}

// The path's text as the skip and package tests read it: the native text
// is UTF-8 here, so no copy is made for each of the walk's entries.
const std::string& lf_entryText(const fs::path& path)
{
    static_assert(std::is_same_v<fs::path::string_type, std::string>);
    return path.native();
}

FileTaskBody lf_taskBody(const std::string& pathText)
{
    const bool ivao =
        pathText.find("ivao_x-csl") != std::string::npos || pathText.find("IVAO_MTL") != std::string::npos;
    return ivao ? &lf_searchIvaoLiveriesInFile : &lf_searchLiveriesinFile;
}

using PendingTasks = std::deque<std::future<std::list<LiveryData>>>;

void lf_startFileTask(TaskPool& pool, PendingTasks& pending, int priority, const std::string& pathText)
{
    gf_waitForTaskSlot();
    // The task takes the text and makes its path itself: a path's copy costs
    // one allocation for each of its parts, on the walking thread.
    pending.push_back(pool.start(
        [body = lf_taskBody(pathText), priority, text = pathText] { return body(priority, gf_utf8Path(text)); }));
}

// The oldest task's liveries go to the end of the list, so the list follows
// the order the files were found in.
void lf_collectOldest(PendingTasks& pending)
{
    auto oldest = std::move(pending.front());
    pending.pop_front();
    scannedLiveries.splice(scannedLiveries.end(), oldest.get());
}

void lf_walkTree(TaskPool& pool, int priority, const fs::path& folder)
{
    PendingTasks pending;
    const auto limit = static_cast<std::size_t>(hardwareThreads);
    const std::size_t rootLength = lf_entryText(folder).size();
    try {
        std::error_code ec;
        fs::recursive_directory_iterator it(folder, ec);
        if (ec)
            throw fs::filesystem_error("recursive_directory_iterator::recursive_directory_iterator", folder, ec);
        const fs::recursive_directory_iterator end;
        while (it != end) {
            const std::string& pathText = lf_entryText(it->path());
            try {
                // Only a folder can be descended into: a file's path is not searched.
                if (std::error_code typeError; it->is_directory(typeError) && !lf_enterable(*it, pathText, rootLength))
                    it.disable_recursion_pending();
                if (lf_isAircraftCfg(*it, pathText)) {
                    lf_startFileTask(pool, pending, priority, pathText);
                    if (pending.size() > limit) {
                        try {
                            lf_collectOldest(pending);
                        } catch (const std::exception& e) {
                            gf_logWarning(fmt::format("liveries search aborted, futs inner, {}", e.what()));
                        }
                    }
                }
            } catch (const std::exception& e) {
                gf_logWarning(fmt::format("liveries search in {} aborted, cause: {}", pathText, e.what()));
            }
            it.increment(ec);
            if (ec)
                throw fs::filesystem_error("recursive_directory_iterator::operator++", folder, ec);
        }
    } catch (const std::exception& e) {
        // The files found so far are still read: their tasks run anyway.
        gf_logWarning(fmt::format("liveries search in folder {} aborted because of iterator problem: {}",
                                  gf_pathText(folder), e.what()));
    }
    while (!pending.empty()) {
        try {
            lf_collectOldest(pending);
        } catch (const std::exception& e) {
            gf_logWarning(fmt::format("liveries search aborted, futs outer, {}", e.what()));
        }
    }
}

} // namespace

void lf_walkLiveryFolder(int priority, const fs::path& folder)
{
    // Every task of the walk has ended when its pool ends.
    TaskPool pool(hardwareThreads);
    lf_walkTree(pool, priority, folder);
}

void lf_searchLiveryFolder(ScanCounters& counters, const std::string& folder)
{
    if (folder.empty())
        return;
    const fs::path path = gf_utf8Path(folder);
    if (!fs::exists(path)) {
        gf_log(folder + " does not exist, skipped!");
        return;
    }
    if (!fs::is_directory(path)) {
        gf_log(folder + " is not a folder name, skipped!");
        return;
    }
    if (counters.priority < 10)
        ++counters.priority;
    if (gf_stopAsked())
        return;
    lf_walkLiveryFolder(counters.priority, path);
    const auto size = static_cast<std::int64_t>(scannedLiveries.size());
    if (size == 0) {
        gf_log(fmt::format("No liveries {}", "found in " + folder));
        return;
    }
    const std::int64_t added = size - counters.previousSize;
    gf_log(fmt::format("{} liverie{} {}", added, added > 1 ? "s" : "", "found in " + folder));
    counters.total += added;
    counters.previousSize = size;
}

void lf_findTrafficPackages(const fs::path& communityFolder, std::vector<std::string>& found)
{
    std::error_code ec;
    fs::directory_iterator it(communityFolder, ec);
    if (ec)
        throw fs::filesystem_error("directory_iterator::directory_iterator", communityFolder, ec);
    // In name order, as the simulator's platform lists them: the folders'
    // priorities do not change from one machine to the next.
    std::vector<std::string> entries;
    for (const fs::directory_iterator end; it != end;) {
        entries.push_back(gf_pathText(it->path()));
        it.increment(ec);
        if (ec)
            throw fs::filesystem_error("directory_iterator::operator++", communityFolder, ec);
    }
    std::sort(entries.begin(), entries.end());
    const auto has = [](const std::string& text, std::string_view part) {
        return text.find(part) != std::string::npos;
    };
    const auto take = [&](const std::string& text) {
        gf_log(fmt::format("Automatic scan found: \"{}\"", text));
        found.push_back(text);
    };
    for (const std::string& text : entries) {
        if (has(text, "aig-aitraffic-oci-beta")) {
            if (!has(text, "_CVT_"))
                take(text);
        } else if (has(text, "aig-aitraffic-oci") && !has(text, "_CVT_")) {
            take(text);
        }
        if (has(text, "fsltl-traffic-base"))
            take(text);
        if (has(text, "justflight-aircraft-traffic-fleet"))
            take(text);
    }
}

} // namespace apv
