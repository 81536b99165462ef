#pragma once
// Scrambled text fields of the downloaded data files (registration codes,
// airline codes, type lists). The program only descrambles; the scramble
// functions serve the apva-scramble tool that prepares the data files.
//
// Scrambled form: '~', two hex digits of a check value, then two hex digits
// per byte of the scrambled UTF-8 text. Each kind of field has its own key,
// so a field scrambled as one kind does not read as another. A field without
// the leading '~' is plain; one with it whose digits, check or decoded text
// do not hold up cannot be decoded.
#include <optional>
#include <string>
#include <string_view>

namespace apv {

enum class ScrambleScheme { regcode, airline, text };

// True when the field has the scrambled form's leading mark.
bool gf_isScrambled(const std::string& field);

// The plain text of a scrambled field; nullopt for a plain field or one that
// cannot be decoded.
std::optional<std::string> gf_tryDescramble(ScrambleScheme scheme, const std::string& field);

// A plain or undecodable field is returned unchanged.
std::string gf_descrambleRegcode(const std::string& field);
// A plain field is logged as a warning and returned unchanged; an undecodable
// one throws std::runtime_error "decrypt airl \"<field>\" error".
std::string gf_descrambleAirline(const std::string& field);
// A plain or undecodable field is returned unchanged.
std::string gf_descrambleText(const std::string& field);

// The same three over a view, into the caller's text, for readers of many
// fields: plain ends up holding what the function above returns (field must
// not view plain itself).
void gf_descrambleRegcodeInto(std::string_view field, std::string& plain);
void gf_descrambleAirlineInto(std::string_view field, std::string& plain);
void gf_descrambleTextInto(std::string_view field, std::string& plain);

// The scrambled form of plain text (any UTF-8, the empty text too).
std::string gf_scramble(ScrambleScheme scheme, const std::string& plain);

} // namespace apv
