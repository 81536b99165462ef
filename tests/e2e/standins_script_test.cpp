// scripts/standins.sh: the pids it records are those of the processes that
// serve, also when it is sourced in a shell with job control on, so that
// standins_stop ends them all.
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

TEST(StandinsScriptTest, RecordsThePidsOfTheServingProcessesAndStopsThem)
{
    TempDir dir;
    for (const char* jobControl : {"set -m", "set +m"}) {
        fs::remove(dir / "pids");
        // Two long sleeps stand in for stand-ins; the shell ends before they do.
        const std::string script = std::string(jobControl) + "\n. '" APVA_SOURCE_DIR "/scripts/standins.sh'\n"
                                   "root='" + dir.path().string() + "'\n"
                                   ": >\"$root/pids\"\n"
                                   "standins_spawn \"$root\" one sleep 301 || exit 1\n"
                                   "standins_spawn \"$root\" two sleep 302 || exit 1\n";
        writeFile(dir / "start.sh", script);
        ASSERT_EQ(std::system(("bash '" + (dir / "start.sh").string() + "'").c_str()), 0) << jobControl;

        std::istringstream pids(readFile(dir / "pids"));
        int count = 0;
        for (std::string pid, name; pids >> pid >> name; ++count) {
            const std::string cmdline = readFile(fs::path("/proc") / pid / "cmdline");
            EXPECT_EQ(cmdline.find("sleep"), 0u) << jobControl << ": pid " << pid << " of " << name << " is "
                                                 << cmdline;
        }
        EXPECT_EQ(count, 2) << jobControl;

        const std::string stop = ". '" APVA_SOURCE_DIR "/scripts/standins.sh'\nstandins_stop '" +
                                 dir.path().string() + "'\n";
        writeFile(dir / "stop.sh", stop);
        const std::string before = readFile(dir / "pids");
        ASSERT_EQ(std::system(("bash '" + (dir / "stop.sh").string() + "'").c_str()), 0) << jobControl;
        std::istringstream stopped(before);
        for (std::string pid, name; stopped >> pid >> name;) {
            const int id = std::stoi(pid);
            // Ended (a zombie of nobody's is reaped by init at once).
            const bool gone = ::kill(id, 0) != 0 || readFile(fs::path("/proc") / pid / "cmdline").empty();
            EXPECT_TRUE(gone) << jobControl << ": " << name << " still runs";
            if (!gone)
                ::kill(id, SIGKILL);
        }
    }
}

} // namespace
} // namespace apv::test
