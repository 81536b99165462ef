// One running program at a time, through the lock file.
#include "platform/single_instance.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace apv {
namespace {

// The lock file's name is made from the instance name: the slash and the blanks each turn into an
// underscore while dot, minus and underscore stay, so "a/b c.d-e_f" gives "a_b_c.d-e_f.lock" and
// can't point into another folder.
TEST(SingleInstanceTest, LockFileNameIsFileNameSafe)
{
    EXPECT_EQ(gf_instanceLockFileName(instanceMutexName), "Local__Apronvista_.lock");
    EXPECT_EQ(gf_instanceLockFileName("a/b c.d-e_f"), "a_b_c.d-e_f.lock");
}

TEST(SingleInstanceTest, LockFolderIsTheRuntimeFolderWhenItIsUsable)
{
    test::TempDir dir(false);
    struct Case {
        std::string runtime;
        bool usable;
    };
    const Case cases[] = {
        {dir.path().string(), true},
        {(dir / "missing").string(), false},
        {"relative/folder", false},
        {"", false},
    };
    // The variable keeps its last value after the loop. The other tests here don't depend on it,
    // since they pass their folder to the call.
    for (const auto& c : cases) {
        ::setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
        if (c.usable)
            EXPECT_EQ(gf_instanceLockFolder(), dir.path()) << c.runtime;
        else
            EXPECT_EQ(gf_instanceLockFolder(), std::filesystem::temp_directory_path()) << c.runtime;
    }
}

// A second process finds the lock taken while the first lives, and free once it has ended.
TEST(SingleInstanceTest, SecondProcessIsRefusedUntilTheFirstEnds)
{
    test::TempDir dir(false);
    // Two pipes put the processes in step: ready brings the child's result to the parent, release
    // keeps the child alive until the parent has made its own attempt.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports with one byte, as gtest assertions made in it would not reach the parent.
    // It leaves through _exit, so neither destructors nor the remaining tests run a second time in
    // the child.
    if (child == 0) {
        const char result = gf_acquireSingleInstance(instanceMutexName, dir.path()) == InstanceLock::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &result, 1);
        char go = 0;
        (void)!::read(release[0], &go, 1);
        ::_exit(0);
    }
    char childResult = 0;
    // Blocks until the child has tried, so the parent can't get to the lock first.
    ASSERT_EQ(::read(ready[0], &childResult, 1), 1);
    ASSERT_EQ(childResult, 'y');
    EXPECT_EQ(gf_acquireSingleInstance(instanceMutexName, dir.path()), InstanceLock::AlreadyRunning);

    (void)!::write(release[1], "x", 1);
    // The child must have ended before the next attempt, because its end is what frees the lock.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(gf_acquireSingleInstance(instanceMutexName, dir.path()), InstanceLock::Acquired);
    // The holder asking again keeps its lock.
    EXPECT_EQ(gf_acquireSingleInstance(instanceMutexName, dir.path()), InstanceLock::Acquired);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

// A flock belongs to the open file, not to the process, so a second descriptor in this same
// process is enough to stand for another program.
TEST(SingleInstanceTest, LockHeldByAnotherDescriptorIsRefused)
{
    test::TempDir dir(false);
    const auto file = dir / gf_instanceLockFileName(instanceMutexName);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The lock decides, not the file's presence: after the close the next call succeeds though the
    // test never deleted the file.
    EXPECT_EQ(gf_acquireSingleInstance(instanceMutexName, dir.path()), InstanceLock::AlreadyRunning);
    ::close(fd);
    EXPECT_EQ(gf_acquireSingleInstance(instanceMutexName, dir.path()), InstanceLock::Acquired);
}

TEST(SingleInstanceTest, MissingFolderIsReportedNotTaken)
{
    test::TempDir dir(false);
    std::string failure;
    // A folder that can't hold the file must not look like a running program, so it has its own
    // result and a text naming the lock file.
    EXPECT_EQ(gf_acquireSingleInstance(instanceMutexName, dir / "gone", &failure), InstanceLock::Unavailable);
    EXPECT_NE(failure.find("Local__Apronvista_.lock"), std::string::npos) << failure;
}

} // namespace
} // namespace apv
