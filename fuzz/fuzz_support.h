#pragma once
// What the fuzz targets share: a working folder of their own, made current
// once, the input written to a file for readers that only take paths, and
// the checked-in data the readers need beside their input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace apv::fuzz {

// A fresh folder in the temporary folder with the working folder's
// sub-folders, made the current folder; the same one on every call, removed
// at exit. The log is open, onto /dev/null.
const std::filesystem::path& gf_workFolder();

// Replaces file (relative to the working folder) by the input's bytes.
void gf_writeInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);
void gf_writeInput(const std::filesystem::path& file, std::string_view text);

// A file of the checked-in data folder (data/...).
std::filesystem::path gf_dataFile(const std::string& relative);

// The reference data base and the airports list of the data folder, read once.
void gf_loadReferenceData();

} // namespace apv::fuzz
