/*
 * Answers HTTP GET requests from one folder, with overrides for single paths that may be set while
 * it runs. start() binds the port and runs httplib's loop on thread_; a request lands in handle(),
 * which logs the path and then tries redirect, failure, served bytes, trickle and stall in that
 * order before it reads a file. Overrides and request log are shared with httplib's threads under
 * mutex_. stopping_ ends answers still being sent, so that stop() can join.
 */
#include "download_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace apv::standin {

namespace {

// A request path that stays inside the served folder, or empty.
std::filesystem::path lf_safeRelative(const std::string& path)
{
    std::filesystem::path relative;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Empty parts and single dots vanish: "a//./b" becomes a/b.
        if (part.empty() || part == ".")
            continue;
        // One such part voids the whole path, and the empty result makes handle() answer 404.
        if (part == ".." || part.find('\\') != std::string::npos)
            return {};
        relative /= part;
    }
    return relative;
}

} // namespace

DownloadServer::DownloadServer(std::filesystem::path root) : root_(std::move(root)) {}

DownloadServer::~DownloadServer() { stop(); }

int DownloadServer::start(const std::string& host, int port)
{
    server_ = std::make_unique<httplib::Server>();
    host_ = host;
    // The capture group drops the leading slash, so "/release/version.json" is looked up as
    // "release/version.json", the form the overrides are keyed by.
    server_->Get(R"(/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
        handle(request.matches[1].str(), &response);
    });
    // bind_to_port only tells success, so the asked port is kept; a failed bind leaves a value
    // below 1.
    port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0)
        throw std::runtime_error("download server cannot listen on " + host);
    stopping_ = false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Returning earlier would let a stop() come before the loop runs, when httplib has nothing to
    // stop yet.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void DownloadServer::stop()
{
    // A second call, such as the destructor's after an explicit stop(), does nothing.
    if (!server_)
        return;
    // Set before the join, which waits for answers in progress; trickles and stalls leave their
    // loops on it.
    stopping_ = true;
    server_->stop();
    // Not joinable when start() threw before it made the thread.
    if (thread_.joinable())
        thread_.join();
    server_.reset();
}

std::string DownloadServer::baseUrl() const { return "http://" + host_ + ":" + std::to_string(port_) + "/"; }

void DownloadServer::redirect(const std::string& path, const std::string& location)
{
    std::lock_guard lock(mutex_);
    redirects_[path] = location;
}

void DownloadServer::stall(const std::string& path)
{
    std::lock_guard lock(mutex_);
    stalls_.push_back(path);
}

void DownloadServer::trickle(const std::string& path, std::string body, std::chrono::milliseconds interval)
{
    std::lock_guard lock(mutex_);
    trickles_[path] = {std::move(body), interval};
}

void DownloadServer::fail(const std::string& path, int status, int answeredFirst)
{
    std::lock_guard lock(mutex_);
    failures_[path] = {status, answeredFirst};
}

void DownloadServer::serve(const std::string& path, std::string body)
{
    std::lock_guard lock(mutex_);
    served_[path] = std::move(body);
}

std::vector<std::string> DownloadServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void DownloadServer::handle(const std::string& path, void* out)
{
    // Passed as void* because the header declares only httplib::Server.
    auto& response = *static_cast<httplib::Response*>(out);
    bool stalled = false;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        if (auto it = redirects_.find(path); it != redirects_.end()) {
            response.status = 302;
            response.set_header("Location", it->second);
            response.set_content("moved", "text/plain");
            return;
        }
        auto failure = failures_.find(path);
        // With answeredFirst 2, two requests count it down to 0 and go on to the usual answers;
        // the third gets the failure status.
        if (failure != failures_.end() && failure->second.answeredFirst > 0) {
            --failure->second.answeredFirst;
        } else if (failure != failures_.end()) {
            response.status = failure->second.status;
            response.set_content("failed on request", "text/plain");
            return;
        }
        if (auto it = served_.find(path); it != served_.end()) {
            response.status = 200;
            response.set_content(it->second, "application/octet-stream");
            return;
        }
        if (auto it = trickles_.find(path); it != trickles_.end()) {
            response.status = 200;
            // Copied, because the provider runs after mutex_ is released, when trickle() may
            // replace the entry.
            const auto [body, interval] = it->second;
            // httplib calls the provider with a growing offset until the size is reached: 5 bytes
            // at 200 ms take about one second.
            response.set_content_provider(
                body.size(), "application/octet-stream",
                [this, body, interval](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // Waits in short steps, so that stop() ends the answer soon.
                    for (auto waited = std::chrono::milliseconds(0); waited < interval && !stopping_;
                         waited += std::chrono::milliseconds(10))
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    return !stopping_ && sink.write(body.data() + offset, 1);
                });
            return;
        }
        stalled = std::find(stalls_.begin(), stalls_.end(), path) != stalls_.end();
    }
    if (stalled) {
        // Without a length the header goes out alone; returning false ends the answer once the
        // client leaves or stop() is called.
        response.set_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
            while (!stopping_ && sink.is_writable())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return false;
        });
        return;
    }
    const std::filesystem::path relative = lf_safeRelative(path);
    std::error_code ec;
    const std::filesystem::path file = root_ / relative;
    // The overload with ec turns a file system error into a 404 instead of an exception.
    if (relative.empty() || !std::filesystem::is_regular_file(file, ec)) {
        response.status = 404;
        response.set_content("not found", "text/plain");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    response.status = 200;
    response.set_content(body.str(), "application/octet-stream");
}

} // namespace apv::standin
