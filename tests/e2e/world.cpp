#include "e2e/world.h"

#include "support/read_file.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace apv::e2e {

namespace fs = std::filesystem;

namespace {

// Single quotes keep spaces and dollar signs from the shell; the path itself must hold no single
// quote.
std::string lf_quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::vector<std::string> lf_lines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The carriage return goes first, so that a line holding nothing else counts as empty too.
        // A file that can't be opened gives an empty list.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

std::int64_t lf_now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Our own variables replace whatever the calling shell had.
bool lf_overridden(std::string_view entry)
{
    // The equals sign makes a name match whole, while APVA_ without one takes the entire family.
    // The two display variables get no replacement, so the child sees neither.
    for (std::string_view name : {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "APVA_"})
        if (entry.substr(0, name.size()) == name)
            return true;
    return false;
}

// Follows the shell's convention: an end by SIGTERM (15) gives 143, by SIGKILL (9) 137.
int lf_exitCode(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

fs::path apvaProgram() { return fs::path(APVA_BINARY_DIR) / "src" / "app" / "apva"; }

// The thread starts within the initialiser list, so every member run() uses has to be declared
// ahead of thread_.
SimClock::SimClock(standin::Simulator& sim, int framesPerSecond)
    : sim_(sim), framesPerSecond_(framesPerSecond), thread_([this] { run(); })
{
}

SimClock::~SimClock()
{
    // The flag comes before the join, or run() would never return. The join can last as long as
    // the sleep until the next frame.
    stop_ = true;
    thread_.join();
}

void SimClock::setPace(double simSecondsPerSecond) { pace_ = simSecondsPerSecond; }

// Simulated time is counted in frames sent, not by the wall clock: 25 frames at 10 a second are
// 2.5 s, however long they took.
double SimClock::seconds() const { return static_cast<double>(frames_.load()) / framesPerSecond_; }

void SimClock::run()
{
    auto next = std::chrono::steady_clock::now();
    while (!stop_) {
        const double pace = pace_;
        if (pace <= 0) {
            std::this_thread::sleep_for(5ms);
            // Moves the deadline along during a pause; otherwise resuming would send a burst of
            // frames for the time spent paused.
            next = std::chrono::steady_clock::now();
            continue;
        }
        sim_.sendFrame();
        ++frames_;
        // Added to the last deadline, not to the present time, so a late frame doesn't slow the
        // average rate. Pace 2 at 10 frames a second gives a frame each 50 ms.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / (pace * framesPerSecond_)));
        std::this_thread::sleep_until(next);
    }
}

World::World(WorldOptions options) : options_(std::move(options))
{
    const fs::path script = fs::path(APVA_SOURCE_DIR) / "scripts" / "make_workdir.sh";
    const std::string command = "bash " + lf_quoted(script) + " " + lf_quoted(root()) + " --licence " +
                                standinLicence + " --scenario " + options_.scenario + " >/dev/null";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("make_workdir.sh failed: " + command);
    // Written once the script has run, so that the test's own scenario has the last word.
    if (!options_.simScenarioText.empty())
        test::writeFile(root() / "simulator" / "scenario.txt", options_.simScenarioText);
    if (!options_.settings.empty()) {
        fs::create_directories(appData() / "APVA");
        std::string xml = "<?xml version=\"1.0\"?>\r\n<parameters>\r\n";
        // Names and values go in unescaped, so they must hold no XML special characters.
        for (const auto& [key, value] : options_.settings)
            xml += "\t<parameter name=\"" + key + "\" value=\"" + value + "\" />\r\n";
        xml += "</parameters>\r\n";
        test::writeFile(appData() / "APVA" / "parameters.xml", xml);
    }

    downloads_ = std::make_unique<standin::DownloadServer>(fs::path(APVA_BINARY_DIR) / "downloads");
    downloads_->start("127.0.0.1", 0);

    standin::ServiceSetup setup;
    setup.licences[standinLicence] = {1, lf_now() + 30 * 86400};
    setup.rrl = 1000;
    setup.wrrl = 1000;
    setup.metarStation = "EDDF";
    setup.qnh = 1009;
    const fs::path trafficFile = root() / "traffic" / "scenario.json";
    if (fs::exists(trafficFile))
        setup.scenario = standin::gf_readScenarioFile(trafficFile.string());
    traffic_ = std::make_unique<standin::TrafficService>(setup);
    traffic_->start(0);
}

World::~World()
{
    // The check matters: kill with pid -1 would signal every process this user may signal. The
    // wait reaps the child, so no zombie stays behind.
    if (apva_ > 0) {
        ::kill(apva_, SIGKILL);
        ::waitpid(apva_, nullptr, 0);
    }
    stopSimulator();
    traffic_->stop();
    downloads_->stop();
}

void World::startSimulator()
{
    standin::SimulatorConfig config;
    config.socketPath = socketPath();
    config.framesPerSecond = options_.framesPerSecond;
    // The frames come from clock_ instead, which is built last because it keeps a reference to the
    // simulator.
    config.automaticFrames = false;
    config.liveryTitles = lf_lines(root() / "simulator" / "liveries.txt");
    config.scenario = standin::gf_loadScenario((root() / "simulator" / "scenario.txt").string());
    config.airportElevation = 364;
    config.traceFile = root() / "simulator" / "trace.log";
    sim_ = std::make_unique<standin::Simulator>(config);
    clock_ = std::make_unique<SimClock>(*sim_, options_.framesPerSecond);
}

void World::stopSimulator()
{
    // The clock goes first, as its thread may still be sending a frame to the simulator.
    clock_.reset();
    sim_.reset();
}

pid_t World::spawnApva(const fs::path& out, const fs::path& err)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (!lf_overridden(*e))
            env.emplace_back(*e);
    env.push_back("APVA_HEADLESS=1");
    env.push_back("APVA_APPDATA=" + appData().string());
    env.push_back("APVA_LOCALAPPDATA=" + (root() / "localappdata").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root() / "runtime").string());
    env.push_back("APVA_SIMCONNECT_SOCKET=" + socketPath().string());
    env.push_back("APVA_RT_BASE_URL=" + traffic_->baseUrl());
    env.push_back("APVA_DOWNLOAD_BASE_URL=" + downloads_->baseUrl());
    // These pointers lead into the strings of env, so nothing may be added to env from here on.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the child: relative output paths would be resolved in the
    // working folder.
    posix_spawn_file_actions_addchdir_np(&actions, work().c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const std::string program = apvaProgram().string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// True means only that the process was created; waitForLog tells when it has got somewhere. Call
// it again only after the last one was reaped, or its pid is lost.
bool World::startApva()
{
    apva_ = spawnApva(root() / "apva.out", root() / "apva.err");
    return apva_ > 0;
}

int World::runSecondInstance(std::chrono::milliseconds limit)
{
    const pid_t second = spawnApva(root() / "second.out", root() / "second.err");
    if (second <= 0)
        return -1;
    int status = 0;
    // The poll itself reaps the process, so only the timeout branch has to wait for it again.
    const bool ended = waitUntil([&] { return ::waitpid(second, &status, WNOHANG) == second; }, limit);
    if (!ended) {
        ::kill(second, SIGKILL);
        ::waitpid(second, nullptr, 0);
        return -1;
    }
    return lf_exitCode(status);
}

// More than a query: an exit status can be collected just once, so it is kept here for
// waitForExit, and the pid is cleared so that no later signal hits a process that reuses it.
bool World::apvaRunning()
{
    if (apva_ <= 0)
        return false;
    int status = 0;
    if (::waitpid(apva_, &status, WNOHANG) == apva_) {
        exitCode_ = lf_exitCode(status);
        apva_ = -1;
        return false;
    }
    return true;
}

void World::signalApva(int signal)
{
    if (apva_ > 0)
        ::kill(apva_, signal);
}

int World::waitForExit(std::chrono::milliseconds limit)
{
    if (!waitUntil([&] { return !apvaRunning(); }, limit))
        return -1;
    return exitCode_;
}

std::string World::log() const { return test::readFile(work() / "Log.txt"); }

std::string World::errorOutput() const { return test::readFile(root() / "apva.err"); }

// Passing the log's size from before an action as `from` waits for a new occurrence, not an old
// one.
bool World::waitForLog(std::string_view text, std::chrono::milliseconds limit, std::size_t from) const
{
    return waitUntil([&] { return log().find(text, from) != std::string::npos; }, limit);
}

// Counts matches that don't overlap: "aa" is found twice in "aaaa". The text must not be empty, as
// the search would then never advance.
std::size_t World::logCount(std::string_view text) const
{
    const std::string all = log();
    std::size_t n = 0;
    for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++n;
    return n;
}

std::string World::tail() const
{
    std::string all = log();
    if (all.size() > 6000)
        all = "..." + all.substr(all.size() - 6000);
    // A sanitizer's first report is the one that matters: keep it, whatever
    // lines of the message band came before it.
    std::string err = test::readFile(root() / "apva.err");
    // Cuts back to the start of the line with the match. If that is the first line, rfind gives
    // npos, and npos + 1 wraps to 0, which keeps everything.
    if (const auto report = err.find("Sanitizer"); report != std::string::npos && report > 200)
        err = "...\n" + err.substr(err.rfind('\n', report) + 1);
    if (err.size() > 8000)
        err = err.substr(0, 8000) + "...";
    return "\n--- Log.txt ---\n" + all + "\n--- apva stderr ---\n" + err;
}

std::string World::parametersXml() const { return test::readFile(appData() / "APVA" / "parameters.xml"); }

// An unreadable file and an absent name both give nullopt, while a stored empty value gives an
// empty string. The first of several equal names wins.
std::optional<std::string> World::storedSetting(const std::string& key) const
{
    pugi::xml_document doc;
    if (!doc.load_file((appData() / "APVA" / "parameters.xml").c_str()))
        return std::nullopt;
    for (const auto& node : doc.child("parameters").children("parameter"))
        if (key == node.attribute("name").value())
            return std::string(node.attribute("value").value());
    return std::nullopt;
}

} // namespace apv::e2e
