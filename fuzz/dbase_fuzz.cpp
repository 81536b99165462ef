// Feeds bytes to the reader of dbase.xml as the downloaded file; the tables
// are emptied after each input.
#include "fuzz_support.h"

#include "refdata/dbase.h"

#include <cstdint>
#include <exception>

using namespace apv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_workFolder();
    fuzz::gf_writeInput("input/temp2.xml", data, size);
    try {
        gf_readDbaseFile("input/temp2.xml");
    } catch (const std::exception&) {
        // Every fault of the file is one of the program's errors.
    }
    gf_clearDbase();
    return 0;
}
