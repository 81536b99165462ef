/*
 * Creates a randomly named folder under the system's temporary one and deletes it with its
 * contents at the end of the object's life, so files written by relative name vanish with it.
 */
#pragma once
// A fresh folder for one test, made the working folder while the object lives.
#include <filesystem>
#include <random>
#include <string>

namespace apv::test {

class TempDir {
public:
    // The old working folder is saved before any change; with enter false the working folder stays
    // as it was.
    explicit TempDir(bool enter = true) : previous_(std::filesystem::current_path())
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("apva-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        if (enter)
            std::filesystem::current_path(path_);
    }
    ~TempDir()
    {
        // Steps out before deleting, and the error code overloads keep a failure from throwing out
        // of the destructor.
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

} // namespace apv::test
