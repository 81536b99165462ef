#include "airportscan/addon_scan.h"

namespace apv {

std::atomic<int> tbloEntryCount{0};

// Reading BGL files comes with the airport scan: until then none is found.
bool gf_scanAddonAirports(std::vector<std::string>& folders)
{
    folders.reserve(10);
    return false;
}

} // namespace apv
