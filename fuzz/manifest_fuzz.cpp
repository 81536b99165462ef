// Feeds bytes to the reader of a package's manifest.json, as the add-on
// airport scan reads it for the publisher: its lines joined and parsed, its
// manufacturer, creator and title taken.
#include "fuzz_support.h"

#include "airportscan/publisher.h"

#include <cstdint>
#include <exception>

using namespace apv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_workFolder();
    fuzz::gf_writeInput("Community/fuzz-airport/manifest.json", data, size);
    try {
        (void)lf_readManifest("Community/fuzz-airport/manifest.json");
    } catch (const std::exception&) {
        // JSON errors count as no manifest for the scan.
    }
    return 0;
}
