#pragma once
// A private Xvfb display for the window tests that need a real screen: started
// before each test, DISPLAY pointed at it, stopped after. Skips the test where
// Xvfb is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace apv::test {

inline const char* const xvfbPath = "/usr/bin/Xvfb";

class XvfbTest : public ::testing::Test {
protected:
    // Display numbers from firstDisplay + pid % spread on, so that test processes
    // running at once, and suites given other ranges, do not meet.
    XvfbTest(int firstDisplay, int spread, std::string screen)
        : firstDisplay_(firstDisplay), spread_(spread), screen_(std::move(screen))
    {
    }

    void SetUp() override
    {
        if (!std::filesystem::exists(xvfbPath))
            GTEST_SKIP() << "Xvfb is not installed";
        int display = firstDisplay_ + static_cast<int>(getpid() % spread_);
        while (std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock"))
            ++display;
        const std::string name = ":" + std::to_string(display);
        const char* argv[] = {xvfbPath, name.c_str(), "-screen", "0", screen_.c_str(), "-nolisten", "tcp", nullptr};
        xvfb_ = fork();
        ASSERT_GE(xvfb_, 0) << "cannot start Xvfb";
        if (xvfb_ == 0) {
            // The server must neither outlive a test killed by its time-out nor
            // hold the test runner's output pipe open after it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            execv(xvfbPath, const_cast<char**>(argv));
            _exit(127);
        }
        const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(display);
        for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(std::filesystem::exists(socket)) << "Xvfb did not start";
        setenv("DISPLAY", name.c_str(), 1);
    }

    void TearDown() override
    {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }

private:
    int firstDisplay_;
    int spread_;
    std::string screen_;
    pid_t xvfb_ = 0;
};

} // namespace apv::test
