// Readers of the registration-code files, and two list helpers they share with the scan.
#include "liveries/regcode_files.h"

#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/scrambling.h"
#include "foundation/strings.h"
#include "foundation/text_files.h"
#include "foundation/xml_file.h"
#include "liveries/xml_attributes.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <iterator>
#include <system_error>
#include <vector>

namespace apv {

namespace fs = std::filesystem;

// Turns two kinds of registration-code source, a folder of semicolon-separated text files and one
// XML file, into the same list of entries. Both readers append to the caller's list and leave what
// it already holds. In the text files a fault costs only the line or code it is in: it is logged,
// the shared result flag drops to false and reading goes on. The XML reader fails as a whole,
// before it has added an entry.
std::set<std::string> dontUseTitles;

namespace {

constexpr std::size_t maxRegcodeLength = 12;

// The context is const, but its result member is a reference, so the caller's flag can still be
// cleared through it.
void lf_wrongLength(const RegcodeReading& context, const std::string& code)
{
    gf_logWarning(fmt::format("wrong regcode length \"{}\" in {}", code, gf_pathText(context.file)));
    context.result = false;
}

// Keeps the codes of 1 to 12 characters; each other one is warned about.
void lf_checkRegcodes(std::list<std::string>& regs, const RegcodeReading& context)
{
    // erase() returns the element after the removed one, so the loop steps forward itself only
    // when a code is kept.
    for (auto code = regs.begin(); code != regs.end();) {
        if (code->empty() || code->size() > maxRegcodeLength) {
            lf_wrongLength(context, *code);
            code = regs.erase(code);
        } else {
            ++code;
        }
    }
}

void lf_logEntriesRead(const std::list<RegcodeEntry>& entries)
{
    const int count = static_cast<int>(entries.size());
    gf_log(fmt::format("{} liverie{} read", count, gf_pluralS(count)));
}

// The lines of one file; an empty file has none and is no fault.
void lf_readRegcodeFile(const fs::path& file, std::list<RegcodeEntry>& entries, bool& result)
{
    gf_log(fmt::format("Processing regcodes file \"{}\"", gf_pathText(file)));
    TextFile text{file, {}};
    const std::vector<std::string>* lines = text.readLines(512);
    if (lines == nullptr) {
        std::error_code ec;
        // No lines came back either because the file is empty or because it could not be read. The
        // size tells the two apart, and a failed size query counts as unreadable.
        if (fs::file_size(file, ec) == 0 && !ec)
            return;
        gf_logWarning(fmt::format("cannot read regcodes file \"{}\"", gf_pathText(file)));
        result = false;
        return;
    }
    RegcodeReading context{file, entries, result};
    for (const std::string& line : *lines)
        lf_parseRegcodeLine(context, line);
}

} // namespace

void lf_parseRegcodeLine(RegcodeReading& context, const std::string& line)
{
    if (line.empty())
        return;
    std::vector<std::string> parts = gf_splitSemicolon(line);
    if (parts.size() == 1) {
        if (!parts.front().empty())
            context.entries.push_back({std::move(parts.front()), {}, false});
        return;
    }
    if (parts.size() != 2 && parts.size() != 3) {
        context.result = false;
        gf_logWarning(fmt::format("{}: wrong format \"{}\"", gf_pathText(context.file), line));
        return;
    }
    std::list<std::string> regs = gf_splitCommaSortedList(parts[1]);
    // A second field without codes drops the line without a warning; only a line of a single field
    // makes a don't-use title.
    if (regs.empty())
        return;
    if (regs.size() == 1) {
        // One registration names one aircraft: its title is always special.
        if (parts[1].size() > maxRegcodeLength) {
            lf_wrongLength(context, parts[1]);
            return;
        }
        context.entries.push_back({std::move(parts[0]), std::move(regs), true});
        return;
    }
    // With several registrations the mark must be exactly "#" in a third field; "title;A,B" gives
    // an entry that is not special.
    const bool special = parts.size() == 3 && parts[2] == "#";
    lf_checkRegcodes(regs, context);
    if (regs.empty()) {
        gf_logWarning(fmt::format("{} ; regs empty? ", gf_pathText(context.file)));
        return;
    }
    context.entries.push_back({std::move(parts[0]), std::move(regs), special});
}

bool gf_readRegcodeFolder(const fs::path& folder, std::list<RegcodeEntry>& entries)
{
    bool result = true;
    // An exception, such as the one for a folder that does not exist, gives false, yet entries
    // read before it stay in the list.
    try {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && gf_equalsUpper(".TXT", entry.path().extension().string()))
                lf_readRegcodeFile(entry.path(), entries, result);
        }
        // The count covers the whole list, including entries it held before this call.
        lf_logEntriesRead(entries);
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("Error in reading regcode file {}, what: {}", gf_pathText(folder), e.what()));
        return false;
    }
    return result;
}

bool gf_readAigRegcodesXml(const fs::path& file, std::list<RegcodeEntry>& entries)
{
    gf_log("Reading " + gf_pathText(file));
    pugi::xml_document doc;
    if (!gf_loadXmlFile(doc, file)) {
        gf_logWarning(fmt::format("Failed to load {}", gf_pathText(file)));
        return false;
    }
    for (const pugi::xml_node livery : doc.child("AIG-regcodes").children("livery")) {
        RegcodeEntry entry{gf_getAttribute(livery, "title"), {}, gf_getBoolAttribute(livery, "special")};
        if (entry.title.empty())
            continue;
        for (const std::string& code : gf_splitCommaSortedList(gf_getAttribute(livery, "reg")))
            entry.regs.push_back(gf_descrambleRegcode(code));
        // The codes came sorted in their scrambled form, which need not be their plain order.
        // unique() drops only equal neighbours, so the sort must come first.
        entry.regs.sort();
        entry.regs.unique();
        entries.push_back(std::move(entry));
    }
    // Reached only after a successful load, so a file that would not load is not rotated into the
    // kept copies.
    gf_rotateFile(file);
    lf_logEntriesRead(entries);
    return true;
}

std::list<std::string> gf_splitAtComma(const std::string& text)
{
    std::vector<std::string> pieces = gf_splitComma(text);
    return {std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end())};
}

bool gf_writeLines(const std::list<std::string>& lines, const fs::path& file)
{
    OutputFile out;
    if (!out.open(file))
        return false;
    for (const std::string& line : lines)
        out.writeLine(line);
    return out.close();
}

} // namespace apv
