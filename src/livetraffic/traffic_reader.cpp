#include "livetraffic/traffic_reader.h"

#include "foundation/log.h"
#include "foundation/time.h"
#include "livetraffic/batch_handover.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/reader_frame.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/rt_request.h"
#include "livetraffic/traffic_box.h"
#include "livetraffic/traffic_client.h"
#include "records/traffic_handover.h"
#include "shell/main_window.h"

#include <fmt/format.h>

#include <array>
#include <condition_variable>
#include <mutex>

namespace apv {

namespace {

using nlohmann::json;

TrafficClient& tc = trafficClient;

// The run this thread's reader started in.
thread_local std::uint32_t readerRun = 0;

bool lf_stopping() { return tc.stopRequested.load() || tc.run.load() != readerRun; }

void lf_waitInterval() { gf_rtWait(tc.rrl, &tc.stopRequested); }

// Parses every line of one object of lines into liveRecords. Anything but an
// object fails in the JSON library, as an answer the reader cannot use.
void lf_parseLines(json& lines, bool skipEmpty)
{
    if (gf_isEmptyJson(lines))
        return;
    tc.startAnswer();
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        (void)it.key();
        if (skipEmpty && gf_isEmptyJson(*it))
            continue;
        tc.jsonRecord = std::move(*it);
        tc.processLine();
    }
    tc.endAnswer();
}

// The parsed buffered answers (one per part of the box) and the running buffer count.
struct BufferContext {
    std::vector<json> data;
    int counter = 0;
};

void lf_processBuffer(const char* name, BufferContext& context)
{
    for (json& data : context.data) {
        const auto it = data.find(name);
        if (it != data.end())
            lf_parseLines(*it, true);
    }
    tc.liveCount = static_cast<std::int64_t>(tc.liveRecords.size());
    gf_handOverTrafficBatch(tc, 6 * context.counter);
    ++context.counter;
}

// Who may touch the engine's data with the start-up history: the reader of
// the present run while the run start has not closed it.
enum class HistoryPhase { Open, Applying, Applied, Closed };

struct StartUpHistory {
    std::mutex mutex;
    std::condition_variable changed;
    int run = 0; // counts the opens: a reader of an earlier run holds an older number
    HistoryPhase phase = HistoryPhase::Open;
};

StartUpHistory history;

int lf_historyRun()
{
    std::lock_guard lock(history.mutex);
    return history.run;
}

// The reader's hold on the engine's data while it applies the history of one run.
class HistoryClaim {
public:
    explicit HistoryClaim(int run)
    {
        std::lock_guard lock(history.mutex);
        held_ = history.run == run && history.phase == HistoryPhase::Open;
        if (held_)
            history.phase = HistoryPhase::Applying;
    }
    ~HistoryClaim()
    {
        if (!held_)
            return;
        {
            std::lock_guard lock(history.mutex);
            history.phase = HistoryPhase::Applied;
        }
        history.changed.notify_all();
    }
    HistoryClaim(const HistoryClaim&) = delete;
    HistoryClaim& operator=(const HistoryClaim&) = delete;
    bool held() const { return held_; }

private:
    bool held_ = false;
};

// What one polled cycle did with the loop.
enum class Cycle { Next, Leave };

// One request per part of the live box, the service's interval apart. An
// outcome without an answer is logged under the request's names and the next
// part follows; an answer goes to onAnswer, whose false ends the walk (and
// makes the result false).
template <class Body, class OnAnswer>
bool lf_requestParts(Body body, const char* transportName, const char* emptyText, OnAnswer onAnswer)
{
    const std::vector<QueryBox> parts = gf_boxParts(tc.liveBoxCopy());
    for (std::size_t i = 0; i < parts.size() && !lf_stopping(); ++i) {
        if (i > 0)
            lf_waitInterval();
        RtResult r = gf_rtRequest(tc.curl, rtTrafficPath, body(parts[i]), tc.response, &tc.stopRequested);
        // An answer that comes after the stop, or after the run's end, is not used.
        if (lf_stopping())
            break;
        switch (r.outcome) {
        case RtOutcome::NoHandle:
            gf_logWarning("curl init error ?");
            break;
        case RtOutcome::Transport:
            if (!lf_stopping())
                gf_logWarning(fmt::format("{} {}: {}", gf_timeText(gf_systemNow()), transportName, r.error));
            break;
        case RtOutcome::Empty:
            gf_logWarning(emptyText);
            break;
        case RtOutcome::Answered:
            if (!onAnswer(r))
                return false;
            break;
        }
    }
    return true;
}

} // namespace

void gf_openStartUpHistory()
{
    std::unique_lock lock(history.mutex);
    // A reader of the ended run still applying its history finishes first.
    history.changed.wait(lock, [] { return history.phase != HistoryPhase::Applying; });
    ++history.run;
    history.phase = HistoryPhase::Open;
}

