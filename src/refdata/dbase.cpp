/*
 * Fills the in-memory reference tables from one XML document, descrambling the sections that are
 * stored scrambled. gf_readDbase downloads the document to a temporary file, passes it to
 * gf_readDbaseFile and removes it on success and failure alike. The sections are read in a fixed
 * order: the type lists come first because wingspans and fixes are checked for valid types, and
 * the wingspans are then averaged per category by walking such lists. Most sections add to what
 * their table already holds, so gf_clearDbase has to run before another data base is read.
 */
#include "refdata/dbase.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/paths.h"
#include "foundation/scrambling.h"
#include "foundation/strings.h"
#include "foundation/xml_file.h"
#include "refdata/lookups.h"
#include "refdata/updates.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

namespace apv {

std::set<std::string> validTypes;
std::set<std::string> highPerformanceTypes;
std::set<std::string> heavyTypes;
std::set<std::string> largeTypes;
std::set<std::string> buzjetTypes;
std::set<std::string> rotorcraftTypes;
std::set<std::string> cargoTypes;
// Groups stand in document order; the types within a group are sorted.
std::vector<std::vector<std::string>> similarTypeGroups;
std::set<std::string> icaoAirlines;
std::set<std::string> cargoOperators;
std::vector<std::vector<std::string>> publisherGroups;
// Has to stay an ordered map: lf_averageHalfWingspans walks it in ascending order, which
// AscendingCategories depends on.
std::map<std::string, double> halfWingspans;
double maxHalfWingspan = 0.0;
std::array<double, aircraftCategoryCount> categoryHalfWingspans{};
// Maps the wrong type text to the valid type that replaces it.
std::unordered_map<std::string, std::string> typeFixes;
std::set<std::string> pvtFixTypes;
std::set<std::string> simaddons20Airports;
std::vector<ThirdParty> thirdParties20;
std::vector<ThirdParty> thirdParties24;
std::unordered_map<std::string, DbaseRecord> dbaseRecords;

namespace {

using Descrambler = void (*)(std::string_view, std::string&);

constexpr std::string_view listBlanks = " \t\n\r";

std::string lf_attribute(const pugi::xml_node& node, const char* name) { return node.attribute(name).as_string(); }

// The pieces of a comma list cut and trimmed as gf_splitComma cuts them, but
// as views into the document's text: a list of thousands of codes costs no
// copy per piece.
void lf_appendPieces(std::string_view text, std::vector<std::string_view>& pieces)
{
    // "x1, ,x2," gives "x1", "" and "x2": a blank piece between commas is kept as empty, while a
    // comma at the very end adds nothing because start then equals the size. Empty text gives no
    // piece.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = text.substr(start, end - start);
        const std::size_t first = piece.find_first_not_of(listBlanks);
        piece = first == std::string_view::npos
                    ? std::string_view()
                    : piece.substr(first, piece.find_last_not_of(listBlanks) - first + 1);
        pieces.push_back(piece);
        start = end + 1;
    }
}

// A required list section; descramble is null for the plain ones.
void lf_readSectionList(const pugi::xml_document& doc, const char* section, const char* element,
                        const char* attribute, std::set<std::string>& target, Descrambler descramble)
{
    // Several elements of one section are merged into a single list. The views point into doc,
    // which therefore must outlive them.
    std::vector<std::string_view> pieces;
    for (const pugi::xml_node& node : doc.child(section).children(element))
        lf_appendPieces(node.attribute(attribute).value(), pieces);
    // No piece at all means that the section, its elements or the attribute are missing, or that
    // every attribute is empty.
    if (pieces.empty())
        throw UserErrorException(61, fmt::format("In an xml file section {} {} {} is empty ", section, element, attribute));
    // Each distinct piece once and in byte order, as a set of them would give:
    // the order in which plain or undecodable airline codes are reported.
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    for (const std::string_view piece : pieces) {
        if (descramble == nullptr) {
            // The pieces arrive in ascending order, so in a target that started empty each belongs
            // at the end and the hint spares the search.
            target.emplace_hint(target.end(), piece);
            continue;
        }
        // The order of the scrambled pieces says nothing about the order of the plain ones, so no
        // hint is given here. The set also merges pieces that descramble to the same text.
        std::string plain;
        descramble(piece, plain);
        target.insert(std::move(plain));
    }
}

void lf_readSimilarTypes(const pugi::xml_document& doc)
{
    // One vector serves all elements and keeps its capacity. Unlike the required lists, a section
    // without groups is accepted.
    std::vector<std::string_view> pieces;
    for (const pugi::xml_node& node : doc.child("similar_types").children("similar")) {
        pieces.clear();
        lf_appendPieces(node.attribute("types").value(), pieces);
        std::vector<std::string> group(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i)
            gf_descrambleTextInto(pieces[i], group[i]);
        // Sorted after descrambling, so the order is that of the plain types. Duplicates within a
        // group stay.
        std::sort(group.begin(), group.end());
        similarTypeGroups.push_back(std::move(group));
    }
    similarTypeGroups.shrink_to_fit();
}

void lf_readPublishers(const pugi::xml_document& doc, const std::filesystem::path& file)
{
    try {
        std::vector<std::string> texts;
        for (const pugi::xml_node& node : doc.child("publishers").children("pub"))
            texts.push_back(lf_attribute(node, "names"));
        // Sorting and removing duplicates work on whole attribute texts, so the groups come in
        // byte order of those texts, and two texts that differ in a single blank remain two
        // groups. Within a group the names keep the order of the file.
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        for (const std::string& text : texts) {
            std::vector<std::string> names = gf_splitComma(text);
            names.shrink_to_fit();
            publisherGroups.push_back(std::move(names));
        }
        publisherGroups.shrink_to_fit();
    } catch (const std::exception& e) {
        throw SysErrorException(299, fmt::format("exception {} in reading publishers from \"{}\"", e.what(), file.string()));
    }
}

// gf_aircraftCategory for types asked in ascending order: the type lists are
// sorted as well, so one walk in step through them replaces up to five
// look-ups per type.
class AscendingCategories {
public:
    // The cursors start at the lists as they are now, so the type lists must be filled before an
    // object is created.
    AscendingCategories()
    {
        for (std::size_t i = 0; i < categoryLists.size(); ++i)
            next_[i] = categoryLists[i].types->begin();
    }

