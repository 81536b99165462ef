// The don't-use titles and the list helpers the scan shares with the registration-code files.
#include "liveries/regcode_files.h"

#include "foundation/strings.h"
#include "foundation/text_files.h"

#include <iterator>
#include <vector>

namespace apv {

std::set<std::string> dontUseTitles;

void lf_readDontUseTitles()
{
    // The registration-code files are not read yet: nothing is refused.
}

std::list<std::string> gf_splitAtComma(const std::string& text)
{
    std::vector<std::string> pieces = gf_splitComma(text);
    return {std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end())};
}

bool gf_writeLines(const std::list<std::string>& lines, const std::filesystem::path& file)
{
    OutputFile out;
    if (!out.open(file))
        return false;
    for (const std::string& line : lines)
        out.writeLine(line);
    return out.close();
}

} // namespace apv
