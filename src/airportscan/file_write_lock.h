#pragma once
// The scan's tasks write files named by an airport's code: two BGL files of
// one airport write the same generated stand file or TBLO entry. A write holds
// its path's lock, so such writes run one after the other and the later one
// remains whole.
#include <filesystem>
#include <mutex>

namespace apv {

// The lock of one file path (paths compared as written, after normalising);
// any thread.
std::unique_lock<std::mutex> gf_lockFileWrites(const std::filesystem::path& file);

} // namespace apv