    // A cursor never moves back, so each type asked must not be smaller than the one before. With
    // a list of B and D, asking for A leaves the cursor at B, asking for C moves it to D without a
    // match, and asking for D matches. A type in several lists gets the category of the first one
    // in categoryLists; the cursors of the later lists then lag behind and catch up at the next
    // call. A type in no list is Light.
    AircraftCategory of(const std::string& type)
    {
        for (std::size_t i = 0; i < categoryLists.size(); ++i) {
            const auto end = categoryLists[i].types->end();
            while (next_[i] != end && *next_[i] < type)
                ++next_[i];
            if (next_[i] != end && *next_[i] == type)
                return categoryLists[i].category;
        }
        return Light;
    }

private:
    // One cursor per list, at the first entry not yet known to be smaller than the types asked.
    std::array<std::set<std::string>::const_iterator, categoryLists.size()> next_;
};

// A category without a wingspan of its own would divide 0 by 0; it gets the
// average over all types instead.
void lf_averageHalfWingspans()
{
    std::array<double, aircraftCategoryCount> sums{};
    std::array<int, aircraftCategoryCount> counts{};
    double allSum = 0.0;
    AscendingCategories categories;
    for (const auto& [type, value] : halfWingspans) {
        const int category = categories.of(type);
        sums[category] += value;
        counts[category] += 1;
        allSum += value;
    }
    // Every type counts equally, not every category. With two heavy types of 0.010 and 0.020 nm
    // and a light one of 0.006 nm, Heavy gets 0.015, Light 0.006 and each remaining category 0.036
    // / 3 = 0.012.
    const double allAverage = halfWingspans.empty() ? 0.0 : allSum / static_cast<double>(halfWingspans.size());
    for (int c = 0; c < aircraftCategoryCount; ++c) {
        if (counts[c] > 0) {
            categoryHalfWingspans[c] = sums[c] / counts[c];
            continue;
        }
        categoryHalfWingspans[c] = allAverage;
        gf_log(fmt::format("category {} has no wingspan, the average of all types {:.4f} nm is used", c, allAverage));
    }
}

void lf_readWingspans(const pugi::xml_document& doc, const std::filesystem::path& file)
{
    // Without one accepted wingspan the averages are not computed, and the category values stay as
    // they were.
    bool anyValid = false;
    try {
        std::string type;
        for (const pugi::xml_node& node : doc.child("wingspans").children("wingspan")) {
            gf_descrambleTextInto(node.attribute("type").value(), type);
            // An unknown type costs only its own entry, whereas an exception ends the whole
            // reading with error 288.
            if (!gf_isValidType(type)) {
                gf_logWarning(fmt::format("wingspan model {} is no valid model, skipped", type));
                continue;
            }
            // From the full span in meters to half of it in nautical miles: 37.04 m gives 18.52 m,
            // which is 0.01 nm.
            const double value = gf_getDoubleAttribute(node, "meters") * 0.5 * (1.0 / 1852.0);
            // emplace keeps the first value of a type that is listed twice.
            halfWingspans.emplace(type, value);
            maxHalfWingspan = std::max(maxHalfWingspan, value);
            anyValid = true;
        }
    } catch (const std::exception& e) {
        throw SysErrorException(288, fmt::format("exception {} in reading wingspans from \"{}\"", e.what(), file.string()));
    }
    if (anyValid)
        lf_averageHalfWingspans();
}

void lf_readFixes(const pugi::xml_document& doc)
{
    const pugi::xml_node section = doc.child("fixes");
    for (const pugi::xml_node& node : section.children("fx")) {
        // Both texts are taken as they stand in the document, without descrambling.
        const std::string wrong = lf_attribute(node, "wro");
        const std::string correct = lf_attribute(node, "cor");
        if (!gf_isValidType(correct)) {
            gf_logWarning(fmt::format("wrong fix {}->{}, the latter is not a valid model", wrong, correct));
            continue;
        }
        // The first fix for a wrong text wins; emplace leaves it untouched when another follows.
        if (!typeFixes.emplace(wrong, correct).second)
            gf_logWarning(fmt::format("wrong part of fix: \"{}\", already exists, skipped", wrong));
    }
    // The section is optional, and the count is logged only when it exists.
    if (section)
        gf_log(fmt::format("   {} fixes", typeFixes.size()));
}

// Appends the entries in document order and keeps duplicates. A missing section adds nothing and
// is no error.
void lf_readThirdParties(const pugi::xml_document& doc, const char* section, const char* element,
                         std::vector<ThirdParty>& target)
{
    for (const pugi::xml_node& node : doc.child(section).children(element))
        target.push_back(ThirdParty{lf_attribute(node, "pub"), gf_splitComma(lf_attribute(node, "arpts"))});
}

// The attributes of a db element, in this order.
enum RecordField { regField, airlField, typeField, oprField, cargoField };
// Indexed by RecordField, so both must list the fields in the same order. A new name that shares
// its first letter with another would still be found, at the price of an extra strcmp.
constexpr std::array<const char*, 5> recordFieldNames = {"reg", "airl", "type", "opr", "cargo"};
using RecordFields = std::array<const char*, recordFieldNames.size()>;

// One walk over the element's attributes instead of a search per name; of two
// attributes of one name the first counts, as node.attribute() would find it.
// A missing attribute reads as "".
RecordFields lf_recordFields(const pugi::xml_node& node)
{
    // Null means not seen yet, which differs from an attribute that is present but empty: in
    // reg="" reg="x" the first one counts and the field stays empty.
    RecordFields fields{};
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        for (std::size_t i = 0; i < recordFieldNames.size(); ++i) {
            // The five differ in their first letters: a name costs one strcmp at most.
            if (name[0] == recordFieldNames[i][0] && std::strcmp(name, recordFieldNames[i]) == 0) {
                if (fields[i] == nullptr)
                    fields[i] = attribute.value();
                break;
            }
        }
    }
    // Callers look at the first character without a null check, so no null may remain. The other
    // pointers lead into the document and are valid only as long as it is.
    for (const char*& field : fields)
        if (field == nullptr)
            field = "";
    return fields;
}

