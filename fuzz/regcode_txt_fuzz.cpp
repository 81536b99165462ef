// Feeds bytes to the reader of the registration-code files as the one .TXT
// file of input/my_regcodes: its entries and the don't-use titles among them.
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
    fuzz::gf_writeInput("input/my_regcodes/fuzz.TXT", data, size);
    try {
        lf_readMyDontUseTitles();
    } catch (const std::exception&) {
    }
    dontUseTitles.clear();
    return 0;
}
