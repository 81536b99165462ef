// Feeds bytes to the reader of the saved livery scan
// (output/LiveriesScanned.xml) as a start-up that does not scan loads it.
#include "fuzz_support.h"

#include "liveries/livery_data.h"
#include "liveries/saved_scan.h"

#include <cstdint>
#include <exception>

using namespace apv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::gf_loadReferenceData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_writeInput("output/LiveriesScanned.xml", data, size);
    try {
        gf_readScannedLiveries();
    } catch (const std::exception&) {
        // A file without liveries is the user's error.
    }
    scannedLiveries.clear();
    return 0;
}
