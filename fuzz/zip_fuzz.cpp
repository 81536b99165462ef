// Feeds bytes to our zip wrapper as a downloaded archive: its entries read
// as text and streamed to a file (both under a small cap), and each entry's
// name made safe.
#include "fuzz_support.h"

#include "refdata/zip_archive.h"

#include <cstdint>

using namespace apv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_workFolder();
    fuzz::gf_writeInput("input/fuzz.zip", data, size);
    const std::optional<ZipArchive> archive = gf_openZip("input/fuzz.zip");
    if (!archive)
        return 0;
    constexpr std::uint64_t cap = 1 << 20;
    for (std::size_t i = 0; i < archive->entries.size() && i < 16; ++i) {
        const std::string stem = gf_safeEntryStem(archive->entries[i].name);
        if (stem.find_first_of("/\\") != std::string::npos || stem == "..")
            __builtin_trap();
        std::string content;
        (void)gf_readZipEntry(*archive, i, content, cap);
        (void)gf_unzipEntryToFile(*archive, i, "input/fuzz-entry", cap);
    }
    return 0;
}
