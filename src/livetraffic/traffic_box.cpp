/*
 * Turns the user's position and range into the latitude and longitude box that traffic requests
 * ask for. gf_updateTrafficBox stores it in trafficClient under boxMutex, and requests later work
 * on a copy. A box across the 180 degree meridian is kept whole with left greater than right until
 * gf_boxParts splits it for sending.
 */
#include "livetraffic/traffic_box.h"

#include "shell/run_state.h"
#include "shell/user_position_copy.h"
#include "livetraffic/rt_request.h"
#include "livetraffic/traffic_client.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace apv {

QueryBox gf_boxAround(const LatLon& centre, double halfHeightDeg, double halfWidthFeet)
{
    QueryBox box;
    box.top = centre.lat + halfHeightDeg;
    box.bottom = centre.lat - halfHeightDeg;
    // Centre 89.5 with half height 1 gives top 90.5, which is cut to 90; bottom stays 88.5.
    if (box.top >= 90.0 || box.bottom <= -90.0) {
        // A pole inside the box: every longitude is near.
        box.top = std::min(box.top, 90.0);
        box.bottom = std::max(box.bottom, -90.0);
        box.left = -180.0;
        box.right = 180.0;
        return box;
    }
    box.left = gf_destinationPoint(centre, -pi / 2, halfWidthFeet).lon;
    box.right = gf_destinationPoint(centre, pi / 2, halfWidthFeet).lon;
    return box;
}

std::vector<QueryBox> gf_boxParts(const QueryBox& box)
{
    // Left 179 and right -179 become 179 to 180 and -180 to -179.
    if (box.left <= box.right)
        return {box};
    QueryBox west = box;
    west.right = 180.0;
    QueryBox east = box;
    east.left = -180.0;
    return {west, east};
}

void gf_updateTrafficBox()
{
    const UserPosition user = gf_userPositionCopy();
    const LatLon p{user.latitude, user.longitude};
    // A position this close to 0, 0 is not used; the former box stays.
    if (p.lat >= 0 && p.lat <= nullIslandMaxLat && p.lon >= 0 && p.lon <= nullIslandMaxLon)
        return;
    const double range = rangeNm.load();
    TrafficClient& c = trafficClient;
    std::lock_guard lock(c.boxMutex);
    // Moves below 0.00015 degrees, about 17 m of latitude, keep the box unless the range changed.
    if (std::abs(p.lat - c.boxCentre.lat) < 0.00015 && std::abs(p.lon - c.boxCentre.lon) < 0.00015 &&
        range == c.boxRangeNm)
        return;
    c.boxCentre = p;
    c.boxRangeNm = range;
    // A range of 60 nautical miles gives about 1.00 degree of half height and 364567 feet of half
    // width.
    c.liveBox = gf_boxAround(p, range * 1.852 / 111.2, range * 6076.11549);
}

std::string gf_trafficBody(const std::string& guid, const QueryBox& box, const char* querytype, int toffset)
{
    return fmt::format("GUID={}&top={:.2F}&bottom={:.2F}&left={:.2F}&right={:.2F}&querytype={}&toffset={}",
                       gf_formValue(guid), box.top, box.bottom, box.left, box.right, querytype, toffset);
}

std::string gf_bufferedTrafficBody(const std::string& guid, const QueryBox& box, int toffset)
{
    return gf_trafficBody(guid, box, "locationtraffic", toffset) + fmt::format("&buffercount={}&buffertime={}", 5, 6);
}

} // namespace apv
