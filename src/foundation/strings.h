#pragma once
// Small text helpers for list-valued settings and attributes, quoted and
// "code:rest" values and window texts. They work byte by byte on UTF-8; only
// ASCII counts as letters, and only " \t\n\r" counts as white space.
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace apv {

// What failed look-ups hand back by reference.
extern const std::string emptyString;

std::string gf_trim(std::string_view text);

// Items between separators, each trimmed. Empty text gives no item; a final
// separator adds no empty item; an empty item between two separators stays as "".
std::vector<std::string> gf_splitComma(const std::string& text);
std::vector<std::string> gf_splitSemicolon(std::string_view text);
// The comma items, sorted by byte value, repeats removed.
std::list<std::string> gf_splitCommaSortedList(std::string_view text);

// "A320, A321 ,A20N" becomes "A320,A321,A20N"; a text without white space is left alone.
void gf_normalizeCommaList(std::string& text);

// The part before the first ':' (all of text without one). rest gets the part
// after it when there is exactly one ':' ("" when it is the last character, or
// when there is none); with two or more ':' rest is left as it was.
std::string gf_splitAtColon(std::string_view text, std::string& rest);

// What lies between the first two double quotes; text itself when it has none;
// "" when the first quote has no partner.
std::string gf_quotedText(std::string_view text);

// text + "*" == other: a static aircraft's callsign against a live one's.
bool gf_equalsWithStar(const std::string& text, const std::string& other);
// text == other with a..z turned into A..Z.
bool gf_equalsUpper(const std::string& text, std::string other);

// "" for 1 and negative counts, else "s".
std::string gf_pluralS(int count);
// One decimal when value has a fraction (or is not a number), none otherwise.
std::string gf_numberText(float value);

} // namespace apv
