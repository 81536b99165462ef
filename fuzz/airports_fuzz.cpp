// Feeds bytes to the readers of the airports list and of its names file,
// the list then searched as the start-up does.
#include "fuzz_support.h"

#include "refdata/airports.h"

#include <cstdint>
#include <exception>

using namespace apv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_workFolder();
    fuzz::gf_writeInput("input/airports_msfs.xml", data, size);
    fuzz::gf_writeInput("input/airports_msfs_names.xml", data, size);
    airportsRead = false;
    try {
        if (gf_readAirports()) {
            (void)gf_findAirport(airports.front().code);
            (void)gf_findAirport("EDDF");
        }
        gf_readAirportNames();
    } catch (const std::exception&) {
        // A list that cannot be read is the user's error.
    }
    airportNames.clear();
    return 0;
}
