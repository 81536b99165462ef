#include "liveries/livery_catalogue.h"

#include "foundation/text_files.h"

#include <algorithm>
#include <cctype>

namespace apv {

std::vector<LiveryData> liveries;
std::map<std::string, std::vector<std::size_t>> airlineLiveries;
std::map<std::string, std::vector<std::size_t>> anyAirlinePassengerLiveries;
std::map<std::string, std::vector<std::size_t>> anyAirlineCargoLiveries;

namespace {

std::string lf_lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string lf_trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A value without its comment and quotes.
std::string lf_value(const std::string& text)
{
    std::string value = lf_trimmed(text.substr(0, text.find(';')));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::vector<LiveryData> gf_readAircraftCfgLiveries(const std::string& cfgPath)
{
    InputFile in;
    std::vector<LiveryData> found;
    if (!in.open(cfgPath))
        return found;
    std::vector<std::string> lines;
    in.readAllLines(lines);
    std::string type;
    bool inFltsim = false;
    for (const std::string& raw : lines) {
        const std::string line = lf_trimmed(raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            inFltsim = lf_lower(line).rfind("[fltsim.", 0) == 0;
            if (inFltsim)
                found.emplace_back();
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = lf_lower(lf_trimmed(line.substr(0, equals)));
        const std::string value = lf_value(line.substr(equals + 1));
        if (key == "icao_type_designator" && !inFltsim)
            type = value;
        if (!inFltsim)
            continue;
        LiveryData& livery = found.back();
        if (key == "title")
            livery.title = value;
        else if (key == "icao_airline")
            livery.airline = value;
        else if (key == "atc_id")
            livery.registration = value;
    }
    found.erase(std::remove_if(found.begin(), found.end(), [](const LiveryData& l) { return l.title.empty(); }),
                found.end());
    for (LiveryData& livery : found)
        livery.type = type;
    return found;
}

} // namespace apv
