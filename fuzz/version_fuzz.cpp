// Feeds bytes to the readers of version.json and of the version line, and
// holds them to what they promise: the same version by either call, and a
// digest of 64 lower-case hex digits or none.
#include "refdata/download.h"

#include <cstdint>
#include <sstream>

using namespace apv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const VersionRecord record = gf_parseVersionRecord(text);
    const Version line = gf_parseVersion(text);
    if (line != record.version)
        __builtin_trap();
    if (!record.digest.empty()) {
        if (record.digest.size() != 64)
            __builtin_trap();
        for (const char c : record.digest)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                __builtin_trap();
    }
    std::istringstream in(text);
    const std::vector<std::string> lines = gf_readLinesToList(in);
    (void)lines;
    return 0;
}
