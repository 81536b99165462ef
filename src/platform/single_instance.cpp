/*
 * Turns a mutex text into the path of a lock file and tries a non-blocking flock on it. A lock
 * that succeeds is recorded in heldLocks under its path, and heldMutex covers the whole step from
 * lookup to entry, so two threads cannot both try the same file. The short form of
 * gf_acquireSingleInstance only adds the default folder.
 */
#include "platform/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace apv {

namespace {
std::mutex heldMutex;
// Lock files this process holds, by full path; their descriptors stay open.
std::map<std::string, int> heldLocks;

bool lf_safeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}
} // namespace

std::string gf_instanceLockFileName(std::string_view mutexName)
{
    // "a\b$" becomes "a_b_.lock". Texts that differ only in replaced characters share one file and
    // so exclude each other.
    std::string name;
    name.reserve(mutexName.size() + 5);
    for (char c : mutexName)
        name += lf_safeChar(c) ? c : '_';
    return name + ".lock";
}

std::filesystem::path gf_instanceLockFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        const std::filesystem::path folder(runtime);
        std::error_code ec;
        if (folder.is_absolute() && std::filesystem::is_directory(folder, ec))
            return folder;
    }
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : temp;
}

InstanceLock gf_acquireSingleInstance(std::string_view mutexName, const std::filesystem::path& folder,
                                      std::string* failure)
{
    const std::string file = (folder / gf_instanceLockFileName(mutexName)).string();
    std::lock_guard lock(heldMutex);
    // A flock belongs to the open file, not to the process: a second open here would be refused by
    // our own lock and look like another running program.
    if (heldLocks.count(file) != 0)
        return InstanceLock::Acquired;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (failure != nullptr)
            *failure = file + ": " + std::strerror(errno);
        return InstanceLock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return InstanceLock::AlreadyRunning;
        if (failure != nullptr)
            *failure = file + ": " + std::strerror(error);
        return InstanceLock::Unavailable;
    }
    heldLocks.emplace(file, fd);
    return InstanceLock::Acquired;
}

InstanceLock gf_acquireSingleInstance(std::string_view mutexName)
{
    return gf_acquireSingleInstance(mutexName, gf_instanceLockFolder());
}

} // namespace apv
