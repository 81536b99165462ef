/*
 * Turns a form-encoded body into a map of fields. gf_parseFormBody cuts at "&" and at the first
 * "=" and only then decodes each side with gf_percentDecode, so an escaped separator stays part of
 * its text.
 */
#include "trafficservice/form_body.h"

namespace apv::standin {

namespace {
int lf_hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::string gf_percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size()) {
            // Reached only with two characters left after the "%"; a shorter tail is copied as it
            // stands.
            const int hi = lf_hexValue(text[i + 1]);
            const int lo = lf_hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) {
                out += c;
                continue;
            }
            // For "%41" this is 4 * 16 + 1 = 65, the letter A.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::map<std::string, std::string> gf_parseFormBody(std::string_view body)
{
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            // Later equals signs belong to the value: "k=a=b" gives k the value "a=b".
            const std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos)
                fields[gf_percentDecode(pair)] = "";
            else
                fields[gf_percentDecode(pair.substr(0, eq))] = gf_percentDecode(pair.substr(eq + 1));
        }
        // After the last pair this is one past the size, which ends the loop.
        start = end + 1;
    }
    return fields;
}

} // namespace apv::standin
