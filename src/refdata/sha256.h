#pragma once
// SHA-256 of a file, to check a downloaded installer against its published digest.
#include <filesystem>
#include <string>
#include <string_view>

namespace apv {

// Lower-case hex; empty when the file cannot be read.
std::string gf_sha256OfFile(const std::filesystem::path& file);
std::string gf_sha256OfText(std::string_view bytes);

} // namespace apv
