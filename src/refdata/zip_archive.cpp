/*
 * Opens a zip through libzip for reading and unpacks single entries into memory or into a file.
 * gf_openZip lists the directory once, and a position in that list is the index the unpacking
 * functions give back to libzip. Both test the stated size first, then count the bytes that really
 * arrive against cap.
 */
#include "refdata/zip_archive.h"

#include <zip.h>

#include <cstdio>
#include <vector>

namespace apv {

namespace {

struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

// Callers read 0 as success, so a failure for which libzip holds no code becomes -1.
int lf_errorCode(zip_t* archive)
{
    const int code = zip_error_code_zip(zip_get_error(archive));
    return code != 0 ? code : -1;
}

} // namespace

void ZipCloser::operator()(zip* archive) const
{
    if (archive != nullptr)
        zip_discard(archive);
}

std::optional<ZipArchive> gf_openZip(const std::filesystem::path& file)
{
    int error = 0;
    zip_t* raw = zip_open(file.string().c_str(), ZIP_RDONLY, &error);
    if (raw == nullptr)
        return std::nullopt;
    ZipArchive archive;
    // Owned from here on, so the early return in the loop closes the archive too.
    archive.handle.reset(raw);
    const zip_int64_t count = zip_get_num_entries(raw, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // One nameless entry fails the whole open: skipping it would shift the later positions
        // away from libzip's indexes.
        if (zip_stat_index(raw, static_cast<zip_uint64_t>(i), 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0)
            return std::nullopt;
        ZipEntry entry;
        entry.name = st.name;
        // An unknown size counts as 0 and passes the first cap test; the count while unpacking
        // still bounds it.
        entry.size = (st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0;
        archive.entries.push_back(std::move(entry));
    }
    return archive;
}

// After a false, content may hold a part: with a cap of 600000, a first chunk of 524288 is kept
// and a second of 100000 is refused.
bool gf_readZipEntry(const ZipArchive& archive, std::size_t index, std::string& content, std::uint64_t cap)
{
    content.clear();
    if (index >= archive.entries.size() || archive.entries[index].size > cap)
        return false;
    EntryHandle entry(zip_fopen_index(archive.handle.get(), index, 0));
    if (!entry)
        return false;
    std::vector<char> chunk(zipChunkBytes);
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), chunk.data(), chunk.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // The directory's size may lie; the cap holds for what really unpacks.
        if (content.size() + static_cast<std::uint64_t>(n) > cap)
            return false;
        content.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

int gf_unzipEntryToFile(const ZipArchive& archive, std::size_t index, const std::filesystem::path& target,
                        std::uint64_t cap)
{
    if (index >= archive.entries.size() || archive.entries[index].size > cap)
        return -1;
    // Opened before target, so an entry that cannot be opened leaves an existing file untouched.
    EntryHandle entry(zip_fopen_index(archive.handle.get(), index, 0));
    if (!entry)
        return lf_errorCode(archive.handle.get());
    std::FILE* out = std::fopen(target.string().c_str(), "wb");
    if (out == nullptr)
        return -1;
    std::vector<char> chunk(zipChunkBytes);
    std::uint64_t written = 0;
    int result = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), chunk.data(), chunk.size());
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(entry.get()));
            result = code != 0 ? code : -1;
            break;
        }
        if (n == 0)
            break;
        written += static_cast<std::uint64_t>(n);
        // The cap is tested first, so the chunk that exceeds it is not written.
        if (written > cap || std::fwrite(chunk.data(), 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
            result = -1;
            break;
        }
    }
    // fclose writes out what is still buffered, so a full disk may show only here; an earlier
    // error code is kept.
    if (std::fclose(out) != 0 && result == 0)
        result = -1;
    return result;
}

std::string gf_safeEntryStem(const std::string& entryName)
{
    // Both separators: archives made on the other platform use '\'.
    std::size_t start = 0;
    while (start <= entryName.size()) {
        const auto end = entryName.find_first_of("/\\", start);
        const std::string part = entryName.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return {};
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const auto cut = entryName.find_last_of("/\\");
    std::string last = cut == std::string::npos ? entryName : entryName.substr(cut + 1);
    const auto dot = last.rfind('.');
    // "liveries/B738.v2.txt" gives "B738.v2"; a name whose only dot comes first, such as ".cfg",
    // stays whole, and "liveries/" leaves nothing and is refused.
    std::string stem = (dot == std::string::npos || dot == 0) ? last : last.substr(0, dot);
    if (stem.empty() || stem.find("..") != std::string::npos || stem.find(':') != std::string::npos)
        return {};
    return stem;
}

} // namespace apv
