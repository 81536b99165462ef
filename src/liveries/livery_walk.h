#pragma once
// The scan of the configured livery folders: each folder's tree is walked and
// every aircraft.cfg read in a task of its own, no more than hardwareThreads
// at a time; results reach scannedLiveries in the order the files were found.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace apv {

// Kept by one search over all its folders.
struct ScanCounters {
    std::int32_t priority = 0;     // given to the next folder's liveries, 1..10
    std::int64_t total = 0;        // liveries found so far
    std::int64_t previousSize = 0; // size of scannedLiveries after the previous folder
};

// Searches one folder (a text as the settings hold it) and logs its count; a
// missing folder is logged and skipped. File system errors of the existence
// tests are thrown.
void lf_searchLiveryFolder(ScanCounters& counters, const std::string& folder);
// Appends the path texts of the AI-traffic packages directly in the
// Community folder; directory errors are thrown.
void lf_findTrafficPackages(const std::filesystem::path& communityFolder, std::vector<std::string>& found);
// Walks one tree and appends its liveries to scannedLiveries. Returns only
// when every task it started has ended, however the walk ended.
void lf_walkLiveryFolder(int priority, const std::filesystem::path& folder);

} // namespace apv
