// Key values and section headers of aircraft.cfg lines, read by hand.
#include "liveries/aircraft_cfg_lines.h"

#include "foundation/strings.h"
#include "liveries/livery_data.h"

#include <algorithm>

namespace apv {

bool gf_isCfgBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Compares plain char values, so no locale is involved and the bytes of non-ASCII UTF-8 text pass
// unchanged whether char is signed or not.
char gf_lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

namespace {

std::size_t lf_skipBlanks(std::string_view line, std::size_t i)
{
    while (i < line.size() && gf_isCfgBlank(line[i]))
        ++i;
    return i;
}

// line[i..] starts with word (given in lower case), ignoring case.
bool lf_startsWithIcase(std::string_view line, std::size_t i, std::string_view word)
{
    // Callers take i from lf_skipBlanks, which stops at line.size() at the latest, so this
    // subtraction cannot wrap around.
    if (line.size() - i < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (gf_lowerAscii(line[i + k]) != word[k])
            return false;
    return true;
}

} // namespace

// After the key only blanks and '=' may follow, so a longer key that merely begins with this one
// does not match: "title_x = a" is no "title" line. The value is written only on success; each
// false return leaves the caller's string as it was.
bool lf_keyValue(std::string_view line, std::string_view key, std::string& value)
{
    std::size_t i = lf_skipBlanks(line, 0);
    if (!lf_startsWithIcase(line, i, key))
        return false;
    i = lf_skipBlanks(line, i + key.size());
    if (i == line.size() || line[i] != '=')
        return false;
    ++i;
    std::size_t end = i;
    // Each double quote toggles the state, so in title = "A;B" ; note the first ';' is kept and
    // the second ends the value. With an unclosed quote, a later ';' no longer starts a comment.
    for (bool quoted = false; end < line.size(); ++end) {
        if (line[end] == '"')
            quoted = !quoted;
        else if (line[end] == ';' && !quoted)
            break;
    }
    // The leading skip cannot run past end, because end is either the end of the line or a ';',
    // which is not a blank. A value of blanks alone therefore leaves i == end.
    i = lf_skipBlanks(line, i);
    while (end > i && gf_isCfgBlank(line[end - 1]))
        --end;
    if (i == end)
        return false;
    const std::string_view text = line.substr(i, end - i);
    // A value runs to the end of its line: a line break inside it is no value.
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return false;
    value.assign(text);
    return true;
}

bool lf_unquote(std::string_view value, std::string& text)
{
    const auto open = value.find('"');
    if (open == std::string_view::npos) {
        text.assign(value);
        return true;
    }
    // Text outside the first pair of quotes is dropped: x "A" "B" gives A.
    const auto close = value.find('"', open + 1);
    if (close == std::string_view::npos || close == open + 1)
        return false;
    text.assign(value.substr(open + 1, close - open - 1));
    return true;
}

void lf_upperAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

// True tells only that the key was there. With an unusable value title keeps what it held, so
// lf_readSectionLine, which passes an empty string, still has no title and can take one from a
// later line.
bool lf_titleValue(std::string_view line, std::string& title)
{
    std::string raw;
    if (!lf_keyValue(line, "title", raw))
        return false;
    std::string text;
    if (lf_unquote(raw, text) && !text.empty())
        title = std::move(text);
    return true;
}

// Unlike lf_titleValue, an unusable value counts here as no texture line at all.
bool lf_textureValue(std::string_view line, std::string& texture)
{
    std::string raw;
    std::string text;
    if (!lf_keyValue(line, "texture", raw) || !lf_unquote(raw, text) || text.empty())
        return false;
    texture = std::move(text);
    return true;
}

std::string lf_typeDesignatorValue(std::string_view line)
{
    std::string raw;
    std::string text;
    if (!lf_keyValue(line, "icao_type_designator", raw) || !lf_unquote(raw, text))
        return {};
    // The cut counts bytes: "b738x" becomes "b738" and then "B738".
    if (text.size() > 4)
        text.resize(4);
    lf_upperAscii(text);
    return text;
}

namespace {
// The quoted text of the key's value when it has minSize characters or more.
bool lf_quotedKeyValue(std::string_view line, std::string_view key, std::size_t minSize, std::string& value)
{
    std::string raw;
    if (!lf_keyValue(line, key, raw))
        return false;
    std::string text = gf_quotedText(raw);
    // A text that is too short leaves value untouched, so the caller cannot tell it from a line
    // with another key.
    if (text.size() < minSize)
        return false;
    value = std::move(text);
    return true;
}
} // namespace

bool lf_atcIdValue(std::string_view line, std::string& value)
{
    // The registration is the quoted text, never the quotes around it.
    return lf_quotedKeyValue(line, "atc_id", 5, value);
}

bool lf_icaoAirlineValue(std::string_view line, std::string& codes)
{
    std::string raw;
    if (!lf_keyValue(line, "icao_airline", raw))
        return false;
    std::string text;
    // An unusable value is replaced rather than refused, so true means the key was present, not
    // that its value was good.
    if (!lf_unquote(raw, text) || text.empty() || text == "ZZZZ") {
        codes.assign(genericAirline);
        return true;
    }
    lf_upperAscii(text);
    codes = std::move(text);
    return true;
}

bool lf_atcParkingTypesValue(std::string_view line, std::string& types)
{
    return lf_quotedKeyValue(line, "atc_parking_types", 1, types);
}

bool lf_isVisibleRegistration(std::string_view part)
{
    // Bytes of 0x80 and above fail one of the two comparisons whether char is signed or not, so
    // the UTF-8 bytes of a left-to-right mark never count as visible.
    return std::any_of(part.begin(), part.end(), [](char c) { return c > ' ' && c < '\x7f'; });
}

bool lf_hasAtcId(std::string_view line) { return line.find("atc_id=") != std::string_view::npos; }

bool lf_hasAtcParkingTypes(std::string_view line) { return line.find("atc_parking_types") != std::string_view::npos; }

std::string lf_fltsimNumber(std::string_view line)
{
    if (line.starts_with("//"))
        return {};
    std::size_t i = lf_skipBlanks(line, 0);
    if (lf_startsWithIcase(line, i, "[fltsim.")) {
        // The prefix "[fltsim." is 8 characters long, so for "[FLTSIM.12]" the digits begin at
        // index 8 and "12" is returned.
        const std::size_t digits = i + 8;
        std::size_t end = digits;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9')
            ++end;
        // Needs at least one digit, the closing bracket and nothing but blanks after it. A header
        // such as "[fltsim.x]" fails here and is caught by the search below.
        if (end > digits && end < line.size() && line[end] == ']' && lf_skipBlanks(line, end + 1) == line.size())
            return std::string(line.substr(digits, end - digits));
    }
    if (line.find("[fltsim.") != std::string_view::npos || line.find("[FLTSIM.") != std::string_view::npos)
        return "10000";
    return {};
}

} // namespace apv
