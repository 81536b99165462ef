// Feeds bytes to the scan task of one aircraft.cfg of an AI model in the
// Community folder: the numbering check, the section split and the
// liveries made of each [fltsim.N] section.
#include "livery_fuzz_common.h"

using namespace apv;

namespace {
const std::filesystem::path cfg = "Community/fuzz-traffic/SimObjects/Airplanes/AIG_B738/aircraft.cfg";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::gf_loadReferenceData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::lf_scanOneCfg(cfg, data, size, lf_searchLiveriesinFile);
    return 0;
}
