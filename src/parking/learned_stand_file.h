#pragma once
// The learned stand file of an airport: what earlier runs learnt about its
// stands, and its per-airport settings, merged over the stand file or, when it
// is hand-made, in place of its stands. Main-loop thread.
#include "records/stands.h"

#include <pugixml.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apv {

// The one place of the learned file of a stand file (as gf_apfPath gives its
// path), for reading it and for saving it: by the stand file's publisher
// "stock" in learned/stock, "simaddon" in learned/simaddon, any other in
// learned/thirdparty/<publisher>; without a publisher by the kind of folder
// the stand file lies in. A publisher that is no plain folder name has the
// folder gf_folderNameOf makes of it.
std::filesystem::path lf_learnedApfPath(const std::string& standFilePath, const std::string& publisher);

// Merges the learned file at learnedPath into stands (or, hand-made, replaces
// them) and takes over its per-airport settings; handmade tells which.
// Problems are logged; a file that could not be read whole is first kept as
// <name>.0.xml, so that the next save over it loses nothing.
void lf_readLearned(const std::filesystem::path& learnedPath, const ApfInfo& archivedInfo, std::vector<Stand>& stands,
                    bool& handmade);

// The element names this stand: its changes and new options are merged in.
bool lf_mergeLearnedStand(const pugi::xml_node& parkpos, Stand& stand);
// Same day, kind, registration, airline and type, and a half hour in common.
bool lf_sameOption(const StandOption& a, const StandOption& b);

} // namespace apv
