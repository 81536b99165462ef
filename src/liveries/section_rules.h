#pragma once
// What the two aircraft.cfg readers (the general one and the IVAO model-set
// one) do alike with the lines of one [fltsim.N] section: the split into
// sections, the keys both read, and the names of the report lines.
#include "liveries/aircraft_cfg_reader.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace apv {

// A section in its report lines: the folder of the aircraft.cfg and the header line.
struct SectionNames {
    std::string folderText;
    std::string header;
};

// "<folder> <header> <what>" to the incomplete-section list.
void lf_reportSection(const SectionNames& names, std::string_view what);

// One line of the split: a header starts a section; a line with a '[' among
// its first closeWithin characters closes the open one and is dropped; any
// other line belongs to the open section. flush processes and empties it.
void lf_splitSectionLine(SectionState& state, const std::string& line, std::size_t closeWithin,
                         void (*flush)(SectionState&));

// Trailing empty and "//" lines are no part of a section.
void lf_dropTrailingLines(std::vector<std::string>& section);
// atc_parking_types name a cargo stand and no gate.
bool lf_isCargoParking(const std::string& parkingTypes);

// How one key's rule took a line: it read it, the line is none of its keys,
// or the key came twice and the section gives no livery.
enum class LineRule { taken, passed, refused };
// A title key while the section has its title.
LineRule lf_secondTitleRule(const std::string& line, const SectionNames& names);
// The first usable atc_parking_types key (a tidy list, upper-cased).
LineRule lf_parkingTypesRule(const std::string& line, std::string& parkingTypes, const SectionNames& names);
// An atc_id key while the section has no registration: taken with its value,
// which the reader checks; one after the registration is set: refused.
LineRule lf_atcIdRule(const std::string& line, const std::string& registration, const SectionNames& names,
                      std::string& value);

} // namespace apv
