#pragma once
// Reading a form-encoded request body the way a web service does.
#include <map>
#include <string>
#include <string_view>

namespace apv::standin {

// "%41" becomes "A" and "+" a blank; a broken escape is kept as it stands.
std::string gf_percentDecode(std::string_view text);

// Splits "a=1&b=2" into its decoded fields; a later repeat of a name wins.
std::map<std::string, std::string> gf_parseFormBody(std::string_view body);

} // namespace apv::standin
