/*
 * Loads the airport list and the airports' display names from XML into process-wide containers,
 * and looks airports up by code or by their mention in a text. The list must be read before it can
 * be searched: gf_readAirports parses it, sorts it and only then calls gf_indexAirports, because
 * positions in the sorted vector identify airports afterwards. The list is required, so a failure
 * there ends in an exception, while the names are optional and a failure only shows in the result.
 */
#include "refdata/airports.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/xml_file.h"
#include "refdata/airport_index.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace apv {

std::vector<Airport> airports;
bool airportsRead = false;
std::unordered_map<std::string, std::string> airportNames;

namespace {

constexpr std::string_view numberBlanks = " \t\n\r";

// The C locale's reading of a decimal number. Blanks around it and a leading
// '+' are allowed, as everywhere the program reads numbers from its files; the
// rest must be numeric.
template <class T>
T lf_number(const pugi::xml_node& node, const char* name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    std::string_view text = attribute.value();
    const std::size_t first = text.find_first_not_of(numberBlanks);
    // Text of blanks only becomes empty here, since substr(npos) would throw std::out_of_range
    // instead of the message below.
    text = first == std::string_view::npos ? std::string_view()
                                           : text.substr(first, text.find_last_not_of(numberBlanks) - first + 1);
    // std::from_chars accepts '-' but no '+', so the plus is cut off first. The check below then
    // refuses "+-5", which would otherwise read as -5.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // ptr != end refuses trailing text such as "12ft"; a missing attribute reads as empty and is
    // refused too.
    if (!attribute || text.empty() || (plus && text.front() == '-') || ec != std::errc() || ptr != end)
        throw std::invalid_argument(fmt::format("airport {}: attribute {} \"{}\" is not a number",
                                                node.attribute("code").value(), name, attribute.value()));
    return value;
}

} // namespace

std::string Airport::displayText() const
{
    std::string text = code.empty() ? "?" : code;
    if (!iata.empty())
        text += " (" + iata + ")";
    return text;
}

bool gf_readAirports()
{
    // An empty list that was read successfully is not read again; it just answers false.
    if (airportsRead)
        return !airports.empty();
    const std::filesystem::path file = inputFolder / airportsMsfsFileName;
    // A second call after a failure starts again from an empty list.
    airports.clear();
    airports.reserve(44000);
    try {
        pugi::xml_document doc;
        const pugi::xml_parse_result loaded = gf_loadXmlFile(doc, file);
        if (loaded.status != pugi::status_ok)
            throw std::runtime_error(file.string() + " not loaded " + loaded.description());
        const pugi::xml_node list = doc.child("airports");
        if (!list)
            throw std::runtime_error(file.string() + " not found");
        for (const pugi::xml_node& node : list.children("airport")) {
            Airport airport;
            // Read as float and widened to double, so 0.1 is stored as about 0.1000000015. One bad
            // number in any airport gives up the whole list.
            airport.alt = lf_number<float>(node, "alt");
            airport.lat = lf_number<double>(node, "lat");
            airport.lon = lf_number<double>(node, "lon");
            airport.iata = node.attribute("iata").value();
            airport.code = node.attribute("code").value();
            airports.push_back(std::move(airport));
        }
        // The sort is not stable: airports with equal codes may end up in either order.
        std::sort(airports.begin(), airports.end(), [](const Airport& a, const Airport& b) { return a.code < b.code; });
        gf_log(fmt::format("{} airports read from \"{}\"", airports.size(), file.string()));
        airports.shrink_to_fit();
        gf_indexAirports();
    } catch (const std::exception& e) {
        throw UserErrorException(88, e.what());
    }
    // Reached only without an exception, so a failed read is tried again by the next call.
    airportsRead = true;
    return !airports.empty();
}

bool gf_readAirportNames()
{
    const std::filesystem::path file = inputFolder / "airports_msfs_names.xml";
    pugi::xml_document doc;
    // An unreadable file is no error. For a repeated ICAO code emplace keeps the first name, and
    // names from an earlier call stay.
    if (gf_loadXmlFile(doc, file).status == pugi::status_ok) {
        for (const pugi::xml_node& node : doc.child("AirportNames").children("airport"))
            airportNames.emplace(node.attribute("ICAO").value(), node.attribute("name").value());
    }
    gf_log(fmt::format("{} airport names read from \"{}\"", airportNames.size(), file.string()));
    return !airportNames.empty();
}

std::optional<Airport> gf_findAirport(const std::string& code)
{
    // Compares codes exactly, including case, and returns a copy of the first match.
    for (const Airport& airport : airports)
        if (airport.code == code)
            return airport;
    return std::nullopt;
}

bool gf_textMentionsAirport(const std::string& text, const Airport& airport)
{
    std::string pattern = "-" + airport.code + "-";
    if (text.find(pattern) != std::string::npos)
        return true;
    // Only the pattern is lowered, not the text, so "-EGLL-" and "-egll-" match but "-Egll-" does
    // not.
    for (char& c : pattern)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text.find(pattern) != std::string::npos;
}

} // namespace apv
