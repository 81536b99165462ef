// The walk of one add-on package folder and its BGL tasks.
#include "airportscan/scan_walk.h"

#include "airportscan/addon_scan.h"
#include "airportscan/bgl_file.h"
#include "airportscan/bgl_task.h"
#include "airportscan/path_within.h"
#include "airportscan/scan_log.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/scan_limiter.h"
#include "foundation/task_pool.h"
#include "shell/exit_request.h"
#include "shell/status_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <deque>
#include <future>
#include <string_view>
#include <system_error>
#include <vector>

namespace apv {

namespace fs = std::filesystem;

namespace {

// Compared with the length of the whole path text, not of the entry's own name: 249 characters
// still pass, 250 are skipped.
constexpr std::size_t skippedPathLength = 250;
// Besides the fs-base folder.
constexpr std::array<std::string_view, 13> skippedPathTexts = {
    "tutorials",   "aircraft",   "bushtrip", "discovery", "point-of-interest", "simobjects",      "vcockpits",
    "aig-aitraffic", "justflight-aicraft", "fsltl", "gsx-pro", "gsx-world", "landingchallenge"};
// These apply to BGL files alone, in isCandidate. A folder whose name holds one of them is still
// walked, but its BGL files drop out because the whole path is searched.
constexpr std::array<std::string_view, 3> excludedBglTexts = {"statics", "AFCAD Updates", "_heliports"};

// A plain substring search that heeds upper and lower case: "tutorials" is also found inside
// "my-tutorials-pack", but not in "Tutorials".
bool lf_contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// inner is outer or lies below it.
void lf_logUnreadable(const fs::path& folder, const std::error_code& ec)
{
    gf_scanLog(fmt::format("{}folder {} cannot be read, skipped: {}", warningPrefix, gf_pathText(folder), ec.message()));
}

// Package folders are often links into a store elsewhere, so links to
// folders are followed; a link that leads back above the walked folder, or
// to a folder the walk reaches anyway, is not, which keeps loops out.
class FolderLinks {
public:
    explicit FolderLinks(const fs::path& root)
    {
        std::error_code ec;
        // On failure canonical returns an empty path, and follow() then leaves out its comparisons
        // with the root instead of refusing links.
        root_ = fs::canonical(root, ec);
    }

    // Resolves the link and decides once whether the walk may enter it. With the root /c/packs, a
    // link to /c is refused as a way back, and one to /c/packs/a as walked anyway. A link to
    // /store/p is followed and remembered, so a later link to /store/p/sub is refused.
    bool follow(const fs::path& link)
    {
        std::error_code ec;
        const fs::path target = fs::canonical(link, ec);
        if (ec) {
            lf_logUnreadable(link, ec);
            return false;
        }
        if (!root_.empty() && gf_isWithin(root_, target)) {
            gf_scanLog(fmt::format("folder link {} not followed: it leads back to {}", gf_pathText(link),
                                   gf_pathText(target)));
            return false;
        }
        const bool reached = (!root_.empty() && gf_isWithin(target, root_)) ||
                             std::any_of(followed_.begin(), followed_.end(),
                                         [&](const fs::path& f) { return gf_isWithin(target, f); });
        if (reached) {
            gf_scanLog(fmt::format("folder link {} not followed: {} is walked without it", gf_pathText(link),
                                   gf_pathText(target)));
            return false;
        }
        // Recorded as soon as it is accepted, so a second link to the same target is refused even
        // while the first is still being walked.
        followed_.push_back(target);
        return true;
    }

private:
    fs::path root_;
    std::vector<fs::path> followed_;
};

// The state of one walk, used by the walking thread. visit() is called for each entry the iterator
// reaches, and finish() once after the loop, however the loop ended, to collect the tasks still
// pending.
class FolderWalk {
public:
    FolderWalk(const fs::path& folder, BglTask task)
        : folderText_(gf_pathText(folder)), task_(task), links_(folder), pool_(hardwareThreads)
    {
    }

