#pragma once
// The stands of the park airport from its stand file, finding one of them,
// and an airport stand file held in memory for writing.
#include "foundation/geodesy.h"
#include "foundation/week_slot.h"
#include "records/stand_option.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace apv {

// The last learning of one aircraft at one stand.
struct LearnMemoryEntry {
    hh at;
    std::int32_t optionId = 0;
};

using LearnMemory = std::unordered_map<int, LearnMemoryEntry>; // by hex id

struct Stand {
    // The readers of stand files and BGL files build stands only through this.
    Stand(std::string name, StandOptions options, LatLon position, double heading, double radiusMetres, bool cargo,
          bool ramp, bool heli);

    StandOptions options; // ascending id
    LearnMemory realMemory;
    LearnMemory softMemory;
    std::string name; // unique within a file
    std::vector<std::int32_t> adjacent; // ids of the stands whose circle overlaps this one's
    LatLon position;
    double heading = 0; // radians
    double radius = 0;  // nautical miles
    std::int32_t id = 0; // 1..n in the order of stands; 0 until numbered
    // Hex id of the live aircraft that occupies it (0: none). It and occupied
    // change together, through gf_occupyStand and gf_freeStandOf only, so
    // that only the aircraft standing there frees the stand.
    std::uint32_t occupant = 0;
    bool manual = false;        // added by hand in a learned file
    bool radiusChanged = false; // differs from the archived file
    bool cargoChanged = false;
    bool duplicateName = false; // the airport scan gave it a suffix letter
    bool planned = false;       // a static aircraft is planned on it
    bool occupied = false;      // a live aircraft stands on it
    bool reserved = false;      // kept free for the user aircraft
    bool blocked = false;       // next to a planned stand
    bool cargo = false;
    bool ramp = false;
    bool heli = false;

    // Planned for a static; the stands next to it (in stands) are blocked.
    void planAndBlockAdjacent();
    // Planned no more (a candidate trimmed from the plan): the stands next to
    // it stay blocked only while another planned stand is next to them.
    void unplanAndUnblockAdjacent();
};

// An airport stand file to be written: the airport scan's generated files
// and the park airport's learned file.
struct AirportFile {
    std::string icao;
    std::string airportName;
    std::string bglPath;
    std::string publisher;
    std::string manufacturer;
    std::string creator;
    std::string title; // held, never written
    std::int32_t rtTrafficWeek = 0;
    std::int32_t qfReal = 0;
    std::int32_t qfSoft = 0;
    std::int32_t altitude = 0; // feet
    std::vector<Stand> stands;
    // A hand-made learned file: a whole stand list with its altitude and quality
    // factors. The scan's tasks never set it.
    bool handmade = false;

    // Writes every stand in vector order, as a learned file or as an archived
    // one; true when the file took its place (through a temporary file).
    bool write(const std::filesystem::path& path, bool learnedMode) const;
    // The same file as text, with the settings as they are now; empty when the
    // document could not be built.
    std::string text(bool learnedMode) const;
};

// What gf_readApf hands back of a stand file's parameters.
struct ApfInfo {
    std::string airportName;
    std::string publisher;
    std::int32_t altitude = 0; // feet
};

// The real quality factor in the low 32 bits, the soft one in the high 32
// bits, each 0..100 or -1 for none.
using QualityFactors = std::uint64_t;
QualityFactors gf_qualityFactors(std::int32_t real, std::int32_t soft);
std::int32_t gf_realQualityFactor(QualityFactors factors);
std::int32_t gf_softQualityFactor(QualityFactors factors);

// The park airport's stands. Main-loop thread; the simulator link and the
// traffic reader search them under userStandMutex, so whoever replaces or
// empties them while those threads run holds it too.
extern std::vector<Stand> stands;
extern ApfInfo parkApfInfo;
extern QualityFactors parkQualityFactors;
// The learned file is hand-made and its stand list replaced the archived one.
extern bool handmadeApf;
// The stand file the park airport's stands came from (as gf_apfPath gave
// it): its learned file is read and saved by lf_learnedApfPath of it.
extern std::string parkApfPath;

// The first stand of stands with this id, or null.
Stand* gf_standWithId(std::uint32_t id);
// The first stand of stands with exactly this name, or null.
Stand* gf_findStandByName(const std::string& name);
// The stand text of an aircraft (its Stand::id) in log lines.
std::string gf_standText(std::uint32_t standId);

} // namespace apv
