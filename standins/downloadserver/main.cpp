// apva-download-server: serves a folder as the maker's download server for the demo.
#include "download_server.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

namespace {
// The handler does no more than set this flag, since little else is allowed in a signal handler;
// main() polls it.
volatile std::sig_atomic_t stopRequested = 0;
void lf_onSignal(int) { stopRequested = 1; }
} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Serves a folder over HTTP on a loopback port, as the APVA download server"};
    std::string root = ".";
    std::string host = "127.0.0.1";
    int port = 0;
    std::string portFile;
    app.add_option("--root", root, "folder to serve")->check(CLI::ExistingDirectory);
    app.add_option("--host", host, "loopback address to listen on")->check([](const std::string& h) {
        return (h.rfind("127.", 0) == 0 || h == "localhost" || h == "::1") ? std::string() : "not a loopback address";
    });
    app.add_option("--port", port, "port (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--port-file", portFile, "write the chosen port into this file");
    CLI11_PARSE(app, argc, argv);

    std::signal(SIGINT, lf_onSignal);
    std::signal(SIGTERM, lf_onSignal);
    apv::standin::DownloadServer server(root);
    try {
        server.start(host, port);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // Written after start() has bound, so it holds the real port even when 0 was asked for.
    if (!portFile.empty())
        std::ofstream(portFile) << server.port() << "\n";
    // std::endl flushes, so a reader on a pipe sees the line while the program keeps running.
    std::cout << "serving " << root << " at " << server.baseUrl() << std::endl;
    while (stopRequested == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
