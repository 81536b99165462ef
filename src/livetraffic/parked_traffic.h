#pragma once
// The parked traffic at the park airport: fetched, parsed, aged, filtered,
// sorted youngest first and made unique by stand and callsign.
#include "records/traffic_records.h"

#include <vector>

namespace apv {

// Fills trafficClient.parkedRecords. True when the query succeeded (also with
// no records, and when the licence has no parked data); false after a refused query.
bool gf_fetchParkedTraffic();

// The shaping steps over records whose halfHour already holds the age.
void lf_dropOldParked(std::vector<ParkedRecord>& records, int maxAge);
void lf_sortParkedByAge(std::vector<ParkedRecord>& records);
void lf_copyUniqueParked(std::vector<ParkedRecord>& records);

// Half hour seen -> age before nowHalfHour (0..47), then the three steps above.
void gf_shapeParkedRecords(std::vector<ParkedRecord>& records, int nowHalfHour, int maxAge, bool keepOld);

} // namespace apv
