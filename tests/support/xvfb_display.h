#pragma once
// A private Xvfb display for the window tests that need a real screen: started
// before each test, DISPLAY pointed at it, stopped after. Skips the test where
// Xvfb is not installed.
//
// The window layer starts once a process, so where the program runs more than
// this one test (run whole, other tests may have started it headless), the
// test runs again in a process of its own and its result is taken from there.
#include "support/kept_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace apv::test {

inline const char* const xvfbPath = "/usr/bin/Xvfb";

// True when the server on :display answers an X connection set-up on its
// local socket, as a client's first request.
inline bool xServerAnswers(int display)
{
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", display);
    bool answered = false;
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // Little-endian, protocol 11.0, no authorisation.
        const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        unsigned char status = 0;
        pollfd reply{s, POLLIN, 0};
        answered = write(s, setup, sizeof setup) == static_cast<ssize_t>(sizeof setup) && poll(&reply, 1, 5000) == 1 &&
                   read(s, &status, 1) == 1 && status == 1;
    }
    close(s);
    return answered;
}

// For a child about to exec: a test before may have blocked the close
// signals (as the program does for its signal thread), and a server that
// inherits that mask never ends on SIGTERM.
inline void lf_unblockSignals()
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

inline std::string lf_fileTail(const std::filesystem::path& file)
{
    std::string text;
    if (FILE* f = std::fopen(file.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    if (text.size() > 600)
        text = "..." + text.substr(text.size() - 600);
    return text.empty() ? "(no output)" : text;
}

class XvfbTest : public ::testing::Test {
    // The window's controls bind the settings to the display's windows.
    KeptSettings keptSettings_;

protected:
    explicit XvfbTest(std::string screen) : screen_(std::move(screen)) {}

    void SetUp() override
    {
        if (!std::filesystem::exists(xvfbPath))
            GTEST_SKIP() << "Xvfb is not installed";
        if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1) {
            runAlone();
            return;
        }
        std::string failures;
        // Numbers of our own, away from :0 and the low ones a desktop or
        // another server takes, and from scripts/screenshot.sh's range.
        int display = 1000 + static_cast<int>(getpid() % 3000);
        for (int attempt = 0; attempt < 5; ++attempt, ++display) {
            while (std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock") ||
                   std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)))
                ++display;
            const std::string failure = start(display);
            if (failure.empty()) {
                setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
                return;
            }
            failures += "\n" + failure;
        }
        FAIL() << "no private X display after 5 tries:" << failures;
    }

    void TearDown() override { stop(); }

private:
    // Starts Xvfb on :display and waits until it says it is ready and takes
    // a connection; what went wrong otherwise, with the server's own output.
    std::string start(int display)
    {
        const std::string name = ":" + std::to_string(display);
        char logName[] = "/tmp/apva-xvfb-XXXXXX";
        const int logFd = mkstemp(logName);
        if (logFd < 0)
            return "cannot make a log file for Xvfb: " + std::string(std::strerror(errno));
        log_ = logName;
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) {
            close(logFd);
            return "cannot make a pipe: " + std::string(std::strerror(errno));
        }
        const std::string fd = std::to_string(ready[1]);
        // Without -noreset the server starts over whenever its last client
        // goes: the readiness probe's, or the window layer's own probe just
        // before it opens the display, and the next connection finds none.
        const char* argv[] = {xvfbPath, name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen_.c_str(),
                              "-nolisten", "tcp", "-noreset", nullptr};
        xvfb_ = fork();
        if (xvfb_ < 0) {
            close(logFd);
            close(ready[0]);
            close(ready[1]);
            return "cannot start Xvfb: " + std::string(std::strerror(errno));
        }
        if (xvfb_ == 0) {
            // The server must neither outlive a test killed by its time-out nor
            // hold the test runner's output pipe open after it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            lf_unblockSignals();
            const int devNull = open("/dev/null", O_RDONLY);
            dup2(devNull, STDIN_FILENO);
            dup2(logFd, STDOUT_FILENO);
            dup2(logFd, STDERR_FILENO);
            fcntl(ready[1], F_SETFD, 0); // the one descriptor the server keeps
            execv(xvfbPath, const_cast<char**>(argv));
            _exit(127);
        }
        close(logFd);
        close(ready[1]);
        // The server writes its number once it listens; a server that loses
        // the display to another one ends without writing it.
        std::string written;
        char c = 0;
        pollfd wait{ready[0], POLLIN, 0};
        while (poll(&wait, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
            written += c;
        close(ready[0]);
        std::string failure;
        if (written != std::to_string(display))
            failure = "Xvfb " + name + " did not start";
        // It listens; the display is ours once it answers there and still runs.
        for (int i = 0; failure.empty() && !xServerAnswers(display); ++i)
            if (i == 50 || waitpid(xvfb_, nullptr, WNOHANG) != 0)
                failure = "Xvfb " + name + " takes no connection";
        if (failure.empty() && waitpid(xvfb_, nullptr, WNOHANG) != 0)
            failure = "Xvfb " + name + " ended after it answered";
        if (!failure.empty()) {
            failure += ": " + lf_fileTail(log_);
            stop();
        }
        return failure;
    }

    void stop()
    {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
            xvfb_ = 0;
        }
        if (!log_.empty()) {
            std::error_code ec;
            std::filesystem::remove(log_, ec);
            log_.clear();
        }
    }

    // This test alone in a fresh run of the program, its output in ours.
    void runAlone()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        ASSERT_GE(child, 0) << "cannot start the test in a process of its own";
        if (child == 0) {
            lf_unblockSignals();
            const char* argv[] = {"/proc/self/exe", filter.c_str(), nullptr};
            execv("/proc/self/exe", const_cast<char**>(argv));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the test failed in a process of its own (its output is above)";
        GTEST_SKIP() << "passed in a process of its own, where the window layer starts fresh";
    }

    std::string screen_;
    pid_t xvfb_ = 0;
    std::filesystem::path log_;
};

} // namespace apv::test