    // The iterator's entry; false when the walk is to stop.
    bool visit(fs::recursive_directory_iterator& it)
    {
        try {
            const fs::path& path = it->path();
            const std::string text = gf_pathText(path);
            if (lf_isSkippedScanPath(text)) {
                // Keeps the next increment from descending if the entry is a folder; for a file it
                // changes nothing.
                it.disable_recursion_pending();
                return true;
            }
            // The entry's status, from the folder listing unless it is a link.
            std::error_code ec;
            const bool directory = it->is_directory(ec);
            // Asked only while ec is clear, because a second query would overwrite the error of
            // the first.
            const bool regular = !ec && !directory && it->is_regular_file(ec);
            if (ec == std::errc::too_many_symbolic_link_levels) {
                gf_scanLog(fmt::format("link {} not followed: its links lead round in a loop", text));
                return true;
            }
            // A dangling link or a file deleted since the listing is no error: both flags stay
            // false and the entry is passed over below. Other errors go to the catch block, which
            // logs them.
            if (ec && ec != std::errc::no_such_file_or_directory)
                throw fs::filesystem_error("status", path, ec);
            if (directory) {
                // Must come before the caller's increment, since that is when the iterator
                // descends.
                if (!enterable(it))
                    it.disable_recursion_pending();
                return true;
            }
            if (!regular || !isCandidate(path, text))
                return true;
            // Asked before the wait too, so that an exit already requested does not first sit out
            // a full set of tasks. Returning false makes the walk count as incomplete.
            if (gf_stopAsked())
                return false;
            gf_waitForTaskSlot();
            // The wait can be long: an exit asked meanwhile starts nothing more.
            if (gf_stopAsked())
                return false;
            // The lambda holds its own copy of the path: the reference points into the iterator's
            // entry, which changes at the next increment while the task may still be queued or
            // running.
            pending_.push_back(pool_.start([task = task_, path] { task(path); }));
            lastStarted_ = text;
        } catch (const std::exception& e) {
            // Only this entry is passed over: the walk goes on.
            gf_scanLog(fmt::format("{} airports search in folder {}: an entry is skipped, cause: {}", warningPrefix,
                                   folderText_, e.what()));
            return true;
        }
        // Bounds the futures kept. With hardwareThreads at 8, the ninth start makes this wait for
        // the oldest task, which leaves 8 pending.
        if (pending_.size() > static_cast<std::size_t>(hardwareThreads))
            takeOldest();
        return true;
    }

    // Every task started has ended afterwards.
    void finish()
    {
        while (!pending_.empty()) {
            try {
                // get() waits for the task and rethrows its exception. The catch is inside the
                // loop, so one failed task does not keep the rest from being waited for.
                pending_.front().get();
            } catch (const std::exception& e) {
                gf_scanLog(fmt::format("{} airports search in {} aborted, futs outer error: {}", warningPrefix,
                                       folderText_, e.what()));
            }
            // Outside the try, so a failed future is removed as well; get() may be called only
            // once on each.
            pending_.pop_front();
        }
    }

    const std::string& folderText() const { return folderText_; }

private:
    bool enterable(const fs::recursive_directory_iterator& it)
    {
        std::error_code ec;
        // An ordinary folder never reaches follow(), so only link targets are remembered.
        if (it->is_symlink(ec) && !links_.follow(it->path()))
            return false;
        // The iterator would only pass an unreadable folder over silently.
        const fs::directory_iterator probe(it->path(), ec);
        if (ec) {
            lf_logUnreadable(it->path(), ec);
            return false;
        }
        return true;
    }

    // A regular file.
    static bool isCandidate(const fs::path& path, const std::string& text)
    {
        // The tests run from text comparisons to lf_hasAirportSection, so that one is asked only
        // about BGL files whose path holds no excluded text.
        if (!lf_isBglFile(path.extension().string()))
            return false;
        if (std::any_of(excludedBglTexts.begin(), excludedBglTexts.end(),
                        [&](std::string_view t) { return lf_contains(text, t); }))
            return false;
        return lf_hasAirportSection(path);
    }

