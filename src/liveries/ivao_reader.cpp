// The IVAO model-set task: not read yet, so such a file gives no livery.
#include "liveries/ivao_reader.h"

#include "foundation/scan_limiter.h"

namespace apv {

std::list<LiveryData> lf_searchIvaoLiveriesInFile(int /*priority*/, const std::filesystem::path& /*file*/)
{
    gf_taskDone();
    return {};
}

} // namespace apv
