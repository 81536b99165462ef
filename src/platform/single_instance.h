#pragma once
// One running program per user: an exclusive lock on a file named after the
// program's mutex text, in $XDG_RUNTIME_DIR (else the temporary folder). The
// lock lives as long as the process; the system drops it when the process ends,
// however it ends.
#include <filesystem>
#include <string>
#include <string_view>

namespace apv {

// The text the program names its instance by.
inline constexpr std::string_view instanceMutexName = "Local\\$Apronvista$";

enum class InstanceLock {
    Acquired,        // this process is the only one
    AlreadyRunning,  // another process holds the lock
    Unavailable,     // no lock file could be made; the caller decides
};

// The mutex text as a file name: every character other than a letter, a digit,
// '.', '-' or '_' becomes '_', and ".lock" is appended.
std::string gf_instanceLockFileName(std::string_view mutexName);
// $XDG_RUNTIME_DIR when it names an existing absolute folder, else the temporary folder.
std::filesystem::path gf_instanceLockFolder();

// Takes the lock for the life of the process (the descriptor is never closed
// and is not inherited by child processes). Calling it again in the same
// process after a success answers Acquired without a second lock.
InstanceLock gf_acquireSingleInstance(std::string_view mutexName, const std::filesystem::path& folder,
                                      std::string* failure = nullptr);
InstanceLock gf_acquireSingleInstance(std::string_view mutexName);

} // namespace apv
