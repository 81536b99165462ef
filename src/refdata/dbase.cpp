#include "refdata/dbase.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/paths.h"
#include "foundation/scrambling.h"
#include "foundation/strings.h"
#include "refdata/lookups.h"
#include "refdata/updates.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>

namespace apv {

std::set<std::string> validTypes;
std::set<std::string> highPerformanceTypes;
std::set<std::string> heavyTypes;
std::set<std::string> largeTypes;
std::set<std::string> buzjetTypes;
std::set<std::string> rotorcraftTypes;
std::set<std::string> cargoTypes;
std::vector<std::vector<std::string>> similarTypeGroups;
std::set<std::string> icaoAirlines;
std::set<std::string> cargoOperators;
std::vector<std::vector<std::string>> publisherGroups;
std::map<std::string, double> halfWingspans;
double maxHalfWingspan = 0.0;
std::array<double, aircraftCategoryCount> categoryHalfWingspans{};
std::unordered_map<std::string, std::string> typeFixes;
std::set<std::string> pvtFixTypes;
std::set<std::string> simaddons20Airports;
std::vector<ThirdParty> thirdParties20;
std::vector<ThirdParty> thirdParties24;
std::unordered_map<std::string, DbaseRecord> dbaseRecords;

namespace {

using Descrambler = std::string (*)(const std::string&);

std::string lf_attribute(const pugi::xml_node& node, const char* name) { return node.attribute(name).as_string(); }

// A required list section; descramble is null for the plain ones.
void lf_readSectionList(const pugi::xml_document& doc, const char* section, const char* element,
                        const char* attribute, std::set<std::string>& target, Descrambler descramble)
{
    std::set<std::string> pieces;
    for (const pugi::xml_node& node : doc.child(section).children(element))
        for (std::string& piece : gf_splitComma(lf_attribute(node, attribute)))
            pieces.insert(std::move(piece));
    if (pieces.empty())
        throw UserErrorException(61, fmt::format("In an xml file section {} {} {} is empty ", section, element, attribute));
    if (descramble == nullptr) {
        target.merge(pieces);
        return;
    }
    for (const std::string& piece : pieces)
        target.insert(descramble(piece));
}

void lf_readSimilarTypes(const pugi::xml_document& doc)
{
    for (const pugi::xml_node& node : doc.child("similar_types").children("similar")) {
        std::vector<std::string> group = gf_splitComma(lf_attribute(node, "types"));
        for (std::string& type : group)
            type = gf_descrambleText(type);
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

// A category without a wingspan of its own would divide 0 by 0; it gets the
// average over all types instead.
void lf_averageHalfWingspans()
{
    std::array<double, aircraftCategoryCount> sums{};
    std::array<int, aircraftCategoryCount> counts{};
    double allSum = 0.0;
    for (const auto& [type, value] : halfWingspans) {
        const int category = gf_aircraftCategory(type);
        sums[category] += value;
        counts[category] += 1;
        allSum += value;
    }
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
    bool anyValid = false;
    try {
        for (const pugi::xml_node& node : doc.child("wingspans").children("wingspan")) {
            std::string type = lf_attribute(node, "type");
            if (!type.empty())
                type = gf_descrambleText(type);
            if (!gf_isValidType(type)) {
                gf_logWarning(fmt::format("wingspan model {} is no valid model, skipped", type));
                continue;
            }
            const double value = gf_getDoubleAttribute(node, "meters") * 0.5 * (1.0 / 1852.0);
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
        const std::string wrong = lf_attribute(node, "wro");
        const std::string correct = lf_attribute(node, "cor");
        if (!gf_isValidType(correct)) {
            gf_logWarning(fmt::format("wrong fix {}->{}, the latter is not a valid model", wrong, correct));
            continue;
        }
        if (!typeFixes.emplace(wrong, correct).second)
            gf_logWarning(fmt::format("wrong part of fix: \"{}\", already exists, skipped", wrong));
    }
    if (section)
        gf_log(fmt::format("   {} fixes", typeFixes.size()));
}

void lf_readThirdParties(const pugi::xml_document& doc, const char* section, const char* element,
                         std::vector<ThirdParty>& target)
{
    for (const pugi::xml_node& node : doc.child(section).children(element))
        target.push_back(ThirdParty{lf_attribute(node, "pub"), gf_splitComma(lf_attribute(node, "arpts"))});
}

std::string lf_descrambledOrEmpty(const pugi::xml_node& node, const char* name, Descrambler descramble)
{
    const std::string text = lf_attribute(node, name);
    return text.empty() ? std::string() : descramble(text);
}

void lf_readRecords(const pugi::xml_document& doc)
{
    dbaseRecords.clear();
    for (const pugi::xml_node& node : doc.child("dbase").children("db")) {
        std::string registration = gf_descrambleRegcode(lf_attribute(node, "reg"));
        DbaseRecord record;
        record.airline = lf_descrambledOrEmpty(node, "airl", &gf_descrambleAirline);
        record.type = lf_descrambledOrEmpty(node, "type", &gf_descrambleText);
        record.opr = lf_descrambledOrEmpty(node, "opr", &gf_descrambleAirline);
        const char first = node.attribute("cargo").as_string()[0];
        record.cargo = first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
        if (!dbaseRecords.emplace(registration, std::move(record)).second)
            gf_logWarning(fmt::format("regcode {} already exists", registration));
    }
}

} // namespace

void gf_clearDbase()
{
    for (auto* set : {&validTypes, &highPerformanceTypes, &heavyTypes, &largeTypes, &buzjetTypes, &rotorcraftTypes,
                      &cargoTypes, &icaoAirlines, &cargoOperators, &pvtFixTypes, &simaddons20Airports})
        set->clear();
    similarTypeGroups.clear();
    publisherGroups.clear();
    halfWingspans.clear();
    maxHalfWingspan = 0.0;
    categoryHalfWingspans = {};
    typeFixes.clear();
    thirdParties20.clear();
    thirdParties24.clear();
    dbaseRecords.clear();
}

void gf_readDbaseFile(const std::filesystem::path& file)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result loaded = doc.load_file(file.string().c_str());
    if (loaded.status != pugi::status_ok)
        throw UserErrorException(60, fmt::format("\"{}\" not read because of {}", file.string(), loaded.description()));

    similarTypeGroups.reserve(64);
    publisherGroups.reserve(640);
    thirdParties20.reserve(600);
    thirdParties24.reserve(300);

    lf_readSectionList(doc, "aircrafts", "aircraft", "types", validTypes, &gf_descrambleText);
    lf_readSectionList(doc, "high_performance", "hpf", "types", highPerformanceTypes, &gf_descrambleText);
    lf_readSectionList(doc, "heavy", "hvy", "types", heavyTypes, &gf_descrambleText);
    lf_readSectionList(doc, "large", "lar", "types", largeTypes, &gf_descrambleText);
    lf_readSectionList(doc, "buzjet", "bzj", "types", buzjetTypes, &gf_descrambleText);
    lf_readSectionList(doc, "rotorcraft", "rot", "types", rotorcraftTypes, &gf_descrambleText);
    lf_readSectionList(doc, "cargo_types", "cargo_type", "types", cargoTypes, &gf_descrambleText);
    lf_readSimilarTypes(doc);
    lf_readSectionList(doc, "ICAO_airlines", "ICAO", "codes", icaoAirlines, &gf_descrambleAirline);
    lf_readSectionList(doc, "cargo_operators", "ICAO", "codes", cargoOperators, &gf_descrambleAirline);
    lf_readPublishers(doc, file);
    lf_readWingspans(doc, file);
    lf_readFixes(doc);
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
        const std::filesystem::path& file;
        bool armed = true;
        ~RemoveOnFailure()
        {
            std::error_code ec;
            if (armed)
                std::filesystem::remove(file, ec);
        }
    } guard{temporary};
    if (!gf_downloadDbase(temporary))
        throw SysErrorException(23, "data base could not be read from on-line?");
    gf_readDbaseFile(temporary);
    guard.armed = false;
    if (std::filesystem::exists(temporary))
        std::filesystem::remove(temporary);
    return true;
}

} // namespace apv
