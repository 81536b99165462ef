#pragma once
// The helipad (id 0x0026) and parking list (id 0x00E7) subrecords of a BGL
// airport record as stands, named as the stand files' parkpos ids: learned
// stand files refer to these names, so the rules never change.
#include "airportscan/airport_record.h"
#include "airportscan/bgl_record.h"
#include "records/stands.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace apv {

inline constexpr std::uint16_t helipadRecordId = 0x0026;
inline constexpr std::uint16_t parkingListRecordId = 0x00E7;

// BGL coordinates in degrees.
double lf_bglLatitude(std::uint32_t value);
double lf_bglLongitude(std::uint32_t value);
// Within the globe's bounds and not at or next to 0,0.
bool lf_isValidBglPosition(const LatLon& p);

// One helipad, named by the record state's counter.
void lf_addHelipad(const BglRecord& helipad, AirportFile& airport, AirportRecordState& state);

// The entries of one parking list; usedNames and suffixGiven are the
// airport record's.
void lf_addParkingPositions(const BglRecord& list, AirportFile& airport, std::set<std::string>& usedNames,
                            bool& suffixGiven, const std::filesystem::path& bglFile);

// The stand name's prefix of a name code.
std::string lf_parkingNameText(std::uint8_t code);

// Gives the names of every group of suffixed names anew by size: the largest
// stand the plain name, the next "a", and so on.
void lf_reletterDuplicateStands(std::vector<Stand>& stands);

// Collects one group of names for lf_reletterDuplicateStands: each stand of
// the group gets a temporary name and joins the list with its radius.
struct DuplicateStandCollector {
    struct Entry {
        std::string temporaryName;
        double radiusMetres;
    };
    const std::string& baseName;
    std::vector<Entry>& entries;
    int& counter;

    void operator()(Stand& stand) const;
};

} // namespace apv
