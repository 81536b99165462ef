// The IVAO model-set task: type from the model folder, airline from the title.
#include "liveries/ivao_reader.h"

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/scan_limiter.h"
#include "foundation/strings.h"
#include "liveries/aircraft_cfg_lines.h"
#include "liveries/model_type.h"
#include "liveries/regcode_files.h"
#include "liveries/scan_reports.h"
#include "liveries/section_rules.h"
#include "refdata/dbase.h"
#include "refdata/lookups.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <system_error>

namespace apv {

namespace fs = std::filesystem;

namespace {

// Model folders whose titles carry a "W" right after the type.
constexpr std::array<std::string_view, 5> wModelTexts = {"IVAO_B738WLfa", "IVAO_B739WLfa", "IVAO_A320wCFM",
                                                         "IVAO_A320wIAE", "IVAO_A319fIAEw"};
constexpr std::array<std::string_view, 2> ivaoPackages = {"IVAO_MTL", "ivao_x-csl"};
// An atc_id list that holds this text leaves its section without a registration; the livery itself
// is still made.
constexpr std::string_view neverTakenRegistration = "G-BAFM";
// Inclusive: 12 characters pass, 13 do not. Counted in bytes.
constexpr std::size_t maxRegistrationLength = 12;
// Lines reserved before a file is read: its size in bytes and some, but
// never more than this, whatever size a file claims.
constexpr std::size_t maxReservedLines = 8192;

bool lf_isSeparator(char c) { return c == '/' || c == '\\'; }
bool lf_isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The sizes are compared first because std::equal gets no end for b and would read past a shorter
// one.
bool lf_equalsIcase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return gf_lowerAscii(x) == gf_lowerAscii(y); });
}

// The last component of rest, which then ends before its separator; none
// when rest holds no separator.
std::optional<std::string_view> lf_takeLastComponent(std::string_view& rest)
{
    const auto separator = std::find_if(rest.rbegin(), rest.rend(), lf_isSeparator);
    if (separator == rest.rend())
        return std::nullopt;
    // Turns the reverse iterator into an index: in "a/bc" the distance to rend is 2, so at is 1,
    // the component is "bc" and rest becomes "a".
    const auto at = static_cast<std::size_t>(rest.rend() - separator - 1);
    const std::string_view component = rest.substr(at + 1);
    rest = rest.substr(0, at);
    return component;
}

// "<something>/<package>/SimObjects/Airplanes/IVAO_<name>/aircraft.cfg",
// without regard to case and with either separator: the name.
std::optional<std::string> lf_ivaoModelName(std::string_view path, std::string_view package)
{
    // The path is eaten from its end. "D:/IVAO_MTL/SimObjects/Airplanes/IVAO_B738/aircraft.cfg"
    // gives up the file, the model folder and the three fixed folders in turn; "D:" remains and
    // the result is "B738".
    std::string_view rest = path;
    const auto file = lf_takeLastComponent(rest);
    if (!file || file->size() != 12 || !lf_equalsIcase(file->substr(0, 8), "aircraft") ||
        !lf_equalsIcase(file->substr(9), "cfg"))
        return std::nullopt;
    const auto model = lf_takeLastComponent(rest);
    // More than five characters, so that at least one follows "IVAO_"; each of those must be an
    // ASCII letter, a digit or '_'.
    if (!model || model->size() <= 5 || !lf_equalsIcase(model->substr(0, 5), "IVAO_") ||
        !std::all_of(model->begin() + 5, model->end(), lf_isWordChar))
        return std::nullopt;
    for (const std::string_view folder : {std::string_view("Airplanes"), std::string_view("SimObjects"), package}) {
        const auto component = lf_takeLastComponent(rest);
        if (!component || !lf_equalsIcase(*component, folder))
            return std::nullopt;
    }
    // Something must stand before the package folder; a path that starts with "/IVAO_MTL/" leaves
    // nothing here and is refused.
    if (rest.empty())
        return std::nullopt;
    return std::string(model->substr(5));
}

// The three characters after the type (and the "W" of such models) and any
// blanks at the start of the title; empty when the title does not begin so.
std::string lf_titleAirline(const std::string& title, const std::string& modelType, bool wModel)
{
    const std::string_view text = title;
    if (text.size() < modelType.size() || !lf_equalsIcase(text.substr(0, modelType.size()), modelType))
        return {};
    // With type "B738" and a W model, "B738W DLH Lufthansa" moves i from 4 to 5 past the "W", then
    // to 6 past the blank, and yields "DLH".
    std::size_t i = modelType.size();
    if (wModel) {
        if (i == text.size() || gf_lowerAscii(text[i]) != 'w')
            return {};
        ++i;
    }
    while (i < text.size() && gf_isCfgBlank(text[i]))
        ++i;
    // The length is tested first, as the range of three would otherwise run past the end. What
    // follows the three characters is not looked at, so "DLHX" also gives "DLH".
    if (text.size() - i < 3 || !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i),
                                            text.begin() + static_cast<std::ptrdiff_t>(i + 3), lf_isWordChar))
        return {};
    if (text.find_first_of("\r\n", i + 3) != std::string_view::npos)
        return {};
    return std::string(text.substr(i, 3));
}

