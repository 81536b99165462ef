// Feeds bytes to the reader of a redirect file (airports/my_thirdparty/
// <ICAO>.txt) and to the check of the server path it names.
#include "fuzz_support.h"

#include "parking/stand_file_location.h"

#include <cstdint>

using namespace apv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_workFolder();
    fuzz::gf_writeInput("airports/my_thirdparty/EDDF.txt", data, size);
    std::string line;
    if (lf_readRedirect("airports/my_thirdparty/EDDF.txt", line)) {
        (void)lf_isArchivedApfPath(line, "EDDF");
        (void)lf_isArchivedApfPath(line, "");
    }
    return 0;
}