void gf_closeStartUpHistory()
{
    std::unique_lock lock(history.mutex);
    history.changed.wait(lock, [] { return history.phase != HistoryPhase::Applying; });
    history.phase = HistoryPhase::Closed;
}

bool lf_bufferedTraffic(int& code)
{
    if (tc.guid.empty())
        return false;
    // Taken before the request: an answer that outlives its run is not applied to the next one.
    const int run = lf_historyRun();
    bool processing = false;
    BufferContext context;
    try {
        lf_requestParts(
            [](const QueryBox& part) { return gf_bufferedTrafficBody(tc.guid, part, tc.toffset.load()); },
            "buffer traffic code_t", "buffer traffic: empty content", [&](RtResult& r) {
                if (r.status == 200) {
                    tc.rrl = gf_boundedInterval(r.answer, "rrl");
                    tc.collectIds = true;
                    json& data = r.answer["data"];
                    if (!gf_isEmptyJson(data))
                        context.data.push_back(std::move(data));
                } else {
                    code = r.status;
                    if (r.status == 406)
                        gf_logWarning(fmt::format(" buffer traffic msg {}", gf_textMember(r.answer, "message", "")));
                }
                return true;
            });
        if (!context.data.empty()) {
            const HistoryClaim claim(run);
            if (claim.held()) {
                processing = true;
                for (const char* name : {"buffer_4", "buffer_3", "buffer_2", "buffer_1", "buffer_0"})
                    lf_processBuffer(name, context);
            } else {
                gf_logWarning("buffer traffic came after the start, dropped");
            }
        }
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("buffer traffic exception: {}", e.what()));
        // A buffer half processed must not stay behind for the first polled batch.
        tc.liveRecords.clear();
    }
    lf_waitInterval();
    if (lf_stopping()) {
        code = 9999;
        return false;
    }
    return processing;
}

namespace {

Cycle lf_pollOnce(int& code)
{
    bool answered = false;
    try {
        const bool walked = lf_requestParts(
            [](const QueryBox& part) { return gf_trafficBody(tc.guid, part, "locationtraffic", tc.toffset.load()); },
            "curl traffic code_t", "traffic receive: empty content", [&](RtResult& r) {
                if (r.status == 200) {
                    tc.rrl = gf_boundedInterval(r.answer, "rrl");
                    answered = true;
                    lf_parseLines(r.answer["data"], false);
                } else if (r.status == 406) {
                    gf_logWarning(fmt::format("curl traffic msg {}", gf_textMember(r.answer, "message", "")));
                } else {
                    tc.liveRecords.clear();
                    code = lf_stopping() ? 9999 : r.status;
                    return false;
                }
                return true;
            });
        if (!walked)
            return Cycle::Leave;
        if (answered) {
            tc.liveCount = static_cast<std::int64_t>(tc.liveRecords.size());
            gf_handOverTrafficBatch(tc, polledBatchDelaySeconds);
        }
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("traffic exception: {}", e.what()));
        tc.liveRecords.clear();
    }
    return Cycle::Next;
}

} // namespace

bool lf_trafficLoop(int& code)
{
    readerRun = tc.run.load();
    if (tc.guid.empty())
        return false;
    if (!lf_bufferedTraffic(code) && !lf_stopping())
        gf_logWarning(fmt::format("buffer failed {}", code));
    while (!lf_stopping()) {
        if (lf_pollOnce(code) == Cycle::Leave)
            return false;
        if (lf_stopping())
            break;
        lf_waitInterval();
    }
    code = 9999;
    return false;
}

namespace {

// The header shows a reader's data once it has some, and no data once it has none again.
template <class Flag>
void lf_showReaderData(bool hasData, Flag& shown, std::atomic<ReaderState>& state)
{
    if (hasData && !shown) {
        shown = true;
        state = READER_OK;
        gf_invalidateRegion(headerBand);
    } else if (!hasData && shown) {
        state = READER_NO_DATA;
        gf_invalidateRegion(headerBand);
        shown = false;
    }
}

} // namespace

void TrafficReader() { lf_readerFrame(trafficReaderNames, mainWindow.trafficState, lf_trafficLoop, weatherClient); }

void gf_updateRtStates()
{
    MainWindow& w = mainWindow;
    if (!w.rtConnected)
        return;
    WeatherClient& wc = weatherClient;
    lf_showReaderData(wc.weatherOk, wc.weatherShown, w.weatherState);
    lf_showReaderData(tc.liveCount > 0, tc.trafficShown, w.trafficState);
}

void gf_takeOverTrafficIds()
{
    tc.collectIds.exchange(false);
    std::set<std::string> callsigns;
    std::set<std::uint32_t> ids;
    {
        std::lock_guard lock(tc.idsMutex);
        callsigns.swap(tc.liveCallsigns);
        ids.swap(tc.liveIds);
    }
    if (const auto& takeOver = gf_trafficParkingHooks().takeOverIds)
        takeOver(std::move(callsigns), std::move(ids));
}

} // namespace apv