    void takeOldest()
    {
        try {
            pending_.front().get();
        } catch (const std::exception& e) {
            // The count still includes the task that failed, and the path is that of the file
            // started last.
            gf_scanLog(fmt::format("{} airports search aborted, futs inner, \n{}\n{}\n{}", warningPrefix, e.what(),
                                   pending_.size(), lastStarted_));
        }
        pending_.pop_front();
    }

    std::string folderText_;
    BglTask task_;
    FolderLinks links_;
    TaskPool pool_;
    std::deque<std::future<void>> pending_;
    std::string lastStarted_;
};

} // namespace

bool lf_isSkippedScanPath(const std::string& pathText)
{
    if (pathText.size() >= skippedPathLength)
        return true;
    // Converted once, at the first call, as every entry of every walk passes through here.
    static const std::string fsBaseText = gf_pathText(fsBaseFolderName);
    if (lf_contains(pathText, fsBaseText))
        return true;
    return std::any_of(skippedPathTexts.begin(), skippedPathTexts.end(),
                       [&](std::string_view t) { return lf_contains(pathText, t); });
}

bool lf_isBglFile(const std::string& extension)
{
    return extension == ".BGL" || extension == ".bgl";
}

void lf_scanAddonFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    const fs::path path = gf_utf8Path(folder);
    std::error_code ec;
    // A missing path gives false with ec clear. ec is set when the state cannot be determined, and
    // that is thrown rather than shown as a missing folder.
    const bool there = fs::exists(path, ec);
    if (ec)
        throw fs::filesystem_error("exists", path, ec);
    if (!there) {
        gf_showMessage(folder + " does not exist, skipped!", true);
        return;
    }
    const bool directory = fs::is_directory(path, ec);
    if (ec)
        throw fs::filesystem_error("status", path, ec);
    if (directory)
        lf_scanFolderBgls(path);
    else
        gf_showMessage(folder + " is not a folder name, skipped!", true);
}

void lf_scanFolderBgls(const fs::path& folder)
{
    // The flag is only lowered here, so a complete walk of a later folder does not hide an earlier
    // one that broke off.
    if (!lf_walkFolderBgls(folder, lf_toParkingPositions))
        addonScanWalkComplete = false;
}

bool lf_walkFolderBgls(const fs::path& folder, BglTask task)
{
    FolderWalk walk(folder, task);
    gf_scanLog("Scanning for addon airports in " + walk.folderText());
    bool whole = true;
    try {
        // Unreadable folders below are logged before the iterator meets them,
        // which then passes them over; the folder itself must be readable.
        std::error_code ec;
        // With skip_permission_denied an unreadable top folder would look like an empty one and
        // the walk would count as whole; this probe yields the error instead.
        const fs::directory_iterator probe(folder, ec);
        fs::recursive_directory_iterator it;
        if (!ec)
            it = fs::recursive_directory_iterator(
                folder, fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied,
                ec);
        if (ec)
            throw fs::filesystem_error("recursive_directory_iterator::recursive_directory_iterator", folder, ec);
        // The increment stands at the end of the body because it reports through ec and must
        // follow visit(), whose decision about descending it carries out.
        for (const fs::recursive_directory_iterator end; it != end;) {
            if (!walk.visit(it)) {
                whole = false;
                break;
            }
            it.increment(ec);
            if (ec)
                throw fs::filesystem_error("recursive_directory_iterator::operator++", folder, ec);
        }
    } catch (const std::exception& e) {
        gf_scanLog(fmt::format("{} airports search in folder {} aborted because of iterator problem: {}",
                               warningPrefix, walk.folderText(), e.what()));
        whole = false;
    }
    // Outside the try, so the tasks are waited for after a full walk, a stop and an iterator error
    // alike.
    walk.finish();
    return whole;
}

} // namespace apv
