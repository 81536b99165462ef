#pragma once
// Read-only access to a downloaded zip archive: its entries in archive order,
// an entry as text, an entry streamed to a file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace apv {

// No entry of a downloaded archive may unpack to more than this.
inline constexpr std::uint64_t maxZipEntryBytes = 256ull * 1024 * 1024;
inline constexpr std::size_t zipChunkBytes = 524288;

struct ZipEntry {
    std::string name;
    std::uint64_t size = 0; // as the archive's directory states it
    bool isFolder() const { return !name.empty() && name.back() == '/'; }
};

struct ZipCloser {
    void operator()(zip* archive) const;
};

struct ZipArchive {
    std::unique_ptr<zip, ZipCloser> handle;
    std::vector<ZipEntry> entries;
};

// Opened without a password and without a consistency check; none when the
// file is missing or not a zip.
std::optional<ZipArchive> gf_openZip(const std::filesystem::path& file);

// The whole content of one entry; false when it cannot be read or holds more
// than cap bytes.
bool gf_readZipEntry(const ZipArchive& archive, std::size_t index, std::string& content,
                     std::uint64_t cap = maxZipEntryBytes);

// Streams one entry into target (replaced) in chunks of 512 KiB. 0 on success,
// else a non-zero code: libzip's error code, or -1 for a write error or an
// entry larger than cap.
int gf_unzipEntryToFile(const ZipArchive& archive, std::size_t index, const std::filesystem::path& target,
                        std::uint64_t cap = maxZipEntryBytes);

// The last component of an entry's name without its extension; empty when the
// stem could step out of the folder it is written to or names no file
// (a separator of either kind, "..", a drive colon).
std::string gf_safeEntryStem(const std::string& entryName);

} // namespace apv
