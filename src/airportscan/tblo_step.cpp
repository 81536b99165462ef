// Collecting generated thirdparty stand files in the TBLO folder.
#include "airportscan/tblo_step.h"

#include "airportscan/addon_scan.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "parking/stand_file_location.h"
#include "parking/stand_file_queries.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

namespace apv {

namespace fs = std::filesystem;

void lf_createTbloFolder()
{
    std::error_code ec;
    // Several tasks may make it at once; one that exists is no error.
    fs::create_directory(tbloFolder, ec);
    if (ec)
        throw fs::filesystem_error("create_directory", tbloFolder, ec);
}

namespace {

// True when the stand file of the stem was copied.
bool lf_copyForOfflineLearning(const std::string& stem)
{
    const fs::path standFile = myThirdpartyFolder / gf_xmlPath(stem);
    const std::string standFileText = gf_pathText(standFile);
    // That publisher's KMCI is known to be unfit: its file goes.
    if (stem == "KMCI" && gf_readApfPublisher(standFileText) == "TropicalSim") {
        if (fs::exists(standFile))
            fs::remove(standFile);
        return false;
    }
    if (!gf_offlineLearningSuitable(stem) || !gf_readApfPublisherInfo(standFileText).empty())
        return false;
    const fs::path target = tbloFolder / gf_xmlPath(stem);
    if (!fs::copy_file(standFile, target, fs::copy_options::overwrite_existing)) {
        gf_logWarning(fmt::format("\"{}\" failed to copy \"{}\"", standFileText, gf_pathText(target)));
        return false;
    }
    gf_log(fmt::format("{} copied to {}", stem, gf_pathText(target)));
    // Linked to an archived file as well: the copy is all that is needed.
    if (fs::exists(myThirdpartyFolder / gf_txtPath(stem)))
        fs::remove(standFile);
    return true;
}

} // namespace

void lf_prepareTbloFolder()
{
    const std::vector<fs::path> files = gf_listXmlFiles();
    if (files.empty())
        return;
    lf_createTbloFolder();
    int copies = 0;
    for (const fs::path& file : files)
        if (lf_copyForOfflineLearning(gf_pathText(file.stem())))
            ++copies;
    if (copies == 0) {
        gf_log("All your third party airports are done, no off line learning needed.");
        if (gf_fileCount(tbloFolder) == 0)
            fs::remove_all(tbloFolder);
        return;
    }
    tbloEntryCount += copies;
    gf_log("\n");
    gf_logWarning(
        fmt::format("zip folder \"{}\", and mail to \"{}\" please!\\n", gf_pathText(tbloFolder), tbloMailAddress));
}

} // namespace apv
