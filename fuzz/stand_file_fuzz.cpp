// Feeds bytes to the reader of a stand file as the park airport's own file
// in airports/my_simaddon: its parameters, its stands with their options,
// their adjacency, and what the window shows of it.
#include "fuzz_support.h"

#include "parking/park_airports.h"
#include "parking/stand_file_reader.h"
#include "records/stands.h"

#include <cstdint>
#include <exception>

using namespace apv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::gf_loadReferenceData();
    // The reader reads only the park airport's file.
    parkAirport = gf_findAirport("EDDF").value_or(Airport{"EDDF", "FRA", 50.0379, 8.5622, 364});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_writeInput("airports/my_simaddon/EDDF.xml", data, size);
    stands.clear();
    ApfInfo info;
    QualityFactors factors = 0;
    try {
        (void)gf_readApf("airports/my_simaddon/EDDF.xml", info, factors);
    } catch (const std::exception&) {
        // No altitude, or a stand named twice: the user's errors.
    }
    stands.clear();
    return 0;
}