// A texture name names one folder beside the file, never one elsewhere.
bool lf_isPlainFolderName(const std::string& name)
{
    // Two dots in a row are refused anywhere in the name, so "a..b" fails as well as "..". An
    // empty name passes.
    return std::none_of(name.begin(), name.end(), lf_isSeparator) && name.find("..") == std::string::npos;
}

std::size_t lf_reservedLines(const fs::path& file)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // A 300-byte file reserves 1324 lines, one of 10000 bytes the maximum of 8192. The error is
    // tested first because size holds no usable value then.
    return ec ? 1024 : static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1024, maxReservedLines));
}

// What one section has read so far.
struct IvaoSection {
    SectionNames names;
    std::string title{};
    std::string parkingTypes{};
    std::string registration{};
    std::string texture{};
};

// No cut at ';' here; one registration, or none.
void lf_readIvaoAtcId(IvaoSection& s, const std::string& value)
{
    // All parts must pass: a single bad one ends the method and the registration stays as it was,
    // even when the other parts are fine.
    const std::vector<std::string> parts = gf_splitComma(value);
    for (const std::string& part : parts) {
        if (!lf_isVisibleRegistration(part)) {
            gf_log(fmt::format(" empty regcode in: {}", value));
            return;
        }
        if (part.size() > maxRegistrationLength) {
            gf_log(fmt::format("regcode: {}, has more than 12 chars in title: {}", part, s.title));
            return;
        }
        if (part.find('*') != std::string::npos) {
            gf_logWarning(fmt::format("{} {} wild cards no longer supported, atc_id skipped ", s.title, part));
            return;
        }
        if (part == neverTakenRegistration)
            return;
    }
    // Two or more good registrations leave the field empty, since a livery carries one at most.
    if (parts.size() == 1)
        s.registration = parts.front();
}

// The first rule that applies to a line; false when the section gives no livery.
bool lf_readIvaoLine(IvaoSection& s, const std::string& line)
{
    // Until a title is found each line is tried as one; afterwards a further title line may refuse
    // the section. A line that is not refused goes on to the rules below.
    if (s.title.empty()) {
        if (std::string value; lf_titleValue(line, value)) {
            // An empty value uses up the line but leaves the title open, so a later title line can
            // still supply it.
            if (!value.empty()) {
                s.title = gf_trim(value);
                if (s.title.size() != value.size())
                    gf_log(fmt::format("removed spaces around title \"{}\" --> \"{}\"", value, s.title));
            }
            return true;
        }
    } else if (lf_secondTitleRule(line, s.names) == LineRule::refused) {
        return false;
    }
    // passed hands the line to the next rule, taken ends the line, and refused ends the whole
    // section.
    if (const LineRule rule = lf_parkingTypesRule(line, s.parkingTypes, s.names); rule != LineRule::passed)
        return rule == LineRule::taken;
    std::string value;
    if (const LineRule rule = lf_atcIdRule(line, s.registration, s.names, value); rule != LineRule::passed) {
        if (rule == LineRule::taken)
            lf_readIvaoAtcId(s, value);
        return rule == LineRule::taken;
    }
    // The first texture value that is not empty wins; later ones are not read.
    if (s.texture.empty())
        lf_textureValue(line, s.texture);
    return true;
}

// The section's texture folder is an existing folder beside the file.
bool lf_textureFolderExists(const IvaoSection& s, const fs::path& folder)
{
    if (!lf_isPlainFolderName(s.texture)) {
        lf_reportSection(s.names, fmt::format("texture \"{}\" is no folder name", s.texture));
        return false;
    }
    // Texture "DLH" means the folder "texture.DLH". A section without a texture value is tested
    // for "texture." with nothing after the dot.
    const fs::path textures = folder / gf_utf8Path("texture." + s.texture);
    std::error_code ec;
    const fs::file_status status = fs::status(textures, ec);
    // A missing folder may also come back as an error code, so these two codes go on to the report
    // below. Other errors, such as denied access, end the task with an exception instead of
    // passing for a missing folder.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        throw fs::filesystem_error("status", textures, ec);
    if (fs::is_directory(status))
        return true;
    lf_addIncompleteSectionLine(fmt::format("{} {} does not exist", gf_pathText(textures), s.names.header));
    return false;
}

