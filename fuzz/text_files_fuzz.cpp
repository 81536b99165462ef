// Feeds bytes to the reading of text files in every encoding, as the
// readers of aircraft.cfg and the registration-code files do (the mark
// told, the lines read as UTF-8), and to the plain line reader.
#include "fuzz_support.h"

#include "foundation/encoding.h"
#include "foundation/text_files.h"

#include <utf8.h>

#include <cstdint>

using namespace apv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_workFolder();
    fuzz::gf_writeInput("input/fuzz.txt", data, size);
    const FileEncoding encoding = gf_detectEncoding("input/fuzz.txt");
    std::vector<std::string> lines;
    if (gf_readLinesByEncoding(encoding, "input/fuzz.txt", lines) &&
        (encoding == encodingUtf16Le || encoding == encodingUtf16Be))
        // Text converted from UTF-16 is UTF-8 without fail.
        for (const std::string& line : lines)
            if (!utf8::is_valid(line.begin(), line.end()))
                __builtin_trap();
    TextFile file{"input/fuzz.txt", {}};
    (void)file.readLines(16);
    return 0;
}
