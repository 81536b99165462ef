#pragma once
// The scan task for the aircraft.cfg files of the IVAO model sets, whose
// airline stands in the title and whose type is the model folder's name.
#include "liveries/livery_data.h"

#include <filesystem>
#include <list>

namespace apv {

// Lowers scanTasksRunning as its last step, also when it throws.
std::list<LiveryData> lf_searchIvaoLiveriesInFile(int priority, const std::filesystem::path& file);

} // namespace apv
