#pragma once
// Saving what was learnt at the park airport into its learned stand file, and
// the look-up sets of live traffic that the static parking uses. Main-loop
// thread, or the exit thread once the main loop has ended.
#include <filesystem>
#include <optional>

namespace apv {

// Writes the learned file of the park airport where its reading looks for it
// (lf_learnedApfPath of the stand file and its publisher), through a
// temporary file, and tells the user on the message line. True when the file
// took its place; then standUpdates and apfParametersChanged start again from
// nothing. On a failure (a file or folder that cannot be written, a publisher
// that is no folder name) both are kept, and so are the stands: nothing
// learnt is given up here. Nothing throws out of it.
bool gf_saveLearnedApf();

// The learned file of the park airport; none when its publisher is no folder name.
std::optional<std::filesystem::path> gf_parkLearnedApfPath();

// Empties liveTrafficCallsigns and liveTrafficIds and takes over what the
// live-traffic client collected since the static parking asked it to.
void lf_resetLiveTrafficLookups();

} // namespace apv
