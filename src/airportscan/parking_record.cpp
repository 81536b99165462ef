// The parking list subrecord: its entries as named stands.
#include "airportscan/parking_records.h"
#include "airportscan/scan_log.h"
#include "foundation/geodesy.h"
#include "foundation/log.h"
#include "foundation/path_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace apv {

namespace {

// Offsets within the list: the two-byte entry count follows the six-byte record header, and the
// entries start right after it.
constexpr std::size_t entryCountOffset = 6;
constexpr std::size_t firstEntryOffset = 8;
// An entry is 56 bytes plus four for each airline code, so the entries differ in length and can
// only be walked in order.
constexpr std::size_t entryFixedSize = 56;
constexpr std::size_t airlineCodeSize = 4;
constexpr std::size_t radiusOffset = 4;
constexpr std::size_t headingOffset = 8;
constexpr std::size_t longitudeOffset = 28;
constexpr std::size_t latitudeOffset = 32;
constexpr float smallestRadius = 1.0f;  // metres, itself too small
constexpr float largestRadius = 200.0f; // metres, itself too large
// Two pi, a full turn in radians.
constexpr double fullTurn = 6.283185307179586;
constexpr std::string_view suffixLetters = "abcdef";

struct ParkingKind {
    bool stand = false;
    bool cargo = false;
    bool ramp = false;
};

// Sorts the four-bit parking type into stand, cargo and ramp. Types 0, 12 and 13 give no stand;
// types not listed here, such as 1 or 14, are ramp stands without cargo.
ParkingKind lf_parkingKind(std::uint8_t type)
{
    switch (type) {
    case 0:
    case 12:
    case 13:
        return {};
    case 5:
        return {true, true, true};
    case 8:
    case 9:
    case 10:
    case 11:
    case 15:
        return {true, false, false};
    default:
        return {true, false, true};
    }
}

// The name, or with the first free suffix letter; none when all six are taken.
bool lf_uniqueName(std::string& name, std::set<std::string>& usedNames, bool& suffixGiven, bool& suffixed)
{
    // insert both tests and claims a name. With g12 in use the next one becomes g12a, then g12b up
    // to g12f; the eighth g12 finds nothing free and returns false with its name unchanged.
    // suffixGiven is set in that case too, and is never cleared here.
    suffixed = false;
    if (usedNames.insert(name).second)
        return true;
    suffixGiven = true;
    for (const char letter : suffixLetters) {
        std::string candidate = name + letter;
        if (usedNames.insert(candidate).second) {
            name = std::move(candidate);
            suffixed = true;
            return true;
        }
    }
    return false;
}

// Tells whether a name is the base or the base plus one suffix letter. For the base g1, both g1
// and g1a belong, but g12 does not, since 2 is no suffix letter.
bool lf_inGroup(const std::string& name, const std::string& baseName)
{
    if (name == baseName)
        return true;
    return name.size() == baseName.size() + 1 && name.starts_with(baseName) &&
           suffixLetters.find(name.back()) != std::string_view::npos;
}

} // namespace

std::string lf_parkingNameText(std::uint8_t code)
{
    // Codes 0 to 11 index this table, where 0 and 11 give no prefix, so such a stand is named by
    // its number alone.
    static constexpr std::array<std::string_view, 12> prefixes = {"",   "r",  "p",   "np", "ep", "sep",
                                                                  "sp", "swp", "wp", "nwp", "g",  ""};
    if (code < prefixes.size())
        return std::string(prefixes[code]);
    // From 12 on the code is shifted into the character set: 12 + 53 = 65 gives A and 37 gives Z.
    // The caller passes six bits, so the sum is at most 116 and fits a char.
    return std::string(1, static_cast<char>(code + 53));
}

