// The walk of the add-on package folders: which files become tasks, links,
// unreadable folders, an exit during the walk and tasks that fail.
#include "airportscan/bgl_task.h"
#include "airportscan/scan_walk.h"
#include "scan_fixture.h"
#include "shell/exit_request.h"
#include "support/bgl_builder.h"
#include "unprivileged.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>

namespace apv {
namespace {

namespace fs = std::filesystem;

// What the stand-in tasks below did, counted across their threads.
std::atomic<int> tasksStarted{0};
std::atomic<int> tasksEnded{0};

// The walk runs on a Community folder inside the fixture's working folder. The two counters are
// kept because the tests expect exact values such as 1 and 3, which counts carried over from an
// earlier test would spoil.
class ScanWalk : public test::ScanFolder {
    test::Kept<std::atomic<int>> keptTasksStarted_{tasksStarted};
    test::Kept<std::atomic<int>> keptTasksEnded_{tasksEnded};

protected:
    // Community lies one level down, in "sim", so that a link can also point at a parent of the
    // walked root.
    fs::path community() const { return dir / "sim" / "Community"; }
    void place(const fs::path& relative, const std::string& bytes) const
    {
        const fs::path file = community() / relative;
        fs::create_directories(file.parent_path());
        test::writeFile(file, bytes);
    }
    // The codes whose airports the tasks read.
    static std::set<std::string> airportsRead()
    {
        // The result is read back from the scan log. In "===> EGLL has 1 parkpos" the arrows and
        // the space take five characters, so the code is the four from position 5. A set merges
        // repeats, so tests that care how often a file was read use scanLogCount as well.
        std::set<std::string> codes;
        for (const std::string& line : scanLines())
            if (line.starts_with("===> ") && line.find(" has 1 parkpos") != std::string::npos)
                codes.insert(line.substr(5, 4));
        return codes;
    }
    bool walk() const { return lf_walkFolderBgls(community(), lf_toParkingPositions); }
};

TEST_F(ScanWalk, OnlyAirportFilesOutsideTheSkippedPathsBecomeTasks)
{
    // The ending counts in any mix of cases. The file d.txt holds a good airport too, so its
    // ending alone keeps it out.
    place("pkg-a/scenery/a.bgl", test::oneStandAirportBgl("AAAA"));
    place("pkg-a/scenery/b.BGL", test::oneStandAirportBgl("AAAB"));
    place("pkg-a/scenery/c.Bgl", test::oneStandAirportBgl("AAAC"));
    place("pkg-a/scenery/d.txt", test::oneStandAirportBgl("AAAD"));
    place("pkg-a/scenery/terrain.bgl", test::bglFile({.sections = {{.type = 0x65, .subsections = {{}}}}}));
    // From here to gsx-pro each file is a readable airport, so nothing but its path can keep it
    // out. The text that matches may stand in a folder name or, as with x_heliports.bgl, in the
    // file name.
    place("pkg-a/statics/e.bgl", test::oneStandAirportBgl("AAAE"));
    place("pkg-a/AFCAD Updates/f.bgl", test::oneStandAirportBgl("AAAF"));
    place("pkg-a/scenery/x_heliports.bgl", test::oneStandAirportBgl("AAAG"));
    place("my-aircraft-pack/scenery/h.bgl", test::oneStandAirportBgl("AAAH"));
    place("fs-base-genericairports/scenery/i.bgl", test::oneStandAirportBgl("AAAI"));
    place("fsltl-traffic-base/j.bgl", test::oneStandAirportBgl("AAAJ"));
    place("gsx-pro/k.bgl", test::oneStandAirportBgl("AAAK"));
    // The skip texts are case-sensitive.
    place("My-Aircraft/l.bgl", test::oneStandAirportBgl("AAAL"));
    EXPECT_TRUE(walk());
    EXPECT_EQ(airportsRead(), (std::set<std::string>{"AAAA", "AAAB", "AAAL"}));
    EXPECT_EQ(scanLines().front(), "Scanning for addon airports in " + community().string());
    // By the time the walk returns, the tasks it started must have lowered the count again.
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

// There are far more files than the four tasks allowed at once, so starts have to wait for earlier
// tasks to finish.
TEST_F(ScanWalk, EveryFileOfManyIsReadOnce)
{
    std::set<std::string> codes;
    for (int i = 0; i < 300; ++i) {
        // The two middle letters count in base 26: i = 0 gives KAAX, 27 gives KBBX and 299 gives
        // KLNX. The codes stay distinct up to 676 files.
        const std::string code = {'K', static_cast<char>('A' + i / 26 % 26), static_cast<char>('A' + i % 26), 'X'};
        codes.insert(code);
        place(fs::path(fmt::format("pkg-{}", i / 10)) / (code + ".bgl"), test::oneStandAirportBgl(code));
    }
    gf_initScanTasks(4);
    EXPECT_TRUE(walk());
    // The set shows that no file was missed, and the count of 300 below that none was read twice.
    EXPECT_EQ(airportsRead(), codes);
    EXPECT_EQ(scanLogCount(" has 1 parkpos"), 300);
    EXPECT_EQ(scanLogCount("Scanning for addon airports in "), 1);
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

TEST_F(ScanWalk, PathsOf250CharactersArePassedOver)
{
    // The length of the folder's path plus one separator, that is, everything before the file
    // name.
    const std::size_t base = (community() / "long").string().size() + 1;
    // The name lengths below are unsigned subtractions, which would wrap round to huge values if
    // the temporary folder's path were too long. The check leaves at least seven letters for the
    // name.
    ASSERT_LT(base + 10, 249u);
    // With a base of 60 the name is 185 letters plus ".bgl", 189 in all, which makes a path of 249
    // characters. The next file is one longer, at 250, and is the first to be passed over.
    place(fs::path("long") / (std::string(249 - base - 4, 'x') + ".bgl"), test::oneStandAirportBgl("LONG"));
    place(fs::path("long") / (std::string(250 - base - 4, 'y') + ".bgl"), test::oneStandAirportBgl("LONH"));
    EXPECT_TRUE(walk());
    EXPECT_EQ(airportsRead(), std::set<std::string>{"LONG"});
}

TEST_F(ScanWalk, ASkipTextInTheRootHidesEverything)
{
    // The skip texts are matched against the whole path, root included, so "tutorials" above the
    // Community folder hides the package. The walk still succeeds, as finding nothing is no
    // failure.
    const fs::path root = dir / "tutorials" / "sim" / "Community";
    fs::create_directories(root / "pkg");
    test::writeFile(root / "pkg" / "a.bgl", test::oneStandAirportBgl("AAAA"));
    EXPECT_TRUE(lf_walkFolderBgls(root, lf_toParkingPositions));
    EXPECT_TRUE(airportsRead().empty());
}

TEST_F(ScanWalk, LinkedPackagesAreFollowedOnceAndLoopsNot)
{
    const fs::path store = dir / "store";
    fs::create_directories(store / "pkg-s" / "scenery");
    test::writeFile(store / "pkg-s" / "scenery" / "s.bgl", test::oneStandAirportBgl("SSSS"));
    place("pkg-a/a.bgl", test::oneStandAirportBgl("AAAA"));
    // The links cover a target outside the root, the same target a second time, the root itself,
    // the root's parent and a package the walk reaches anyway. Directory order is unspecified, so
    // the checks count log lines and don't name the link that was followed.
    fs::create_directory_symlink(store / "pkg-s", community() / "linked");
    fs::create_directory_symlink(store / "pkg-s", community() / "pkg-a" / "linked-again");
    fs::create_directory_symlink(community(), community() / "pkg-a" / "loop");
    fs::create_directory_symlink(dir / "sim", community() / "up");
    fs::create_directory_symlink(community() / "pkg-a", community() / "inner");
    // A linked file is taken by itself, even though its target is also reached through the linked
    // package.
    fs::create_symlink(store / "pkg-s" / "scenery" / "s.bgl", community() / "file-link.bgl");
    EXPECT_TRUE(walk());
    EXPECT_EQ(airportsRead(), (std::set<std::string>{"AAAA", "SSSS"}));
    // Through the first link and the file link.
    EXPECT_EQ(scanLogCount("SSSS has 1 parkpos"), 2);
    EXPECT_EQ(scanLogCount("AAAA has 1 parkpos"), 1);
    EXPECT_TRUE(scanLogHas("not followed: it leads back to"));
    EXPECT_EQ(scanLogCount("is walked without it"), 2);
}

// Links that lead to each other lead nowhere: the log says so, and the walk goes on.
TEST_F(ScanWalk, ALinkLoopIsLoggedAsWhatItIsAndTheWalkGoesOn)
{
    place("pkg-a/a.bgl", test::oneStandAirportBgl("AAAA"));
    place("pkg-z/z.bgl", test::oneStandAirportBgl("ZZZZ"));
    // The target doesn't exist yet, which a symbolic link allows. The second link then closes the
    // loop.
    fs::create_symlink(community() / "pkg-m2", community() / "pkg-m1");
    fs::create_symlink(community() / "pkg-m1", community() / "pkg-m2");
    EXPECT_TRUE(walk());
    EXPECT_EQ(airportsRead(), (std::set<std::string>{"AAAA", "ZZZZ"}));
    // The whole scan log, shown only when one of the checks below fails.
    std::string said;
    for (const std::string& line : scanLines())
        said += line + "\n";
    EXPECT_EQ(scanLogCount("aborted"), 0) << said;
    EXPECT_TRUE(scanLogHas("link " + (community() / "pkg-m1").string() + " not followed: its links lead round in a loop"))
        << said;
}

TEST_F(ScanWalk, AnUnreadableFolderIsLoggedAndPassedOver)
{
    place("locked/a.bgl", test::oneStandAirportBgl("AAAA"));
    place("open/b.bgl", test::oneStandAirportBgl("BBBB"));
    fs::permissions(community() / "locked", fs::perms::none);
    // When the tests run as root the check runs in a forked child, whose scan log is a copy of its
    // own. The expectations on the log must therefore stay inside the lambda, as the parent never
    // sees those lines.
    test::asUnprivilegedUser([&] {
        EXPECT_TRUE(walk());
        EXPECT_EQ(airportsRead(), std::set<std::string>{"BBBB"});
        EXPECT_TRUE(scanLogHas("===> folder " + (community() / "locked").string() + " cannot be read, skipped: "));
    });
    // Without its rights back, the folder could not be emptied by an ordinary user when the
    // working folder is cleared away.
    fs::permissions(community() / "locked", fs::perms::owner_all);
}

TEST_F(ScanWalk, AnUnreadableRootFailsTheWalk)
{
    place("pkg/a.bgl", test::oneStandAirportBgl("AAAA"));
    fs::permissions(community(), fs::perms::none);
    test::asUnprivilegedUser([&] {
        // A locked folder below the root is only skipped, but a root that can't be opened leaves
        // nothing to walk, so the result is false.
        EXPECT_FALSE(walk());
        EXPECT_TRUE(scanLogHas("===>  airports search in folder " + community().string() +
                               " aborted because of iterator problem: "));
    });
    fs::permissions(community(), fs::perms::owner_all);
}

// The order matters: the exit is asked for before the sleep, so the walk can notice it while the
// task still runs, and tasksEnded rises before gf_taskDone gives the place free.
void slowTaskThatAsksForExit(const fs::path&)
{
    ++tasksStarted;
    exitRequested = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++tasksEnded;
    gf_taskDone();
}

TEST_F(ScanWalk, AnExitStopsTheStartsAndWaitsForTheRunningTasks)
{
    for (const char* name : {"a", "b", "c"})
        place(fs::path(name) / "x.bgl", test::oneStandAirportBgl("AAAA"));
    // One task at a time: the next start waits until the first has asked.
    gf_initScanTasks(1);
    EXPECT_FALSE(lf_walkFolderBgls(community(), slowTaskThatAsksForExit));
    // Of the three files only one is started. That it has also ended shows that the walk did not
    // return ahead of it.
    EXPECT_EQ(tasksStarted.load(), 1);
    EXPECT_EQ(tasksEnded.load(), 1);
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

// The place is given back before the throw, since nothing after the throw runs. If it stayed
// taken, the next start would have no place under a limit of one.
void failingTask(const fs::path&)
{
    gf_taskDone();
    ++tasksStarted;
    throw std::runtime_error("broken file");
}

TEST_F(ScanWalk, FailingTasksAreReportedAndTheWalkGoesOn)
{
    for (const char* name : {"a", "b", "c"})
        place(fs::path(name) / "x.bgl", test::oneStandAirportBgl("AAAA"));
    // One task at a time: the oldest is taken during the walk after each start.
    gf_initScanTasks(1);
    // A task's exception is logged and does not make the walk fail.
    EXPECT_TRUE(lf_walkFolderBgls(community(), failingTask));
    EXPECT_EQ(tasksStarted.load(), 3);
    // Two of the three failures are met while the walk goes on, and the last one after it, under
    // the "outer" text. Together they account for each start.
    EXPECT_EQ(scanLogCount("===>  airports search aborted, futs inner, \nbroken file\n2\n" + community().string()), 2);
    EXPECT_EQ(scanLogCount("===>  airports search in " + community().string() +
                           " aborted, futs outer error: broken file"),
              1);
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

// These tests call the task directly, without a walk around it.
class BglTask : public test::ScanFolder {};

TEST_F(BglTask, LowersTheTaskCountOnEveryWayOut)
{
    test::writeFile("whole.bgl", test::oneStandAirportBgl("EGLL"));
    // Cut off after 100 bytes, so the file ends before its content does.
    test::writeFile("damaged.bgl", test::oneStandAirportBgl("EGLL").substr(0, 100));
    test::writeFile("header60.bgl", test::bglFile({.headerSize = 60}));
    test::writeFile("unrecognised.bgl", test::bglAirportFile({test::bglUnrecognisedAirportRecord()}));
    for (bool edition2020 : {true, false}) {
        msfs2020Par.value = edition2020;
        for (const char* file : {"whole.bgl", "damaged.bgl", "header60.bgl", "unrecognised.bgl", "missing.bgl"}) {
            // The test plays the walk's part by counting the task as running. Whether the file is
            // read, refused or, like missing.bgl, not there at all, the task itself must bring the
            // count back to 0.
            scanTasksRunning = 1;
            lf_toParkingPositions(file);
            EXPECT_EQ(scanTasksRunning.load(), 0) << file;
        }
    }
}

TEST_F(BglTask, ReadsTheAirportsOfTheFileUpToAnUnrecognisedOneIn2024)
{
    test::writeFile("x.bgl", test::bglAirportFile({test::bglAirportRecord("EGLL", 0, {test::bglParkingList({{}})}),
                                                   test::bglUnrecognisedAirportRecord(),
                                                   test::bglAirportRecord("KJFK", 0, {test::bglParkingList({{}})})}));
    msfs2020Par.value = false;
    lf_toParkingPositions("x.bgl");
    // For 2024 the reading stops at the unrecognised record, so EGLL before it is reported and
    // KJFK after it is not.
    EXPECT_EQ(scanLogCount("EGLL has 1 parkpos"), 1);
    EXPECT_EQ(scanLogCount("KJFK has 1 parkpos"), 0);
    EXPECT_EQ(scanLogCount("\n==> Not recognised airport x.bgl"), 1);
    msfs2020Par.value = true;
    lf_toParkingPositions("x.bgl");
    // The log still holds the first run's lines: EGLL goes from 1 to 2, while KJFK appears for the
    // first time because the 2020 reading carries on past the record.
    EXPECT_EQ(scanLogCount("EGLL has 1 parkpos"), 2);
    EXPECT_EQ(scanLogCount("KJFK has 1 parkpos"), 1);
}

} // namespace
} // namespace apv
