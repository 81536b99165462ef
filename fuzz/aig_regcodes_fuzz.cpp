// Feeds bytes to the reader of AIG-regcodes.xml as the downloaded file: its
// entries with their codes descrambled, and the don't-use titles among them.
#include "fuzz_support.h"

#include "liveries/regcode_files.h"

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
    fuzz::gf_writeInput("input/AIG-regcodes.xml", data, size);
    try {
        lf_readAigDontUseTitles("input/AIG-regcodes.xml");
    } catch (const std::exception&) {
    }
    dontUseTitles.clear();
    return 0;
}
