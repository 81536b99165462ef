/*
 * Runs a reader's loop and turns the way it ended into log lines, a header state and stop signals.
 * lf_readerFrame counts the thread, shows READER_OK and calls the loop, which reports through its
 * result and the code it leaves. Code 9999 ends without a warning or a stop report; another code
 * stops the other client and is reported. An exception takes the same way out after its own
 * warning and does not leave the frame.
 */
#include "livetraffic/reader_frame.h"

#include "shell/exit_request.h"
#include "shell/main_window.h"
#include "foundation/log.h"

#include <fmt/format.h>

namespace apv {

namespace {

void lf_logEnding(const ReaderNames& names, int code)
{
    switch (code) {
    case 9999:
        return;
    case 401:
        gf_logWarning(fmt::format("re-authentication to RT API is needed, restart {}", "APVA"));
        return;
    case 400:
        gf_logWarning(fmt::format("{} RT API: parameter fault", names.apiName));
        return;
    case 403:
        gf_logWarning(fmt::format("{} RT API: No data for this license type", names.apiName));
        return;
    default:
        gf_logWarning(fmt::format("{} RT API error: {}", names.apiName, code));
    }
}

void lf_setState(std::atomic<ReaderState>& state, ReaderState value)
{
    state = value;
    gf_invalidateRegion(headerBand);
}

// Counts by lifetime, so return and exception paths alike give the count back. A copy would count
// down without having counted up, hence the deleted copies.
struct RunningThread {
    RunningThread() { ++runningThreads; }
    ~RunningThread() { --runningThreads; }
    RunningThread(const RunningThread&) = delete;
    RunningThread& operator=(const RunningThread&) = delete;
};

} // namespace

void lf_logConnected(std::string_view readerName) { gf_logIndented(fmt::format("{} connected", readerName)); }

void lf_readerFrame(const ReaderNames& names, std::atomic<ReaderState>& state, const ReaderLoop& loop,
                    RtClient& other)
{
    const RunningThread counted;
    // A reader of an ended run leaves the next run's readers alone.
    const std::uint32_t otherRun = other.run.load();
    // With other.run 4 at the start and 5 after a reset, the flag belongs to the next run and
    // stays as it is.
    const auto stopOther = [&] {
        if (other.run.load() == otherRun)
            other.stopRequested = true;
    };
    int code = 0;
    try {
        lf_logConnected(names.logName);
        lf_setState(state, READER_OK);
        if (!loop(code)) {
            lf_setState(state, READER_STOPPED);
            lf_logEnding(names, code);
        }
    } catch (const std::exception& e) {
        // The reader is gone: one report, whatever code the loop had left.
        gf_logWarning(fmt::format("{} RT API exception: {}", names.apiName, e.what()));
        lf_setState(state, READER_STOPPED);
        stopOther();
        gf_readerStopped(names.stoppedName, false);
        return;
    } catch (...) {
        // Nothing of ours throws other kinds; a stray one must still not end the process.
        gf_logWarning(fmt::format("{} RT API exception: unknown", names.apiName));
        lf_setState(state, READER_STOPPED);
        stopOther();
        gf_readerStopped(names.stoppedName, false);
        return;
    }
    // Also reached when the loop returned true: a code still 0 stops the other reader too, without
    // a warning.
    if (code != 9999) {
        stopOther();
        gf_readerStopped(names.stoppedName, code == 401);
    }
}

} // namespace apv
