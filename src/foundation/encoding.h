#pragma once
// The encoding of a text file, told by its byte-order mark, and the reading of
// its lines as UTF-8 whatever the encoding.
#include <filesystem>
#include <string>
#include <vector>

namespace apv {

enum FileEncoding : int {
    encodingPlain = 0,     // no mark: 8-bit text, read as it is
    encodingUtf16Le = 1,   // FF FE
    encodingUtf16Be = 2,   // FE FF
    encodingUtf8Mark = 3,  // EF BB (the third byte is not examined)
    encodingUtf8 = 4,      // reserved, never produced
    encodingNotOpened = 5, // the file did not open (logged)
};

FileEncoding gf_detectEncoding(const std::filesystem::path& file);

// Appends the file's lines as UTF-8; true when the file was read. A UTF-16
// file that cannot be converted is shown on the status line and gives false;
// the lines before the fault stay.
bool gf_readLinesByEncoding(FileEncoding encoding, const std::filesystem::path& file,
                            std::vector<std::string>& lines);

} // namespace apv
