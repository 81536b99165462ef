#pragma once
// The scan task for the aircraft.cfg files of the IVAO model sets (IVAO_MTL,
// ivao_x-csl): the type is the model folder's name, the airline stands in
// the title after the type, and each livery's textures must lie beside the
// file. It shares the lines, the numbering check, the reports and the
// livery builder of the general aircraft.cfg reader.
#include "liveries/aircraft_cfg_reader.h"
#include "liveries/livery_data.h"

#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace apv {

// Lowers scanTasksRunning as its last step, also when it throws.
std::list<LiveryData> lf_searchIvaoLiveriesInFile(int priority, const std::filesystem::path& file);

// The model folder's name (…/IVAO_MTL/SimObjects/Airplanes/IVAO_<name>/aircraft.cfg,
// or ivao_x-csl; either separator, any letter case) cut to four characters
// and checked against the reference data base; empty (and reported) when
// it cannot be settled.
std::string lf_ivaoModelType(const std::filesystem::path& file);

// One line of the split: a '[' anywhere in a line that is no header closes the open section.
void lf_collectIvaoSectionLine(SectionState& state, const std::string& line);

// The one livery of a section; an empty airline when it gives none.
LiveryData lf_procesIvaoSection(int priority, std::vector<std::string>& section, const std::string& modelType,
                                const std::filesystem::path& file, const std::filesystem::path& folder);

} // namespace apv
