/*
 * Splits, trims, unquotes and compares short texts and forms two kinds of number text. The comma
 * and semicolon splitters share lf_splitTrimmed, which passes each item through gf_trim, and
 * gf_normalizeCommaList joins again what gf_splitComma returns. No function keeps state between
 * calls.
 */
#include "foundation/strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace apv {

const std::string emptyString;

namespace {
constexpr std::string_view whiteSpace = " \t\n\r";

template <typename Container>
Container lf_splitTrimmed(std::string_view text, char separator)
{
    Container items;
    std::size_t start = 0;
    // After a final separator start equals text.size() and the loop ends without another item:
    // "a,,b," gives "a", "" and "b".
    while (start < text.size()) {
        const auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            items.push_back(gf_trim(text.substr(start)));
            break;
        }
        items.push_back(gf_trim(text.substr(start, end - start)));
        start = end + 1;
    }
    return items;
}
} // namespace

std::string gf_trim(std::string_view text)
{
    const auto first = text.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(whiteSpace);
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> gf_splitComma(const std::string& text)
{
    return lf_splitTrimmed<std::vector<std::string>>(text, ',');
}

std::vector<std::string> gf_splitSemicolon(std::string_view text)
{
    return lf_splitTrimmed<std::vector<std::string>>(text, ';');
}

std::list<std::string> gf_splitCommaSortedList(std::string_view text)
{
    auto items = lf_splitTrimmed<std::list<std::string>>(text, ',');
    items.sort();
    // unique() removes only neighbouring repeats, so the sort has to come first.
    items.unique();
    return items;
}

void gf_normalizeCommaList(std::string& text)
{
    // Nothing is rebuilt without white space, so "A," keeps its final comma while "A, B," becomes
    // "A,B".
    if (text.find_first_of(whiteSpace) == std::string::npos)
        return;
    std::string joined;
    for (const auto& item : gf_splitComma(text)) {
        joined += item;
        joined += ',';
    }
    if (!joined.empty())
        joined.pop_back();
    text = std::move(joined);
}

std::string gf_splitAtColon(std::string_view text, std::string& rest)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        rest.clear();
        return std::string(text);
    }
    if (colon + 1 == text.size())
        rest.clear();
    else if (text.find(':', colon + 1) == std::string_view::npos)
        rest = std::string(text.substr(colon + 1));
    return std::string(text.substr(0, colon));
}

std::string gf_quotedText(std::string_view text)
{
    const auto open = text.find('"');
    if (open == std::string_view::npos)
        return std::string(text);
    const auto close = text.find('"', open + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(text.substr(open + 1, close - open - 1));
}

bool gf_equalsWithStar(const std::string& text, const std::string& other)
{
    // The size test comes first, so back() is never called on an empty string.
    return other.size() == text.size() + 1 && other.back() == '*' && other.compare(0, text.size(), text) == 0;
}

bool gf_equalsUpper(const std::string& text, std::string other)
{
    // Only other is raised, so a text that itself holds a letter a..z never matches.
    std::transform(other.begin(), other.end(), other.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text == other;
}

std::string gf_pluralS(int count)
{
    return count == 1 || count < 0 ? "" : "s";
}

std::string gf_numberText(float value)
{
    // The value decides, not the rounded text: 2.0 gives "2", 2.5 gives "2.5" and 2.04 gives
    // "2.0".
    if (std::isnan(value) || value != std::trunc(value))
        return fmt::format("{:.1F}", value);
    return fmt::format("{:.0f}", value);
}

} // namespace apv
