// Feeds bytes to the reader of the licence file as the file's content.
#include "fuzz_support.h"

#include "livetraffic/licence_file.h"

#include <cstdint>
#include <exception>

using namespace apv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_workFolder();
    fuzz::gf_writeInput("RealTraffic.lic", data, size);
    try {
        const std::string key = lf_readLicenseFile("RealTraffic.lic");
        (void)key;
    } catch (const std::exception&) {
        // A first line that is no licence is the user's error.
    }
    return 0;
}
