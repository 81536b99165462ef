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
#include <poll.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace apv::test {

inline const char* const xvfbPath = "/usr/bin/Xvfb";

class XvfbTest : public ::testing::Test {
protected:
    explicit XvfbTest(std::string screen) : screen_(std::move(screen)) {}

    void SetUp() override
    {
        if (!std::filesystem::exists(xvfbPath))
            GTEST_SKIP() << "Xvfb is not installed";
        // The server picks a free display itself and names it once it takes
        // connections, so tests running at once never meet on one display.
        int ready[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        const std::string fd = std::to_string(ready[1]);
        const char* argv[] = {xvfbPath, "-displayfd", fd.c_str(), "-screen", "0", screen_.c_str(),
                              "-nolisten", "tcp", nullptr};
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
            fcntl(ready[1], F_SETFD, 0); // the one descriptor the server keeps
            execv(xvfbPath, const_cast<char**>(argv));
            _exit(127);
        }
        close(ready[1]);
        std::string display;
        char c = 0;
        pollfd wait{ready[0], POLLIN, 0};
        while (poll(&wait, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(ready[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + display).c_str(), 1);
    }

    void TearDown() override
    {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }

private:
    std::string screen_;
    pid_t xvfb_ = 0;
};

} // namespace apv::test
