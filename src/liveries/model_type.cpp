// The model type of an aircraft.cfg, and the table of the simulator's own aircraft.
#include "liveries/model_type.h"

#include "foundation/path_text.h"
#include "liveries/aircraft_cfg_lines.h"
#include "liveries/scan_reports.h"
#include "refdata/dbase.h"

#include <fmt/format.h>

namespace apv {

// Settles the aircraft type of one aircraft.cfg from its lines, trying two sources in turn. A
// first pass takes the first type designator it finds; only when there is none does a second pass
// look for a container folder held in the table below. Either find then goes through the same
// check against the reference data, which keeps, corrects or rejects it. Failure shows as an empty
// text.
const std::unordered_map<std::string, std::string> builtinModelTypes = {
    {"Asobo_FlightDesignCT", "FDCT"},
    {"Asobo_Longitude", "C700"},
    {"Asobo_VL3", "VL3"},
    {"Asobo_Savage_Cub", "SAVG"},
    {"Asobo_Savage_ShockUltra", "SAVG"},
    {"Asobo_XCub", "CC19"},
    {"Asobo_Pitts", "PTS2"},
    {"Asobo_SR22", "SR22"},
    {"Asobo_Icon", "A5"},
    {"Asobo_TBM930", "TBM9"},
    {"Asobo_KingAir350", "B350"},
    {"Asobo_E330", "E300"},
    {"Asobo_DV20", "DV20"},
    {"Asobo_DR400", "DR40"},
    {"Asobo_DA62", "DA62"},
    {"Asobo_DA40_TDI", "DA40"},
    {"Asobo_DA40_NG", "DA40"},
    {"Asobo_Cap10C", "CP10"},
    {"Asobo_CJ4", "C25C"},
    {"Asobo_C152", "C152"},
    {"Asobo_C152_Aerobat", "C152"},
    {"Asobo_C172sp_AS1000", "C172"},
    {"Asobo_C172sp_classic", "C172"},
    {"Asobo_Bonanza_G36", "BE36"},
    {"Asobo_Baron_G58", "B58T"},
    {"Asobo_B747_8i", "B748"},
    {"Asobo_B787_10", "B78X"},
    {"Asobo_208B_GRAND_CARAVAN_EX", "C208"},
    {"Asobo_A320_NEO", "A20N"},
    {"FlyByWire_A320_NEO", "A20N"},
};

namespace {

// Packages whose aircraft.cfg files name their type elsewhere: no report for them.
bool lf_exemptFromMissingType(const std::string& pathText)
{
    // The match is by substring anywhere in the path, so each text also covers folder names that
    // go on after its last digit.
    return pathText.find("pmdg-aircraft-7") != std::string::npos ||
           pathText.find("fnx-aircraft-3") != std::string::npos;
}

} // namespace

std::string gf_validatedModelType(const std::string& type, const std::filesystem::path& file)
{
    // Valid types are tried before the corrections, so a type held in both stays as it is.
    if (validTypes.count(type) != 0)
        return type;
    if (const auto fix = typeFixes.find(type); fix != typeFixes.end()) {
        lf_addFixLine(fmt::format("Model fix: {} found in {} changed into {}", type, gf_pathText(file), fix->second));
        return fix->second;
    }
    lf_addInvalidModelLine(type, file);
    return {};
}

std::string lf_baseContainerType(const std::string& line)
{
    std::string raw;
    std::string value;
    if (!lf_keyValue(line, "base_container", raw) || !lf_unquote(raw, value))
        return {};
    // The first three characters are the relative prefix ("..\" or "../"); a
    // shorter value names no folder at all.
    if (value.size() < 3)
        return {};
    // The match is exact: "..\Asobo_CJ4" loses its first three characters and gives "Asobo_CJ4",
    // held as C25C. A deeper path such as "..\x\Asobo_CJ4" leaves "x\Asobo_CJ4" and finds nothing.
    const auto entry = builtinModelTypes.find(value.substr(3));
    if (entry == builtinModelTypes.end())
        return {};
    std::string type = entry->second;
    lf_upperAscii(type);
    return type;
}

std::string lf_modelTypeFromBaseContainer(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    // The first line with a known container decides. If the check then rejects its type, the empty
    // result is returned at once and no missing-line report is added.
    for (const std::string& line : lines)
        if (std::string type = lf_baseContainerType(line); !type.empty())
            return gf_validatedModelType(type, file);
    const std::string pathText = gf_pathText(file);
    if (!lf_exemptFromMissingType(pathText))
        lf_addInvalidCfgLine("Line icao_type_designator= is missing in [General] section of " + pathText);
    return {};
}

std::string lf_modelType(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    // A designator that is present but rejected ends the search: the base container is no second
    // chance for it.
    for (const std::string& line : lines)
        if (std::string type = lf_typeDesignatorValue(line); !type.empty())
            return gf_validatedModelType(type, file);
    return lf_modelTypeFromBaseContainer(file, lines);
}

} // namespace apv
