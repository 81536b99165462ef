#include "foundation/folders.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace apv {

namespace fs = std::filesystem;

namespace {

// The operation names in these errors are the ones users and the log know,
// whatever the standard library would say.
[[noreturn]] void lf_throw(const char* operation, const fs::path& path, std::error_code ec)
{
    throw fs::filesystem_error(operation, path, ec);
}

bool lf_vanished(std::error_code ec)
{
    return ec == std::errc::no_such_file_or_directory;
}

// Calls visit for every direct entry of an existing folder, with the names of
// the failing operation in the errors.
template <typename Visit>
void lf_forEachEntry(const fs::path& folder, const char* statusOperation, Visit visit)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        lf_throw("directory_iterator::directory_iterator", folder, ec);
    for (const fs::directory_iterator end; it != end;) {
        const fs::directory_entry& entry = *it;
        const fs::file_status status = entry.status(ec);
        if (ec && !lf_vanished(ec))
            lf_throw(statusOperation, entry.path(), ec);
        if (!ec)
            visit(entry, status);
        it.increment(ec);
        if (ec)
            lf_throw("directory_iterator::operator++", folder, ec);
    }
}

std::string lf_upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

int gf_fileCount(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        if (ec && !lf_vanished(ec))
            lf_throw("exists", folder, ec);
        return 0;
    }
    int count = 0;
    lf_forEachEntry(folder, "directory_entry::status", [&](const fs::directory_entry&, fs::file_status status) {
        if (fs::is_regular_file(status))
            ++count;
    });
    return count;
}

void gf_removeFolderFiles(const fs::path& folder)
{
    try {
        if (!fs::is_directory(folder))
            return;
        std::vector<fs::path> entries;
        lf_forEachEntry(folder, "status", [&](const fs::directory_entry& entry, fs::file_status) {
            entries.push_back(entry.path());
        });
        for (const auto& entry : entries) {
            if (!fs::exists(entry))
                continue;
            // A folder that holds something (or a file the system keeps) stays;
            // the files around it still go, and the start goes on.
            std::error_code ec;
            const bool removed = fs::remove(entry, ec);
            if (ec) {
                gf_log(gf_pathText(entry) + " could not be removed");
                continue;
            }
            if (!removed)
                gf_log(gf_pathText(folder) + " could not be removed");
        }
    } catch (const std::exception& e) {
        throw UserErrorException(5, e.what());
    }
}

std::vector<fs::path> gf_listXmlFiles()
{
    std::vector<fs::path> files;
    files.reserve(512);
    lf_forEachEntry(myThirdpartyFolder, "status", [&](const fs::directory_entry& entry, fs::file_status status) {
        if (!fs::is_regular_file(status))
            return;
        const fs::path& path = entry.path();
        if (lf_upper(path.extension().string()) == ".XML" && path.stem().string().size() == 4)
            files.push_back(path);
    });
    return files;
}

} // namespace apv
