// Feeds bytes to the reader of the park airports list
// (airports/my_park_airports.txt), its codes looked up in the airports list.
#include "fuzz_support.h"

#include "parking/park_airports.h"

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
    fuzz::gf_writeInput("airports/my_park_airports.txt", data, size);
    try {
        gf_readParkAirports();
    } catch (const std::exception&) {
    }
    return 0;
}
