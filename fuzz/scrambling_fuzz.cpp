// Feeds bytes to the descrambling of each kind of field, and holds the
// scramble and descramble of the same text to a round trip (the scramble
// takes UTF-8 text only).
#include "foundation/scrambling.h"

#include <utf8.h>

#include <cstdint>
#include <stdexcept>

using namespace apv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string field(reinterpret_cast<const char*>(data), size);
    (void)gf_isScrambled(field);
    for (const ScrambleScheme scheme : {ScrambleScheme::regcode, ScrambleScheme::airline, ScrambleScheme::text}) {
        (void)gf_tryDescramble(scheme, field);
        std::string plain;
        switch (scheme) {
        case ScrambleScheme::regcode: gf_descrambleRegcodeInto(field, plain); break;
        case ScrambleScheme::airline:
            try {
                gf_descrambleAirlineInto(field, plain);
            } catch (const std::runtime_error&) {
                // An undecodable airline code is the data file's error.
            }
            break;
        case ScrambleScheme::text: gf_descrambleTextInto(field, plain); break;
        }
        if (!utf8::is_valid(field.begin(), field.end()))
            continue;
        const std::optional<std::string> back = gf_tryDescramble(scheme, gf_scramble(scheme, field));
        if (!back || *back != field)
            __builtin_trap();
    }
    return 0;
}
