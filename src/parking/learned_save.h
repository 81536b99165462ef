#pragma once
// Saving what was learnt at the park airport into its learned stand file, and
// the look-up sets of live traffic that the static parking uses. Main-loop
// thread, or the exit thread once the main loop has ended.
#include <filesystem>
#include <string>

namespace apv {

// Writes the learned file of the park airport where its reading looks for it
// (lf_learnedApfPath of the stand file and its publisher), through a
// temporary file, and tells the user on the message line. True when the file
// took its place; then standUpdates and apfParametersChanged start again from
// nothing. On a failure (a file or folder that cannot be written) both are
// kept, and what the airport learnt is kept in memory for the run, so that
// the airport can be left: see below. Nothing throws out of it.
bool gf_saveLearnedApf();

// Learning kept by a failed save: every airport's written now (when the park
// airport is left, and so at exit); one airport's written before its stand
// file is read again, so that the reading merges it; and, when that did not
// succeed either, taken back into the stands just read, with its update count,
// for the next save. Each logs what it saved or took back.
void gf_saveUnsavedLearning();
void gf_saveUnsavedLearningOf(const std::string& icao);
void gf_takeBackUnsavedLearning();
bool gf_hasUnsavedLearning();
// Forgets it: a new run (a restart) starts from the files.
void gf_dropUnsavedLearning();

// The learned file of the park airport.
std::filesystem::path gf_parkLearnedApfPath();

// Empties liveTrafficCallsigns and liveTrafficIds and takes over what the
// live-traffic client collected since the static parking asked it to.
void lf_resetLiveTrafficLookups();

} // namespace apv
