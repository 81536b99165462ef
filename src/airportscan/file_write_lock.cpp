// One lock per written file path.
#include "airportscan/file_write_lock.h"

#include "foundation/path_text.h"

#include <map>
#include <memory>
#include <string>

namespace apv {

std::unique_lock<std::mutex> gf_lockFileWrites(const std::filesystem::path& file)
{
    // A few hundred airports at most: the locks are kept for the process.
    static std::mutex locksMutex; // guards locks
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::mutex* lock = nullptr;
    {
        std::lock_guard guard(locksMutex);
        std::unique_ptr<std::mutex>& entry = locks[gf_pathText(file.lexically_normal())];
        if (!entry)
            entry = std::make_unique<std::mutex>();
        lock = entry.get();
    }
    return std::unique_lock(*lock);
}

} // namespace apv
