// The aircraft.cfg scan task: numbering check, section split and the liveries of a section.
#include "liveries/aircraft_cfg_reader.h"

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/scan_limiter.h"
#include "foundation/settings.h"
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
#include <charconv>
#include <system_error>

namespace apv {

// Titles already claimed by a livery, split by hash into parts with a mutex each, so threads wait
// for each other only when their titles fall into the same part. A title stays claimed until
// lf_clearTitlesInUse; without that call a repeated scan would find its own titles taken.
std::array<TitlesInUsePart, titlesInUseParts> titlesInUse;

namespace {

// Walks the sorted section numbers, which must run 0, 1, 2, ...
struct NumberingState {
    int expected = 0;
    bool result = true;
    const std::filesystem::path& file;
};

// True to stop the check; the first number out of line reports the file.
bool lf_checkNextFltsimNumber(NumberingState& state, int number)
{
    // Sorted numbers 0, 1, 3 stop at 3, because 2 was expected. A duplicate stops it too: with 0,
    // 0 the second 0 meets an expected 1 and is the number reported.
    if (number == state.expected) {
        ++state.expected;
        return false;
    }
    state.result = false;
    lf_addInvalidCfgLine(gf_pathText(state.file) + " contains " +
                         (number == 10000 ? std::string("a [fltsim.] section without a number")
                                          : fmt::format("non-consecutive [fltsim.x] numbers at .x={}", number)));
    return true;
}

// What one section has read so far, and where its liveries go.
struct FltsimSection {
    // file and modelType are references, so the caller's objects must outlive the section.
    int priority = 0;
    const std::filesystem::path& file;
    const std::string& modelType;
    SectionNames names;
    std::string title{};
    std::string codes{};
    std::string parkingTypes{};
    std::string atcId{};
    // Stays true until a livery has been made. Only while it is true is the title claimed, which
    // lets the several airlines of one section share a title.
    bool firstCode = true;
    std::list<LiveryData> liveries{};
};

bool lf_titleNeverTaken(const std::string& title)
{
    // The first two names match anywhere in the title, the stub ending only at its end and only
    // while the setting is on. A match makes lf_readSectionLine refuse the whole section.
    return title.find("FenixA320") != std::string::npos || title.find("PMDG 737") != std::string::npos ||
           (suppressStubPar.value && title.ends_with("-STUB"));
}

// One registration, or none: several codes, wild cards and overlong ones leave it empty.
void lf_readAtcId(FltsimSection& s, const std::string& value)
{
    // lf_keyValue keeps a ';' that stands inside quotes, so it is cut off here: D-ABCD;x is read
    // as D-ABCD.
    const std::vector<std::string> parts = gf_splitComma(value.substr(0, value.find(';')));
    if (parts.empty()) {
        gf_log(fmt::format("invalid atc_id={} ==> in: {}", value, s.title));
        return;
    }
    // Every part is checked before a registration is stored, so one bad part leaves atcId unset
    // even when the others are fine.
    for (const std::string& part : parts) {
        if (!lf_isVisibleRegistration(part)) {
            gf_log(fmt::format("empty regcode in {} {}", s.title, value));
            return;
        }
        // A wild card in a part of 13 or more characters is left to the length test below, which
        // logs its own message.
        if (part.size() <= 12 && part.find('*') != std::string::npos) {
            gf_logWarning(fmt::format("{} {} wild cards no longer supported, atc_id skipped ", s.title, part));
            return;
        }
        if (part.size() >= 13) {
            gf_log(fmt::format("regcode: {}, has more than 12 chars or contains UTF16 chars in \"{}\"?", part,
                               s.title));
            return;
        }
    }
    // Two or more valid codes store nothing, and no line is logged for it.
    if (parts.size() == 1)
        s.atcId = parts.front();
}

void lf_addLiveryForAirline(FltsimSection& s, std::string code)
{
    // The replacement comes before the airline test, so the test and the livery both see the
    // replaced code.
    if (pvtFixTypes.count(code) != 0) {
        lf_addFixLine(fmt::format("Airl Fix: {} found in {} changed into {}", code, gf_pathText(s.file), "PVT"));
        code = "PVT";
    }
    // ABCX and ABCC both become ABC. This must precede gf_isIcaoAirline, so that the shortened
    // code is the one tested and stored.
    if (code.size() == 4 && (code[3] == 'X' || code[3] == 'C'))
        code.pop_back();
    if (!gf_isIcaoAirline(code)) {
        lf_addInvalidAirlineLine(code, s.file, s.names.header);
        return;
    }
    if (code == genericAirline)
        s.atcId.clear();
    LiveryData livery =
        lf_makeLivery(s.priority, code, s.modelType, lf_isCargoParking(s.parkingTypes), s.title, s.atcId, s.firstCode);
    // An empty airline is how lf_makeLivery tells that the title was already claimed. Returning
    // before firstCode is cleared matters: otherwise the section's next code would skip the claim
    // and produce a livery under a title owned elsewhere.
    if (livery.airline.empty()) {
        lf_reportSection(s.names, fmt::format("title \"{}\" already exists", s.title));
        return;
    }
    s.liveries.push_back(std::move(livery));
    s.firstCode = false;
}

// The first rule that applies to a line; refused when the section gives no livery.
LineRule lf_readSectionLine(FltsimSection& s, const std::string& line)
{
    // Each key is looked for until it has a value; after that, another line with it goes to the
    // test for duplicates. A title line with an unusable value leaves s.title empty, so a later
    // title line is still accepted.
    if (s.title.empty()) {
        std::string title;
        if (lf_titleValue(line, title)) {
            s.title = gf_trim(title);
            return lf_titleNeverTaken(s.title) ? LineRule::refused : LineRule::taken;
        }
    } else if (lf_secondTitleRule(line, s.names) == LineRule::refused) {
        return LineRule::refused;
    }
    if (s.codes.empty()) {
        if (lf_icaoAirlineValue(line, s.codes)) {
            gf_normalizeCommaList(s.codes);
            return LineRule::taken;
        }
    } else if (line.find("icao_airline") != std::string::npos) {
        lf_reportSection(s.names, "has more than one icao_airline key");
        return LineRule::refused;
    }
    if (const LineRule rule = lf_parkingTypesRule(line, s.parkingTypes, s.names); rule != LineRule::passed)
        return rule;
    std::string value;
    const LineRule rule = lf_atcIdRule(line, s.atcId, s.names, value);
    if (rule == LineRule::taken)
        lf_readAtcId(s, value);
    return rule;
}

std::list<LiveryData> lf_sectionLiveries(int priority, std::vector<std::string>& section,
                                         const std::string& modelType, const std::filesystem::path& file,
                                         const std::filesystem::path& folder)
{
    lf_dropTrailingLines(section);
    // section.front() below needs at least one line.
    if (section.empty())
        return {};
    FltsimSection s{.priority = priority,
                    .file = file,
                    .modelType = modelType,
                    .names = {gf_pathText(folder), section.front()}};
    // One refused line discards the whole section, including what earlier lines supplied. No title
    // has been claimed by then, so there is nothing to undo.
    for (const std::string& line : section)
        if (lf_readSectionLine(s, line) == LineRule::refused)
            return {};
    // A section without an airline counts as PVT, except for the three categories named here;
    // those keep the empty code and are reported below.
    if (s.codes.empty()) {
        const AircraftCategory category = gf_aircraftCategory(modelType);
        if (category != Buzjets && category != Large && category != Heavy)
            s.codes = "PVT";
    }
    if (s.title.empty()) {
        lf_reportSection(s.names, "misses title");
        return {};
    }
    // Skipped without a report, and before any claim, so an excluded title does not block another
    // section.
    if (dontUseTitles.count(s.title) != 0)
        return {};
    if (s.codes.empty()) {
        lf_reportSection(s.names, "empty icao_airline=");
        return {};
    }
    std::list<std::string> codes = gf_splitAtComma(s.codes);
    // unique removes only neighbouring duplicates, hence the sort first: B,A,B becomes A,B. The
    // sorted order also decides which code tries to claim the title first.
    codes.sort();
    codes.unique();
    for (std::string& code : codes)
        lf_addLiveryForAirline(s, std::move(code));
    // s.liveries is a member, not a local variable, so without std::move the return would copy the
    // list.
    return std::move(s.liveries);
}

} // namespace

// Sections may stand in any order in the file, since the numbers are sorted before the check; only
// the set has to run from 0 without gaps or repeats.
bool lf_checkFltsimNumbering(const std::vector<std::string>& lines, const std::filesystem::path& file)
{
    std::vector<int> numbers;
    for (const std::string& line : lines) {
        const std::string digits = lf_fltsimNumber(line);
        if (digits.empty())
            continue;
        int number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // Digits too large for an int end here with an out-of-range error, and the false result
        // makes the scan skip the file.
        if (error != std::errc() || end != digits.data() + digits.size()) {
            gf_logWarning(fmt::format("fltsim num {} incorrect", line));
            return false;
        }
        numbers.push_back(number);
    }
    // A file without sections is reported but still passes, so the scan goes on with it.
    if (numbers.empty()) {
        lf_addNoFltsimSectionLine(gf_pathText(file));
        return true;
    }
    std::sort(numbers.begin(), numbers.end());
    NumberingState state{0, true, file};
    for (int number : numbers)
        if (lf_checkNextFltsimNumber(state, number))
            break;
    return state.result;
}

LiveryData lf_makeLivery(int priority, const std::string& airline, const std::string& type, bool cargo,
                         const std::string& title, const std::string& atcId, bool firstCode)
{
    if (firstCode && !lf_claimTitle(title))
        return {};
    return LiveryData{airline, type, title, atcId, priority, cargo};
}

// Lookup and insertion are one step under the lock, so of two threads bringing the same title
// exactly one gets true.
bool lf_claimTitle(const std::string& title)
{
    TitlesInUsePart& part = titlesInUse[std::hash<std::string>{}(title) % titlesInUseParts];
    std::lock_guard lock(part.mutex);
    return part.titles.insert(title).second;
}

void lf_clearTitlesInUse()
{
    // Only one part is locked at a time, so a title claimed during the loop can survive in a part
    // already cleared.
    for (TitlesInUsePart& part : titlesInUse) {
        std::lock_guard lock(part.mutex);
        part.titles.clear();
    }
}

std::list<LiveryData> lf_procesFltSimSection(int priority, std::vector<std::string>& section,
                                             const std::string& modelType, std::filesystem::path file,
                                             std::filesystem::path folder)
{
    try {
        return lf_sectionLiveries(priority, section, modelType, file, folder);
    } catch (const std::exception& e) {
        // Logs the file and passes the exception on; lf_searchLiveriesinFile then ends the task.
        gf_log(fmt::format("exception in lf_procesFltSimSection: {}, file: {}", e.what(), gf_pathText(file)));
        throw;
    }
}

void lf_flushSection(SectionState& state)
{
    if (state.section.empty())
        return;
    // splice moves the list nodes without copying a livery. The section is cleared only
    // afterwards, since the call still reads it.
    state.liveries.splice(state.liveries.end(), lf_procesFltSimSection(state.priority, state.section,
                                                                       state.modelType, state.file, state.folder));
    state.section.clear();
}

void lf_collectSectionLine(SectionState& state, const std::string& line)
{
    lf_splitSectionLine(state, line, 6, &lf_flushSection);
}

// Each of the three ways out calls gf_taskDone once, also for a missing or unreadable file. The
// handlers need their own call because rethrowing skips the one at the end.
std::list<LiveryData> lf_searchLiveriesinFile(int priority, const std::filesystem::path& file)
{
    std::list<LiveryData> result;
    try {
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            const FileEncoding encoding = gf_detectEncoding(file);
            std::vector<std::string> lines;
            // The order matters: the lines are read only with a known encoding, and numbered only
            // once read. If one of these fails, the result is an empty list.
            if (encoding != encodingNotOpened && gf_readLinesByEncoding(encoding, file, lines) &&
                lf_checkFltsimNumbering(lines, file)) {
                SectionState state{.priority = priority,
                                   .modelType = lf_modelType(file, lines),
                                   .file = file,
                                   .folder = file.parent_path()};
                if (!state.modelType.empty()) {
                    state.section.reserve(48);
                    for (const std::string& line : lines)
                        lf_collectSectionLine(state, line);
                    // Lines still held after the last one become liveries here; without this call
                    // they would be lost.
                    lf_flushSection(state);
                    result = std::move(state.liveries);
                }
            }
        }
    } catch (const std::exception& e) {
        gf_log(fmt::format("exception in lf_searchLiveriesinFile {}: {}", gf_pathText(file), e.what()));
        gf_taskDone();
        throw;
    } catch (...) {
        gf_taskDone();
        throw;
    }
    gf_taskDone();
    return result;
}

} // namespace apv