void lf_addParkingPositions(const BglRecord& list, AirportFile& airport, std::set<std::string>& usedNames,
                            bool& suffixGiven, const std::filesystem::path& bglFile)
{
    if (!list.holds(0, firstEntryOffset)) {
        lf_reportDamagedBgl(bglFile, fmt::format("parking list at byte {} of size {} is too short", list.fileOffset(),
                                                 list.size()));
        return;
    }
    const std::uint16_t count = list.u16(entryCountOffset);
    std::size_t at = firstEntryOffset;
    for (std::uint16_t i = 0; i < count; ++i) {
        // Byte 3 holds the number of airline codes: 3 codes make 56 + 12 = 68 bytes. It is read
        // only when the fixed part fits; otherwise the plain 56 goes into the test below, which
        // then fails.
        const std::size_t length =
            list.holds(at, entryFixedSize) ? entryFixedSize + airlineCodeSize * list.u8(at + 3) : entryFixedSize;
        // Without a trustworthy length the next entry cannot be found, so the list ends here.
        // Stands added from earlier entries stay.
        if (!list.holds(at, length)) {
            lf_reportDamagedBgl(bglFile, fmt::format("parking entry {} of {} at byte {} runs past its list's end at "
                                                     "byte {}",
                                                     i + 1, count, list.fileOffset() + at,
                                                     list.fileOffset() + list.size()));
            return;
        }
        const BglRecord entry = list.part(at, length);
        // Moved on before the checks, so that each continue below resumes at the next entry.
        at += length;

        // Written so that a radius that is no number is skipped too.
        const float radius = entry.f32(radiusOffset);
        if (!(radius > smallestRadius && radius < largestRadius)) {
            gf_scanLog(fmt::format("skipped position with radius {:.1F} meters, in {}", radius, gf_pathText(bglFile)));
            continue;
        }
        const std::uint8_t flags = entry.u8(1);
        // The name code is the low six bits of byte 0. The number has twelve bits: byte 2 above
        // the upper half of byte 1, whose lower half is the type. Bytes 3 and 0x1A give (768 + 26)
        // >> 4 = 49 and type 10.
        std::string name = lf_parkingNameText(entry.u8(0) & 0x3F) +
                           std::to_string((entry.u8(2) * 256 + flags) >> 4);
        const ParkingKind kind = lf_parkingKind(flags & 0x0F);
        if (!kind.stand)
            continue;
        const LatLon position{lf_bglLatitude(entry.u32(latitudeOffset)), lf_bglLongitude(entry.u32(longitudeOffset))};
        if (!lf_isValidBglPosition(position)) {
            gf_scanLog(fmt::format("lat/lon: {}, incorrect (skipped) ", gf_latLonText(position)));
            continue;
        }
        const float heading = entry.f32(headingOffset);
        if (!std::isfinite(heading)) {
            gf_scanLog(fmt::format("skipped position {} with heading {}, in {}", name, heading, gf_pathText(bglFile)));
            continue;
        }
        bool suffixed = false;
        // Comes after the other checks because it claims the name: an entry skipped earlier must
        // not use up a name or push a later stand to a suffix.
        if (!lf_uniqueName(name, usedNames, suffixGiven, suffixed)) {
            gf_scanLog(fmt::format("{}Warning more then 6 the same ids {}, in {}", warningPrefix, name,
                                   gf_pathText(bglFile)));
            continue;
        }
        // Headings go from degrees to radians, 90 becoming about 1.571. A heading of 0 is stored
        // as a full turn instead, the same direction but not zero.
        Stand& stand = airport.stands.emplace_back(std::move(name), StandOptions{}, position,
                                                   heading == 0 ? fullTurn : heading * degToRad, radius, kind.cargo,
                                                   kind.ramp, false);
        // Marks the stand for lf_reletterDuplicateStands. The first holder of the name stays
        // unmarked and is found there through its name.
        stand.duplicateName = suffixed;
    }
}

// Clearing the mark keeps the group from being handled twice. The temporary name frees the group's
// real names, so that handing them out again cannot confuse a renamed stand with one still
// waiting.
void DuplicateStandCollector::operator()(Stand& stand) const
{
    if (!lf_inGroup(stand.name, baseName))
        return;
    stand.duplicateName = false;
    stand.name = fmt::format("qelvo{}", counter);
    entries.push_back({stand.name, stand.radius * metresPerNm});
    ++counter;
}

// Handles one group a round until no stand is marked. With g12 of radius 18, g12a of 25 and g12b
// of 20, the 25 becomes g12, the 20 becomes g12a and the 18 becomes g12b.
void lf_reletterDuplicateStands(std::vector<Stand>& stands)
{
    for (;;) {
        const auto first = std::find_if(stands.begin(), stands.end(), [](const Stand& s) { return s.duplicateName; });
        if (first == stands.end())
            return;
        // Cleared here as well, so every round removes at least one mark and the loop ends.
        first->duplicateName = false;
        // A marked name ends in its suffix letter, so dropping one character gives the base. It
        // must be a copy, because the collector renames the stand it came from.
        const std::string baseName = first->name.substr(0, first->name.empty() ? 0 : first->name.size() - 1);
        std::vector<DuplicateStandCollector::Entry> entries;
        int counter = 1;
        // for_each copies the collector; its references let the copies fill the same entries and
        // counter.
        std::for_each(stands.begin(), stands.end(), DuplicateStandCollector{baseName, entries, counter});
        // Stable, so stands of equal radius keep their order in the list and the names come out
        // the same each time.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.radiusMetres > b.radiusMetres; });
        // A group holds the name and its six suffixed forms at the most.
        const std::size_t named = std::min(entries.size(), suffixLetters.size() + 1);
        for (std::size_t i = 0; i < named; ++i) {
            // Entry 0 takes the plain name and entry i the letter i - 1. The limit above keeps
            // that index within the six letters.
            const std::string newName = i == 0 ? baseName : baseName + suffixLetters[i - 1];
            for (Stand& stand : stands)
                if (stand.name == entries[i].temporaryName) {
                    stand.name = newName;
                    break;
                }
        }
    }
}

} // namespace apv
