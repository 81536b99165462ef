#pragma once
// The scan task of one aircraft.cfg: its [fltsim.N] sections become liveries,
// one per airline code. Many run at once; each keeps its data to itself and
// shares only titlesInUse and the report lists, each under its mutex.
#include "liveries/livery_data.h"

#include <array>
#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace apv {

// Titles that became a livery in this scan: the first task to claim one owns
// it. Split by the title's hash, each part under its own mutex: one set under
// one lock made the tasks queue for it.
struct TitlesInUsePart {
    std::mutex mutex;
    std::unordered_set<std::string> titles;
};
inline constexpr std::size_t titlesInUseParts = 64;
extern std::array<TitlesInUsePart, titlesInUseParts> titlesInUse;

// True when this call claimed the title, false when it was taken already.
bool lf_claimTitle(const std::string& title);
void lf_clearTitlesInUse();

// The task body; lowers scanTasksRunning as its last step, also when it throws.
std::list<LiveryData> lf_searchLiveriesinFile(int priority, const std::filesystem::path& file);

// False when the file is to be skipped: a header number that cannot be read,
// or numbers that are not exactly 0, 1, 2, ... in any order (reported).
bool lf_checkFltsimNumbering(const std::vector<std::string>& lines, const std::filesystem::path& file);

// What the section split of one file carries from line to line.
struct SectionState {
    int priority = 0;
    std::string modelType;
    std::filesystem::path file;
    std::filesystem::path folder; // the folder that holds the aircraft.cfg
    bool inSection = false;
    std::vector<std::string> section{}; // its first line is the header
    std::list<LiveryData> liveries{};
};

// One line of the split: a header starts a section, a line with '[' among
// its first six characters closes one, any other line belongs to the open one.
void lf_collectSectionLine(SectionState& state, const std::string& line);
// Processes the open section, if it holds lines, and empties it.
void lf_flushSection(SectionState& state);

// The liveries of one section; its trailing empty and "//" lines are dropped.
std::list<LiveryData> lf_procesFltSimSection(int priority, std::vector<std::string>& section,
                                             const std::string& modelType, std::filesystem::path file,
                                             std::filesystem::path folder);

// The record; empty (no texts, priority 0) when firstCode asks for the title
// to be claimed and another section has it already.
LiveryData lf_makeLivery(int priority, const std::string& airline, const std::string& type, bool cargo,
                         const std::string& title, const std::string& atcId, bool firstCode);

} // namespace apv
