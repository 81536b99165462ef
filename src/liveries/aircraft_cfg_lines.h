#pragma once
// Readers of single aircraft.cfg lines: a key's value, the section headers.
// Keys are matched without regard to case and may stand between blanks; a
// ';' outside double quotes starts a comment, which is no part of the value.
// They read by hand, so a line of any length costs only its length.
#include <string>
#include <string_view>

namespace apv {

// What ECMAScript's \s takes in the C locale.
bool gf_isCfgBlank(char c);
// A..Z to a..z; every other byte as it is.
char gf_lowerAscii(char c);

// The value of "key = value" (key given in lower case), without the blanks
// around it and without its comment; false when the line is no such line or
// the value is empty.
bool lf_keyValue(std::string_view line, std::string_view key, std::string& value);

// A value without double quotes as it is; else what stands between its first
// two quotes. False (nothing usable) for a single quote or two with nothing between.
bool lf_unquote(std::string_view value, std::string& text);

// ASCII letters a..z to A..Z in place.
void lf_upperAscii(std::string& text);

// True for a title line; title takes its unquoted value when usable and not empty.
bool lf_titleValue(std::string_view line, std::string& title);
// True with the unquoted value of a texture line when usable and not empty.
bool lf_textureValue(std::string_view line, std::string& texture);
// The icao_type_designator value unquoted, cut to 4 characters, upper-cased;
// empty for any other line or an unusable value.
std::string lf_typeDesignatorValue(std::string_view line);
// True with the quoted text of an atc_id line when it has 5 characters or more.
bool lf_atcIdValue(std::string_view line, std::string& value);
// True for an icao_airline line: codes becomes its value upper-cased, or the
// generic airline for an empty, unusable or "ZZZZ" value.
bool lf_icaoAirlineValue(std::string_view line, std::string& codes);
// True with the quoted text of an atc_parking_types line when it is not empty.
bool lf_atcParkingTypesValue(std::string_view line, std::string& types);
// False for a registration of blanks and marks alone (left-to-right marks
// hide a tail number): it has no printable ASCII character.
bool lf_isVisibleRegistration(std::string_view part);
// Plain, case-sensitive tests for a second key of a kind.
bool lf_hasAtcId(std::string_view line);
bool lf_hasAtcParkingTypes(std::string_view line);

// The digits of a [fltsim.N] header line; "10000" for a line that names a
// fltsim section without a usable number; empty for any other line and for a
// line that begins with "//".
std::string lf_fltsimNumber(std::string_view line);

} // namespace apv
