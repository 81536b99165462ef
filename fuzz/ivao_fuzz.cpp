// Feeds bytes to the scan task of one aircraft.cfg of the IVAO model sets:
// the type from the model folder, the airline from each title, the
// textures looked for beside the file.
#include "livery_fuzz_common.h"

#include "liveries/ivao_reader.h"

using namespace apv;

namespace {
const std::filesystem::path cfg = "Community/IVAO_MTL/SimObjects/Airplanes/IVAO_B738/aircraft.cfg";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::gf_loadReferenceData();
    std::filesystem::create_directories(cfg.parent_path() / "texture.KLM");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::lf_scanOneCfg(cfg, data, size, lf_searchIvaoLiveriesInFile);
    return 0;
}