void lf_readRecords(const pugi::xml_document& doc)
{
    const auto elements = doc.child("dbase").children("db");
    // This table is replaced by each reading, whereas the other ones are added to.
    dbaseRecords.clear();
    // Counting first spares the map its rehashes while it grows.
    dbaseRecords.reserve(static_cast<std::size_t>(std::distance(elements.begin(), elements.end())));
    for (const pugi::xml_node& node : elements) {
        const RecordFields fields = lf_recordFields(node);
        std::string registration;
        gf_descrambleRegcodeInto(fields[regField], registration);
        DbaseRecord record;
        // An empty field is not passed to the descrambler and leaves the member empty.
        if (fields[airlField][0] != '\0')
            gf_descrambleAirlineInto(fields[airlField], record.airline);
        if (fields[typeField][0] != '\0')
            gf_descrambleTextInto(fields[typeField], record.type);
        if (fields[oprField][0] != '\0')
            gf_descrambleAirlineInto(fields[oprField], record.opr);
        // The rule of pugixml's as_bool: the first character decides, so "1", "true" and "Yes"
        // mean cargo. An empty field yields '\0' and means no cargo.
        const char first = fields[cargoField][0];
        record.cargo = first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
        // The first record of a registration wins. The warning takes the key from the map because
        // registration may have been moved from.
        const auto [at, inserted] = dbaseRecords.try_emplace(std::move(registration), std::move(record));
        if (!inserted)
            gf_logWarning(fmt::format("regcode {} already exists", at->first));
    }
}

} // namespace

