#pragma once
// Where the simulator keeps its packages: the folder holding "Community" and
// the edition's official package folder, found through the simulator's own
// UserCfg.opt (Store, Steam and boxed installs keep it in different places).
// The edition is the one MSFS_2020 selects.
#include <filesystem>

namespace apv {

// The packages root of the selected edition, or an empty path. Misses are
// logged, never thrown; only access errors of the existence tests propagate.
std::filesystem::path gf_findPackagesRoot();

// The install path setting of the selected edition joined with sub.
std::filesystem::path gf_installSubPath(const std::filesystem::path& sub);

} // namespace apv
