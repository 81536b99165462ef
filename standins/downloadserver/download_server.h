#pragma once
// Stand-in for the maker's download server: serves the files of one folder
// over HTTP on a loopback port. A missing file is 404; redirects and stalls
// happen only where a test asks for them.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace apv::standin {

class DownloadServer {
public:
    explicit DownloadServer(std::filesystem::path root);
    ~DownloadServer();
    DownloadServer(const DownloadServer&) = delete;
    DownloadServer& operator=(const DownloadServer&) = delete;

    // Binds (port 0: any free port) and serves on a thread of its own until
    // stop(). Returns the port; throws std::runtime_error when it cannot bind.
    int start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;

    // Answers the path (relative, e.g. "release/version.json") with a 302 to location.
    void redirect(const std::string& path, const std::string& location);
    // Answers the path with a 200 header and then sends nothing.
    void stall(const std::string& path);
    // Answers the path with 200 and these bytes, one byte each interval: a
    // server slow enough to need the transfer's total time limit.
    void trickle(const std::string& path, std::string body, std::chrono::milliseconds interval);
    // Answers the path with this status and a short body, once it has been
    // answered as usual answeredFirst times (a file that goes between a probe
    // and its download).
    void fail(const std::string& path, int status, int answeredFirst = 0);
    // Answers the path with 200 and these bytes in place of the file (a
    // corrupt archive, a truncated stand file), leaving the served folder alone.
    void serve(const std::string& path, std::string body);

    // The paths asked for so far, in order.
    std::vector<std::string> requests() const;

private:
    void handle(const std::string& path, void* response);

    std::filesystem::path root_;
    std::string host_;
    int port_ = 0;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, std::string> redirects_;
    struct Failure {
        int status;
        int answeredFirst;
    };
    std::map<std::string, Failure> failures_;
    std::map<std::string, std::string> served_;
    std::vector<std::string> stalls_;
    std::map<std::string, std::pair<std::string, std::chrono::milliseconds>> trickles_;
    std::vector<std::string> requests_;
};

} // namespace apv::standin