void gf_clearDbase()
{
    // A new set has to be added here, or its entries would survive into the next data base.
    for (auto* set : {&validTypes, &highPerformanceTypes, &heavyTypes, &largeTypes, &buzjetTypes, &rotorcraftTypes,
                      &cargoTypes, &icaoAirlines, &cargoOperators, &pvtFixTypes, &simaddons20Airports})
        set->clear();
    similarTypeGroups.clear();
    publisherGroups.clear();
    halfWingspans.clear();
    maxHalfWingspan = 0.0;
    // Assigning an empty array sets all categories back to 0.
    categoryHalfWingspans = {};
    typeFixes.clear();
    thirdParties20.clear();
    thirdParties24.clear();
    // Swapped out rather than cleared, so that a new read starts from an empty
    // table as the first one did, not from the old one's buckets.
    decltype(dbaseRecords)().swap(dbaseRecords);
}

void gf_readDbaseFile(const std::filesystem::path& file)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result loaded = gf_loadXmlFile(doc, file);
    if (loaded.status != pugi::status_ok)
        throw UserErrorException(60, fmt::format("\"{}\" not read because of {}", file.string(), loaded.description()));

    // Sizes chosen up front to avoid regrowth; the first two vectors are shrunk again after their
    // sections are read.
    similarTypeGroups.reserve(64);
    publisherGroups.reserve(640);
    thirdParties20.reserve(600);
    thirdParties24.reserve(300);

    // An exception in any of these steps leaves the tables read before it filled.
    lf_readSectionList(doc, "aircrafts", "aircraft", "types", validTypes, &gf_descrambleTextInto);
    lf_readSectionList(doc, "high_performance", "hpf", "types", highPerformanceTypes, &gf_descrambleTextInto);
    lf_readSectionList(doc, "heavy", "hvy", "types", heavyTypes, &gf_descrambleTextInto);
    lf_readSectionList(doc, "large", "lar", "types", largeTypes, &gf_descrambleTextInto);
    lf_readSectionList(doc, "buzjet", "bzj", "types", buzjetTypes, &gf_descrambleTextInto);
    lf_readSectionList(doc, "rotorcraft", "rot", "types", rotorcraftTypes, &gf_descrambleTextInto);
    lf_readSectionList(doc, "cargo_types", "cargo_type", "types", cargoTypes, &gf_descrambleTextInto);
    lf_readSimilarTypes(doc);
    lf_readSectionList(doc, "ICAO_airlines", "ICAO", "codes", icaoAirlines, &gf_descrambleAirlineInto);
    lf_readSectionList(doc, "cargo_operators", "ICAO", "codes", cargoOperators, &gf_descrambleAirlineInto);
    lf_readPublishers(doc, file);
    lf_readWingspans(doc, file);
    lf_readFixes(doc);
    // The null descrambler marks a list that stands in the document as plain text.
    lf_readSectionList(doc, "PVT_fixes", "fx", "types", pvtFixTypes, nullptr);
    gf_log(fmt::format("   {} PVT fixes", pvtFixTypes.size()));
    lf_readSectionList(doc, "simaddons20", "simaddon20", "arpts", simaddons20Airports, nullptr);
    lf_readThirdParties(doc, "thirdparties20", "thirdpartie20", thirdParties20);
    lf_readThirdParties(doc, "thirdparties24", "thirdpartie24", thirdParties24);
    lf_readRecords(doc);
    gf_log(fmt::format("{} dbase records read", dbaseRecords.size()));
}

bool gf_readDbase()
{
    const std::filesystem::path temporary = inputFolder / "temp2.xml";
    // A failed read must not leave the unpacked (plain) data base behind.
    struct RemoveOnFailure {
        // Only a reference, so temporary must be declared before the guard and thus be destroyed
        // after it.
        const std::filesystem::path& file;
        bool armed = true;
        ~RemoveOnFailure()
        {
            // The error_code overload keeps remove from throwing: an exception leaving a
            // destructor would end the program, above all while another one is already unwinding.
            std::error_code ec;
            if (armed)
                std::filesystem::remove(file, ec);
        }
    } guard{temporary};
    // The guard already exists at this point, so a partly written download is removed as well.
    if (!gf_downloadDbase(temporary))
        throw SysErrorException(23, "data base could not be read from on-line?");
    gf_readDbaseFile(temporary);
    // From here on the removal is done openly: unlike the guard, which ignores errors, the calls
    // below throw when they fail.
    guard.armed = false;
    if (std::filesystem::exists(temporary))
        std::filesystem::remove(temporary);
    return true;
}

} // namespace apv
