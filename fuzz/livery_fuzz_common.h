#pragma once
// What the two aircraft.cfg targets share: the input written as the file, the
// task count the readers lower raised before, and the scan's shared lists
// emptied after, so a long run keeps its memory.
#include "fuzz_support.h"

#include "foundation/scan_limiter.h"
#include "liveries/aircraft_cfg_reader.h"
#include "liveries/scan_reports.h"

#include <cstdint>
#include <exception>

namespace apv::fuzz {

template <class Task>
void lf_scanOneCfg(const std::filesystem::path& cfg, const std::uint8_t* data, std::size_t size, Task task)
{
    gf_writeInput(cfg, data, size);
    ++scanTasksRunning;
    try {
        (void)task(1, cfg);
    } catch (const std::exception&) {
        // The scan logs a task's failure and goes on.
    }
    lf_clearTitlesInUse();
    lf_clearReportLists();
}

} // namespace apv::fuzz
