// apva-traffic-service: the live-traffic service stand-in as a program of its
// own, for the demo. It listens on 127.0.0.1 until SIGINT or SIGTERM.
#include "trafficservice/traffic_service.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
// A signal handler may portably do little more than set a flag of this type, so the shutdown
// itself is left to the loop in main.
volatile std::sig_atomic_t stopSignal = 0;
void lf_onSignal(int) { stopSignal = 1; }

std::int64_t lf_now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Stand-in of the live-traffic service"};
    int port = 0;
    std::vector<std::string> licences;
    int type = 1;
    int days = 30;
    apv::standin::ServiceSetup setup;
    int rrl = 2000;
    int wrrl = 2000;
    std::string qnh = "1013";
    app.add_option("--port", port, "port on 127.0.0.1 (0: any free one)");
    app.add_option("--license", licences, "a licence key the service accepts")->required();
    app.add_option("--type", type, "licence type: 1 standard, 2 professional");
    app.add_option("--days", days, "days until the licences expire");
    app.add_option("--guid", setup.guid, "session GUID the login answers with");
    app.add_option("--rrl", rrl, "traffic interval in ms");
    app.add_option("--wrrl", wrrl, "weather interval in ms");
    app.add_option("--metar", setup.metarStation, "nearest METAR station");
    app.add_option("--qnh", qnh, "QNH answered: an integer, a decimal, or text in quotes");
    app.add_flag("--one-session", setup.oneSessionOnly, "refuse a second login with 405");
    std::string scenarioFile;
    bool demo = false;
    std::vector<std::string> recorded;
    app.add_option("--scenario", scenarioFile, "traffic scenario file (JSON)");
    app.add_flag("--demo-traffic", demo, "the built-in scenario around the METAR station's airport");
    app.add_option("--recorded", recorded, "recorded traffic answers, replayed in turn as they stand");
    // On a bad option, a missing licence or a help request this macro returns from main with the
    // parser's exit code.
    CLI11_PARSE(app, argc, argv);

    try {
        // A scenario file takes precedence over the demo flag; with neither, the setup keeps its
        // default scenario.
        if (!scenarioFile.empty())
            setup.scenario = apv::standin::gf_readScenarioFile(scenarioFile);
        else if (demo)
            setup.scenario = apv::standin::gf_demoScenario();
        for (const auto& file : recorded) {
            // Binary mode keeps the recorded answers byte for byte.
            std::ifstream in(file, std::ios::binary);
            if (!in)
                throw std::runtime_error("cannot read " + file);
            std::ostringstream text;
            text << in.rdbuf();
            setup.recordedTraffic.push_back(text.str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    // All keys share one type and expiry time. The cast comes before the multiplication so that a
    // large day count is not multiplied as int; 30 days add 2592000 seconds.
    for (const auto& key : licences)
        setup.licences[key] = {type, lf_now() + static_cast<std::int64_t>(days) * 86400};
    setup.rrl = rrl;
    setup.wrrl = wrrl;
    try {
        // Parsing decides the JSON type: 1013 becomes an integer, 1013.2 a decimal, and "1013"
        // with its quotes a string. Input that is not JSON is kept as plain text.
        setup.qnh = nlohmann::json::parse(qnh);
    } catch (const nlohmann::json::exception&) {
        setup.qnh = qnh;
    }

    // The setup must be complete here, since it is handed over on construction.
    apv::standin::TrafficService service(setup);
    try {
        service.start(port);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::signal(SIGINT, lf_onSignal);
    std::signal(SIGTERM, lf_onSignal);
    fmt::print("apva-traffic-service listening on {}\n", service.baseUrl());
    // Output to a pipe is buffered, so without the flush a program waiting for this line might not
    // see it while the service runs.
    std::fflush(stdout);
    // A signal is noticed within about 100 ms, and the service is then stopped from the main
    // thread.
    while (stopSignal == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    service.stop();
    return 0;
}
