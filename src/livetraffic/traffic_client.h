#pragma once
// The client of the traffic reader and of the parked-traffic query, and the
// parse of one live line into a record.
#include "foundation/geodesy.h"
#include "foundation/time_source.h"
#include "livetraffic/rt_client.h"
#include "records/traffic_records.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace apv {

class TrafficClient : public RtClient {
public:
    TrafficClient();

    // Back to the start values for the next run (the restart); the intervals stay.
    void reset();

    // Parses jsonRecord and appends a LiveRecord when every filter accepts it.
    void processLine();
    // The parked overload: parses parkedLine, memberName being its hex id.
    void processLine(const std::string& memberName);

    bool readRegistration(LiveRecord& record);
    bool acceptCategory(const AircraftBase& base);
    bool readHexId(LiveRecord& record);
    // Needs point.groundSpeed already read. Only for processLine: an altitude no
    // aircraft can have ends the line there.
    void readAltitude(TrackPoint& point);
    void readParkedRegistration(ParkedRecord& record);

    // Around the lines of one answer: when every line of it is refused for
    // its time stamp, the clocks disagree; that is said once a run.
    void startAnswer();
    void endAnswer();

    // The parked request and its parse; code is written on a refused query.
    bool fetchParkedTraffic(int& code);

    // The values other threads write while the reader reads them, copied under boxMutex.
    LatLon positionCopy() const;
    void setPosition(const LatLon& p);
    QueryBox liveBoxCopy() const;
    std::optional<double> airportElevationCopy() const;
    void setAirportElevation(std::optional<double> feet);

    // Inserts into liveCallsigns / liveIds under idsMutex.
    void collect(const std::string& callsign, std::uint32_t hexId);

    bool trafficShown = false;
    std::vector<ParkedRecord> parkedRecords;
    QueryBox liveBox = defaultQueryBox;
    QueryBox parkedBox = defaultQueryBox;
    std::string parkedResponse;
    nlohmann::json parkedLine;
    CURL* parkedCurl = nullptr;
    std::vector<LiveRecord> liveRecords = reservedRecords();
    std::set<std::string> liveCallsigns;
    std::set<std::uint32_t> liveIds;
    LatLon position;
    LatLon boxCentre;
    // The time source reads this very stamp, so there is one, not two.
    std::atomic<double>& latestTimestamp = latestTrafficTimestamp;
    double boxRangeNm = -1;
    std::optional<double> airportElevation;
    std::atomic<std::int32_t> qnh{1013};
    std::atomic<std::int64_t> liveCount{0};
    std::atomic<bool> collectIds{false};
    bool blockReportPending = true;
    // Hex id and field of each refusal logged this run.
    std::set<std::string> refusalsLogged;
    int answerLines = 0;
    int answerStampRefusals = 0;
    bool clockWarned = false;

    // Guards position, liveBox, boxCentre, boxRangeNm and airportElevation.
    mutable std::mutex boxMutex;
    // Guards liveCallsigns and liveIds: the take-over must not overlap an insertion.
    std::mutex idsMutex;

private:
    static std::vector<LiveRecord> reservedRecords()
    {
        std::vector<LiveRecord> v;
        v.reserve(384);
        return v;
    }
};

extern TrafficClient trafficClient;

} // namespace apv
