// scripts/deps.sh against a package manager of our own making: every package
// missing, the package lists locked for a while by another apt.
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

// Runs the real script with a private bin folder first in PATH, where small bash scripts replace
// the system tools and append their calls to one file. Each test sets up apt-get with the failures
// it wants, runs the script, and judges it by exit code, error output and the order of the logged
// calls.
class DepsScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(bin());
        // Nothing is installed, we are root, a pause only leaves a mark.
        tool("dpkg-query", "exit 1\n");
        tool("id", "echo 0\n");
        tool("sleep", "echo \"sleep $*\" >>\"$CALLS\"\n");
    }

    fs::path bin() const { return dir / "bin"; }
    fs::path calls() const { return dir / "calls.txt"; }

    // The script looks these up by name and executes them, so each needs the interpreter line and
    // the execute permission.
    void tool(const std::string& name, const std::string& body)
    {
        writeFile(bin() / name, "#!/bin/bash\n" + body);
        fs::permissions(bin() / name, fs::perms::owner_all);
    }

    // apt-get: `update` fails with the lists' lock for the first lockedUpdates
    // calls, then with failure (when not empty), else succeeds.
    void aptGet(int lockedUpdates, const std::string& failure = {})
    {
        // The call is logged before the updates are counted, so the count includes the present
        // one: with lockedUpdates = 2 the first and second update fail and the third gets through.
        // The spaces around the arguments make update match only as a whole word.
        tool("apt-get", "echo \"apt-get $*\" >>\"$CALLS\"\n"
                        "case \" $* \" in *\" update \"*)\n"
                        "  n=$(grep -c ' update ' \"$CALLS\")\n"
                        "  if [ \"$n\" -le " + std::to_string(lockedUpdates) + " ]; then\n"
                        "    echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 7 (apt-get)' >&2\n"
                        "    exit 100\n"
                        "  fi\n" +
                            (failure.empty() ? std::string() : "  echo '" + failure + "' >&2; exit 100\n") +
                            "  ;;\n"
                            "esac\n");
    }

    // The script's exit code.
    int run()
    {
        // The system folders stay behind the private one, so ordinary tools such as grep are still
        // found.
        const std::string command = "cd '" + dir.path().string() + "' && CALLS='" + calls().string() + "' PATH='" +
                                    bin().string() + ":/usr/bin:/bin' /bin/bash '" APVA_SOURCE_DIR
                                    "/scripts/deps.sh' >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        // A script ended by a signal has no exit code and gives -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string callsMade() const { return readFile(calls()); }

    TempDir dir{false};
};

TEST_F(DepsScriptTest, WaitsWhileAnotherAptHoldsThePackageLists)
{
    aptGet(2);
    EXPECT_EQ(run(), 0) << readFile(dir / "err.txt");
    const std::string made = callsMade();
    const std::string update = "apt-get -o DPkg::Lock::Timeout=600 update -qq\n";
    // Position 0 means the log begins with exactly this sequence: two failed updates, each
    // followed by a pause, then the good one and the install.
    EXPECT_EQ(made.find(update + "sleep 5\n" + update + "sleep 5\n" + update +
                        "apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends cmake "),
              0u)
        << made;
    EXPECT_NE(readFile(dir / "err.txt").find("another apt holds the package lists, waiting for it ..."),
              std::string::npos);
}

TEST_F(DepsScriptTest, AnyOtherFailureEndsAtOnce)
{
    aptGet(0, "E: The repository does not have a Release file.");
    EXPECT_EQ(run(), 1);
    // The whole log is compared, so a pause, a second try or an install after this failure would
    // show.
    EXPECT_EQ(callsMade(), "apt-get -o DPkg::Lock::Timeout=600 update -qq\n");
    EXPECT_NE(readFile(dir / "err.txt").find("does not have a Release file"), std::string::npos);
}

TEST_F(DepsScriptTest, AListsLockThatStaysGivesUpAfterTenMinutes)
{
    // Far more locked updates than the script will try, so the lock does not clear during the run.
    aptGet(1000);
    EXPECT_EQ(run(), 1);
    const std::string made = callsMade();
    std::size_t pauses = 0;
    for (auto at = made.find("sleep 5"); at != std::string::npos; at = made.find("sleep 5", at + 1))
        ++pauses;
    // 120 pauses of 5 seconds make the 600 seconds of the limit. No time really passes, as sleep
    // only logs its call.
    EXPECT_EQ(pauses, 120u);
    EXPECT_EQ(made.find("install"), std::string::npos);
}

} // namespace
} // namespace apv::test
