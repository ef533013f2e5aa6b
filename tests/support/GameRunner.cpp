/*
 * Runs the game binary headless through the shell and turns what it leaves behind into a result
 * that tests can query. runGame sets up a work directory, builds one command line, waits for it to
 * finish, and then collects the exit code, wall time, stderr and JSON dump. The query methods read
 * that dump and give an empty answer when it is not an object, so a run that died early yields no
 * data.
 */
#include "GameRunner.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lumi::test {
namespace {

// Single quotes make everything literal except the quote itself, which is closed, escaped and
// reopened: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string binaryDir() {
    // An environment variable beats the compiled-in path, and one set to an empty string counts as
    // unset.
    if (const char* b = std::getenv("LUMI_BINARY_DIR"); b && *b) return b;
#ifdef LUMI_BINARY_DIR
    return LUMI_BINARY_DIR;
#else
    return "build";
#endif
}

}  // namespace

std::string assetsDirectory() {
    if (const char* a = std::getenv("LUMI_ASSETS"); a && *a) return a;
    if (const char* s = std::getenv("LUMI_SOURCE_DIR"); s && *s) return std::string(s) + "/content/build/pack";
#ifdef LUMI_SOURCE_DIR
    return std::string(LUMI_SOURCE_DIR) + "/content/build/pack";
#else
    return "content/build/pack";
#endif
}

std::string makeTempDirectory(const std::string& prefix) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // The process id and counter keep names apart among running tests, but ids are reused, so
    // leftovers from an earlier run are cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

TempFolder::~TempFolder() {
    const char* keep = std::getenv("LUMI_KEEP_TEMP");
    // A non-empty value other than 0 keeps the folder for inspection.
    if (keep && *keep && std::string_view(keep) != "0") return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

GameRun runGame(const std::string& script, const GameRunOptions& options) {
    GameRun run;
    std::string work = makeTempDirectory("lumi_run");
    run.workDirectory = removedWhenReleased(work);
    run.dataDir = options.dataDir.empty() ? work + "/data" : options.dataDir;
    std::error_code ignored;  // a data directory that cannot be made is for the game to cope with
    std::filesystem::create_directories(run.dataDir, ignored);
    std::string scriptPath = work + "/script.txt", dumpPath = work + "/dump.json", errPath = work + "/stderr.txt";
    std::ofstream(scriptPath) << script;

    std::string cmd;
    // timeout sends SIGTERM at the limit and SIGKILL five seconds later if the game still runs.
    if (options.timeoutSeconds > 0) cmd = "timeout -k 5 " + std::to_string(options.timeoutSeconds) + " ";
    cmd += shellQuote(binaryDir() + "/lumivessa") + " --headless --replay " +
           shellQuote(options.replayPath.empty() ? scriptPath : options.replayPath) + " --dump " +
           shellQuote(dumpPath) + " --data-dir " + shellQuote(run.dataDir) + " --assets " +
           shellQuote(options.assets.empty() ? assetsDirectory() : options.assets);
    bool endpointGiven = false;
    for (const auto& a : options.extraArgs) {
        if (a == "--analytics-endpoint") endpointGiven = true;
        cmd += " " + shellQuote(a);
    }
    if (!options.analytics && !endpointGiven) cmd += " --no-analytics";
    cmd += " >/dev/null 2>" + shellQuote(errPath);

    auto start = std::chrono::steady_clock::now();
    int status = std::system(cmd.c_str());
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Follows the shell's own convention for death by signal: SIGKILL, number 9, gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.stderrText = readAll(errPath);
    std::string dumpText = readAll(dumpPath);
    // With exceptions turned off, a half-written dump becomes a discarded value, which is not an
    // object.
    if (!dumpText.empty()) run.dump = nlohmann::json::parse(dumpText, nullptr, false);
    std::filesystem::remove_all(work + "/script.txt");
    return run;
}

// A path match anywhere wins over a name match, even an earlier one. The pointer leads into dump
// and lives no longer than it.
const nlohmann::json* GameRun::node(const std::string& path) const {
    if (!dump.is_object()) return nullptr;
    for (const auto& n : dump["nodes"])
        if (n["path"] == path) return &n;
    for (const auto& n : dump["nodes"])
        if (n["name"] == path) return &n;
    return nullptr;
}

// Keeps the dump's order and repeats, so tests can check sequence and count.
std::vector<std::string> GameRun::soundFiles(const std::string& call) const {
    std::vector<std::string> files;
    if (!dump.is_object()) return files;
    for (const auto& s : dump["sounds"])
        if (s["call"] == call) files.push_back(s["file"]);
    return files;
}

bool GameRun::logContains(const std::string& text) const {
    if (!dump.is_object()) return false;
    for (const auto& l : dump["log"])
        if (l["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> GameRun::hostCalls() const {
    std::vector<std::string> calls;
    if (!dump.is_object()) return calls;
    for (const auto& h : dump["host"]) calls.push_back(h["call"]);
    return calls;
}

}  // namespace lumi::test
