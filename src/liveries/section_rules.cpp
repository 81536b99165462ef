// The section rules both aircraft.cfg readers share.
#include "liveries/section_rules.h"

#include "foundation/strings.h"
#include "liveries/aircraft_cfg_lines.h"
#include "liveries/scan_reports.h"

#include <fmt/format.h>

namespace apv {

void lf_reportSection(const SectionNames& names, std::string_view what)
{
    lf_addIncompleteSectionLine(fmt::format("{} {} {}", names.folderText, names.header, what));
}

// flush must cope with an empty section, since the first header calls it too, and must empty
// state.section before the new header goes in. Nothing here flushes a file's last section; the
// caller has to do that after the last line.
void lf_splitSectionLine(SectionState& state, const std::string& line, std::size_t closeWithin,
                         void (*flush)(SectionState&))
{
    if (!lf_fltsimNumber(line).empty()) {
        state.inSection = true;
        flush(state);
        state.section.push_back(line);
        return;
    }
    // The header test comes first because a header holds a '[' as well. With closeWithin 3 a '['
    // at index 2 closes the section, while "title=x[1]", with its bracket at 7, stays in it.
    if (!line.empty() && line.find('[') < closeWithin) {
        if (state.inSection) {
            flush(state);
            state.inSection = false;
        }
        return;
    }
    if (state.inSection)
        state.section.push_back(line);
}

void lf_dropTrailingLines(std::vector<std::string>& section)
{
    while (!section.empty() && (section.back().empty() || section.back().starts_with("//")))
        section.pop_back();
}

bool lf_isCargoParking(const std::string& parkingTypes)
{
    // The search is case-sensitive and relies on the upper-casing in lf_parkingTypesRule;
    // "CARGO,GATE" is no cargo parking.
    return parkingTypes.find("CARGO") != std::string::npos && parkingTypes.find("GATE") == std::string::npos;
}

LineRule lf_secondTitleRule(const std::string& line, const SectionNames& names)
{
    if (std::string ignored; !lf_titleValue(line, ignored))
        return LineRule::passed;
    lf_reportSection(names, "has more than one title key");
    return LineRule::refused;
}

LineRule lf_parkingTypesRule(const std::string& line, std::string& parkingTypes, const SectionNames& names)
{
    // parkingTypes itself tells whether the key was read: while it is empty the next key is still
    // tried, once filled a second one refuses the section.
    if (parkingTypes.empty()) {
        if (!lf_atcParkingTypesValue(line, parkingTypes))
            return LineRule::passed;
        gf_normalizeCommaList(parkingTypes);
        lf_upperAscii(parkingTypes);
        return LineRule::taken;
    }
    if (!lf_hasAtcParkingTypes(line))
        return LineRule::passed;
    lf_reportSection(names, "has more than one atc_parking_types key");
    return LineRule::refused;
}

LineRule lf_atcIdRule(const std::string& line, const std::string& registration, const SectionNames& names,
                      std::string& value)
{
    // value is kept apart from registration, so while the reader leaves registration empty a later
    // atc_id key is taken, not refused.
    if (registration.empty())
        return lf_atcIdValue(line, value) ? LineRule::taken : LineRule::passed;
    if (!lf_hasAtcId(line))
        return LineRule::passed;
    lf_addIncompleteSectionLine(fmt::format("{}, {}, has more than one atc_id key", names.folderText, names.header));
    return LineRule::refused;
}

} // namespace apv
