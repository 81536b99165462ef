// The fuzz targets' working folder, input files and reference data.
#include "fuzz_support.h"

#include "foundation/log.h"
#include "refdata/airports.h"
#include "refdata/dbase.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace apv::fuzz {

namespace {
// Gives the process one temporary folder and makes it current, so the relative paths used by the
// targets and readers land inside it. The folder and the reference data are each set up in the
// initialiser of a function-local static: later calls skip the work, and one that threw is tried
// again. The path is kept here a second time for the exit handler, because the static in
// gf_workFolder is finished after the handler is registered and so is destroyed before it runs.
std::filesystem::path workFolderMade;
} // namespace

const std::filesystem::path& gf_workFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "apva-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the string must be writable and holds the real
        // name afterwards.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        const std::filesystem::path made = pattern;
        for (const char* sub : {"docs", "input/my_regcodes", "airports", "output/info", "output/errors"})
            std::filesystem::create_directories(made / sub);
        std::filesystem::current_path(made);
        // Settings go into the folder too, never the user's own.
        ::setenv("APVA_APPDATA", made.c_str(), 1);
        ::setenv("APVA_LOCALAPPDATA", made.c_str(), 1);
        // Every line is formatted and written, to nowhere: a long run must
        // not fill the disk with its log.
        {
            std::lock_guard lock(logMutex);
            logStream.open("/dev/null", std::ios::out | std::ios::binary);
        }
        // Steps out of the folder before removing it; the error codes keep a failure from throwing
        // during exit.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
            std::filesystem::remove_all(workFolderMade, ec);
        });
        workFolderMade = made;
        return made;
    }();
    return folder;
}

void gf_writeInput(const std::filesystem::path& file, std::string_view text)
{
    // A bare name such as parameters.xml has an empty parent, which is no folder to create.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void gf_writeInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size)
{
    gf_writeInput(file, std::string_view(reinterpret_cast<const char*>(data), size));
}

std::filesystem::path gf_dataFile(const std::string& relative)
{
    return std::filesystem::path(APVA_SOURCE_DIR) / "data" / relative;
}

void gf_loadReferenceData()
{
    static const bool loaded = [] {
        // Has to come first: the copy below goes to a relative path whose input folder is made
        // there.
        gf_workFolder();
        gf_readDbaseFile(gf_dataFile("src/dbase.xml"));
        // gf_readAirports takes no path, so the list is put where it looks.
        std::filesystem::copy_file(gf_dataFile("input/airports_msfs.xml"), "input/airports_msfs.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        gf_readAirports();
        return true;
    }();
    (void)loaded;
}

} // namespace apv::fuzz
