// The scan log's lines.
#include "airportscan/scan_log.h"

namespace apv {

std::vector<std::string> scanMessages;
std::mutex scanMessagesMutex;

void gf_scanLog(const std::string& line)
{
    std::lock_guard lock(scanMessagesMutex);
    scanMessages.push_back(line);
}

} // namespace apv
