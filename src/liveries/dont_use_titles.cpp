// The titles a scan must not take: entries without registrations in the AIG
// file and in input/my_regcodes, read before the scan's tasks start.
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "liveries/regcode_files.h"
#include "refdata/updates.h"

#include <fmt/format.h>

namespace apv {

namespace fs = std::filesystem;

namespace {

// The result counts entries without registrations, not distinct titles: a title listed twice adds
// two to the number that is logged.
int lf_addDontUseTitles(const std::list<RegcodeEntry>& entries)
{
    int added = 0;
    for (const RegcodeEntry& entry : entries)
        if (entry.regs.empty()) {
            dontUseTitles.insert(entry.title);
            ++added;
        }
    return added;
}

} // namespace

void lf_readAigDontUseTitles(const fs::path& path)
{
    std::list<RegcodeEntry> entries;
    // The entries live only for this call; what stays of the file is the titles put into
    // dontUseTitles.
    gf_readAigRegcodesXml(path, entries);
    const int added = lf_addDontUseTitles(entries);
    gf_log(fmt::format("{} don't use title{} read", added, gf_pluralS(added)));
}

void lf_readMyDontUseTitles()
{
    std::list<RegcodeEntry> entries;
    gf_readRegcodeFolder(myRegcodesFolder, entries);
    const int added = lf_addDontUseTitles(entries);
    gf_log(fmt::format("{} don't use title{} read from files in {}", added, gf_pluralS(added),
                       gf_pathText(myRegcodesFolder)));
}

void lf_readDontUseTitles()
{
    const fs::path& path = aigRegcodesFile;
    if (gf_downloadRegcodes(path)) {
        lf_readAigDontUseTitles(path);
        // The downloaded file has served its purpose once its titles are read. This overload of
        // fs::remove throws when the deletion fails, and the user's own files would then not be
        // read.
        fs::remove(path);
    } else {
        gf_logWarning(fmt::format("reading {} failed?", gf_pathText(path)));
    }
    // Does not depend on the download: the user's own files count even when the AIG file could not
    // be fetched.
    if (gf_fileCount(myRegcodesFolder) > 0)
        lf_readMyDontUseTitles();
}

} // namespace apv
