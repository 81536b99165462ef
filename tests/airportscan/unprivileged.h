#pragma once
// Runs a check as a user whom folder permissions bind: as root (who reads
// every folder) in a child process that has become nobody.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace apv::test {

// ownTree, when given, becomes the user's, so that the check may write in it.
inline void asUnprivilegedUser(const std::function<void()>& check, const std::filesystem::path& ownTree = {})
{
    if (geteuid() != 0) {
        check();
        return;
    }
    constexpr uid_t nobody = 65534;
    if (!ownTree.empty()) {
        ASSERT_EQ(lchown(ownTree.c_str(), nobody, nobody), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ownTree))
            ASSERT_EQ(lchown(entry.path().c_str(), nobody, nobody), 0);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(2);
        check();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed as nobody (its output above)";
}

} // namespace apv::test