void lf_flushIvaoSection(SectionState& state)
{
    // The flush at the end of a file also runs when no section is open; without this test an empty
    // section would be processed.
    if (state.section.empty())
        return;
    LiveryData livery = lf_procesIvaoSection(state.priority, state.section, state.modelType, state.file, state.folder);
    if (!livery.airline.empty())
        state.liveries.push_back(std::move(livery));
    // Emptied whether or not a livery came out, or the next section would begin with the lines of
    // this one.
    state.section.clear();
}

} // namespace

std::string lf_ivaoModelType(const fs::path& file)
{
    const std::string pathText = gf_pathText(file);
    std::optional<std::string> name;
    // The first package whose folder pattern fits ends the search; a package that does not fit
    // leaves name empty for the next try.
    for (const std::string_view package : ivaoPackages)
        if ((name = lf_ivaoModelName(pathText, package)))
            break;
    if (!name) {
        lf_addInvalidModelLine("  ", file);
        return {};
    }
    // The folder "IVAO_A320wCFM" gives the name "A320wCFM" and so the type "A320"; a name shorter
    // than four characters is taken whole.
    return gf_validatedModelType(name->substr(0, 4), file);
}

void lf_collectIvaoSectionLine(SectionState& state, const std::string& line)
{
    // npos lifts the limit on where a '[' may stand in a line, and the flush passed along sends
    // closed sections through the IVAO rules.
    lf_splitSectionLine(state, line, std::string::npos, &lf_flushIvaoSection);
}

LiveryData lf_procesIvaoSection(int priority, std::vector<std::string>& section, const std::string& modelType,
                                const fs::path& file, const fs::path& folder)
{
    // Shortens the caller's vector itself. The emptiness test must follow it, because the header
    // is read from the front right after.
    lf_dropTrailingLines(section);
    if (section.empty())
        return {};
    IvaoSection s{.names = {gf_pathText(folder), section.front()}};
    // Looks for the names in the whole folder path and, unlike the model folder match, with regard
    // to case.
    const bool wModel = std::any_of(wModelTexts.begin(), wModelTexts.end(), [&](std::string_view text) {
        return s.names.folderText.find(text) != std::string::npos;
    });
    for (const std::string& line : section)
        if (!lf_readIvaoLine(s, line))
            return {};
    // Comes before the title tests, so a section that lacks both its folder and its title is
    // reported for the folder alone.
    if (!lf_textureFolderExists(s, folder))
        return {};
    if (s.title.empty()) {
        lf_reportSection(s.names, "misses title");
        return {};
    }
    // Skipped without a report: such a title is left out on purpose.
    if (dontUseTitles.count(s.title) != 0)
        return {};
    const std::string airline = lf_titleAirline(s.title, modelType, wModel);
    if (airline.empty()) {
        lf_reportSection(s.names, "misses airlinecode in title");
        return {};
    }
    if (!gf_isIcaoAirline(airline)) {
        lf_addInvalidAirlineLine(airline, file, s.names.header);
        return {};
    }
    // A generic livery stands for any airline, so a registration of one aircraft must not stay
    // with it.
    if (airline == genericAirline)
        s.registration.clear();
    // The title is claimed only after every other test has passed; a section refused earlier
    // leaves its title free for another file. A section gives one airline code, so this is its
    // first code and must make the claim.
    LiveryData livery =
        lf_makeLivery(priority, airline, modelType, lf_isCargoParking(s.parkingTypes), s.title, s.registration, true);
    if (livery.airline.empty())
        lf_reportSection(s.names, "title already exists: " + s.title);
    return livery;
}

std::list<LiveryData> lf_searchIvaoLiveriesInFile(int priority, const fs::path& file)
{
    std::list<LiveryData> result;
    try {
        // The type is settled from the path alone, before the file is opened; without a type the
        // file is not read at all.
        SectionState state{
            .priority = priority, .modelType = lf_ivaoModelType(file), .file = file, .folder = file.parent_path()};
        if (!state.modelType.empty()) {
            const FileEncoding encoding = gf_detectEncoding(file);
            std::vector<std::string> lines;
            if (encoding == encodingNotOpened) {
                gf_logWarning(fmt::format("no character set found for {}", gf_pathText(file)));
            } else {
                lines.reserve(lf_reservedLines(file));
                // A file with bad section numbers gives no livery at all, not even from its
                // well-numbered sections.
                if (gf_readLinesByEncoding(encoding, file, lines) && lf_checkFltsimNumbering(lines, file)) {
                    state.section.reserve(48);
                    for (const std::string& line : lines)
                        lf_collectIvaoSectionLine(state, line);
                    // No header follows the last section, so nothing in the loop closes it;
                    // without this call its livery would be lost.
                    lf_flushIvaoSection(state);
                    result = std::move(state.liveries);
                }
            }
        }
    } catch (...) {
        // Each way out lowers the count once: here before the exception travels on to whoever runs
        // the task, below after a normal end.
        gf_taskDone();
        throw;
    }
    gf_taskDone();
    return result;
}

} // namespace apv
