#pragma once
// The scan's task for one BGL file: it reads the file's airport records and
// links or generates each airport's stand file. One thread a file.
#include "airportscan/bgl_record.h"

#include <filesystem>
#include <string>

namespace apv {

// The task body. Lowers scanTasksRunning once on every way out; an exception
// is logged with the file's path and passed on to the task's future.
void lf_toParkingPositions(const std::filesystem::path& bglFile);

// One airport record with a valid code.
void lf_processAirportRecord(const BglRecord& record, const std::string& icao, const std::filesystem::path& bglFile);

} // namespace apv
