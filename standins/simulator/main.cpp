// apva-simulator: the simulator stand-in as a program of its own.
#include "simulator/simulator.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

namespace {

std::atomic<bool> stopRequested{false};

void lf_onSignal(int) { stopRequested = true; }

// Titles are kept as they stand, blanks at either end included, because the simulator compares
// them exactly. Empty lines and those beginning with # are skipped.
std::vector<std::string> lf_readTitles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read livery list " + path);
    std::vector<std::string> titles;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves the CR of a CRLF file in place; as part of the title it would match
        // no create call.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() != '#')
            titles.push_back(line);
    }
    return titles;
}

} // namespace

int main(int argc, char** argv)
{
    apv::standin::SimulatorConfig config;
    // The server thread makes the frames at the set rate; nothing here calls sendFrame().
    config.automaticFrames = true;
    // The socket, livery and scenario paths reach config only when given, so its defaults stand
    // otherwise. An empty trace or state log path means no file.
    std::string socket, liveries, scenario, trace, stateLog;
    std::vector<std::uint32_t> version;
    double quitAfter = 0;
    bool flightNotRunning = false;

    CLI::App app{"Stand-in flight simulator for APVA's SimConnect layer"};
    app.add_option("--socket", socket, "Unix socket to listen on (default: as the client library looks for it)");
    app.add_option("--app-name", config.applicationName, "Application name of the open message")
        ->capture_default_str();
    // CLI11 refuses any other count, so version holds either none or four numbers below.
    app.add_option("--app-version", version, "Four version numbers of the open message")->expected(4);
    app.add_option("--fps", config.framesPerSecond, "Frames per simulator second")->capture_default_str()
        ->check(CLI::PositiveNumber);
    // Has no effect on the pace: --fps 10 with a reported rate of 60 sends ten frames a second
    // that each claim 60.
    app.add_option("--reported-frame-rate", config.reportedFrameRate, "Frame rate carried by frame events")
        ->capture_default_str();
    app.add_option("--liveries", liveries, "File of installed livery titles, one a line");
    app.add_option("--airport-elevation", config.airportElevation, "Flat ground elevation in feet")
        ->capture_default_str();
    app.add_option("--scenario", scenario, "Scenario file of the user aircraft");
    app.add_option("--trace", trace, "Write the call trace to this file");
    app.add_option("--state-log", stateLog, "Write the per-frame AI state log to this file");
    app.add_option("--user-object-id", config.userObjectId, "Object id of the user aircraft")->capture_default_str();
    app.add_flag("--flight-not-running", flightNotRunning, "Start with no flight running");
    app.add_option("--quit-after", quitAfter, "Send the quit message after this many seconds, then end");
    CLI11_PARSE(app, argc, argv);

    // An unreadable file, a bad scenario line and a socket that cannot be bound all throw and end
    // the program with 1.
    try {
        if (!socket.empty())
            config.socketPath = socket;
        if (version.size() == 4) {
            config.versionMajor = version[0];
            config.versionMinor = version[1];
            config.buildMajor = version[2];
            config.buildMinor = version[3];
        }
        if (!liveries.empty())
            config.liveryTitles = lf_readTitles(liveries);
        if (!scenario.empty())
            config.scenario = apv::standin::gf_loadScenario(scenario);
        config.traceFile = trace;
        config.stateLogFile = stateLog;
        config.flightRunning = !flightNotRunning;

        // From here on a signal ends the loop below instead of the process, so sim's destructor
        // runs and removes the socket file.
        std::signal(SIGINT, lf_onSignal);
        std::signal(SIGTERM, lf_onSignal);
        apv::standin::Simulator sim(config);
        // The constructor is already listening, so a client may connect as soon as this line is
        // out.
        std::cout << "apva-simulator listening on " << sim.socketPath().string() << std::endl;
        const auto start = std::chrono::steady_clock::now();
        while (!stopRequested) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The default of 0 keeps the simulator running until a signal. The check comes about
            // every 50 ms, so the quit may be that much late.
            if (quitAfter > 0 &&
                std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(quitAfter)) {
                sim.sendQuit();
                // Leaves the client time to read the quit message before the destructor closes the
                // connection and drops what is still queued.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                break;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "apva-simulator: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
