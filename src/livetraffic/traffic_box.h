#pragma once
// The query boxes of the traffic requests and the form bodies that carry them.
#include "records/traffic_records.h"

#include "foundation/geodesy.h"

#include <string>
#include <vector>

namespace apv {

class TrafficClient;

// Recomputes trafficClient.liveBox from the user position copy and rangeNm.
void gf_updateTrafficBox();

// The box around centre reaching halfWidthFeet east and west and halfHeightDeg
// north and south; at a pole it spans every longitude.
QueryBox gf_boxAround(const LatLon& centre, double halfHeightDeg, double halfWidthFeet);

// A box the service can take: one part, or two when it crosses 180 degrees of
// longitude (its left edge then lies east of its right edge): from left to 180
// and from -180 to right.
std::vector<QueryBox> gf_boxParts(const QueryBox& box);

// "GUID=...&top=..&bottom=..&left=..&right=..&querytype=<querytype>&toffset=.."
std::string gf_trafficBody(const std::string& guid, const QueryBox& box, const char* querytype, int toffset);
// The buffered form: the same with buffercount 5 and buffertime 6.
std::string gf_bufferedTrafficBody(const std::string& guid, const QueryBox& box, int toffset);

} // namespace apv
