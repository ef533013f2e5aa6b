/*
 * Plays a level by starting this same test executable again with the job in an environment
 * variable, then gathering what that process left behind. The parent writes the script, packs the
 * level number and command line into the variable, forks, execs and waits. In the new process
 * playLevelIfAsked() unpacks the variable and runs the game through LevelLaunch. Results come back
 * only as the exit status and as files in the request's work folder.
 */
#include "LevelRun.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/AppDelegate.hpp"
#include "engine/core/Director.hpp"
#include "engine/runtime/Application.hpp"
#include "scenes/Navigation.hpp"

namespace lumi::test {
namespace {

// The level to open, then the game's command line, one item a line.
constexpr const char* kLevelRunVariable = "LUMI_LEVEL_RUN";

// The game's own launch, then the level at once (as the level screen would open it).
class LevelLaunch : public AppDelegate {
public:
    explicit LevelLaunch(int whichLevel) : m_whichLevel(whichLevel) {}
    // The base launch has to succeed first; if it fails, no level scene is created and the failure
    // is passed on.
    bool applicationDidFinishLaunching() override {
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        Director::getInstance()->replaceScene(levelSceneFor(m_whichLevel));
        return true;
    }

private:
    int m_whichLevel;
};

// A file that is missing or can't be opened reads as an empty string, which runLevel takes to mean
// that no dump was written.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

GameRun runLevel(const LevelRun& request) {
    GameRun run;
    run.dataDir = request.dataDir.empty() ? request.work + "/data" : request.dataDir;
    std::filesystem::create_directories(run.dataDir);
    const std::string scriptPath = request.work + "/script.txt", dumpPath = request.work + "/dump.json";
    const std::string errPath = request.work + "/stderr.txt";
    std::ofstream(scriptPath) << request.script;

    std::vector<std::string> args = {"lumivessa", "--headless", "--replay",  scriptPath, "--dump",
                                     dumpPath,    "--data-dir", run.dataDir, "--assets", assetsDirectory()};
    bool endpointGiven = false;
    for (const auto& a : request.extraArgs) {
        if (a == "--analytics-endpoint") endpointGiven = true;
        args.push_back(a);
    }
    if (!request.analytics && !endpointGiven) args.push_back("--no-analytics");
    // Items are separated by newlines, so no argument may contain one. Level 2 gives
    // "2\nlumivessa\n--headless\n" and so on.
    std::string handedOver = std::to_string(request.whichLevel) + "\n";
    for (const auto& a : args) handedOver += a + "\n";

    // Everything the child needs is made before the fork: a test process may have other threads, and
    // between fork and exec only async-signal-safe calls are allowed.
    std::vector<std::string> environment;
    // An inherited value of the variable is dropped, so the child finds exactly one entry for it.
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind(std::string(kLevelRunVariable) + "=", 0) != 0) environment.push_back(*e);
    environment.push_back(std::string(kLevelRunVariable) + "=" + handedOver);
    // These pointers lead into the strings of environment, which must be complete by now: growing
    // it later could move them.
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "lumivessa_level_run", filter = "--gtest_filter=LevelChild.Run";
    char* argv[] = {self.data(), filter.data(), nullptr};
    const char* cwd = request.workingDirectory.empty() ? nullptr : request.workingDirectory.c_str();

    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        // stderr is kept for the test, stdout dropped.
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int nothing = ::open("/dev/null", O_WRONLY);
        if (err < 0 || nothing < 0 || ::dup2(err, 2) < 0 || ::dup2(nothing, 1) < 0) ::_exit(120);
        // Comes after errPath is opened, so that path still resolves against the parent's
        // directory. Relative paths in the child's command line resolve against the new one.
        if (cwd && ::chdir(cwd) != 0) ::_exit(122);
        ::execve("/proc/self/exe", argv, envp.data());
        ::_exit(124);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        run.stderrText = "fork failed";
        return run;
    }
    // A child killed by a signal is reported as 128 plus its number: signal 11 gives 139.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.stderrText = readText(errPath);
    std::string dumpText = readText(dumpPath);
    // Exceptions are off, so malformed JSON yields a discarded value, not a throw.
    if (!dumpText.empty()) run.dump = nlohmann::json::parse(dumpText, nullptr, false);
    return run;
}

bool playLevelIfAsked() {
    const char* handedOver = std::getenv(kLevelRunVariable);
    if (!handedOver) return false;
    // The stream copies the text, so the variable can be unset before the game starts.
    std::istringstream lines(handedOver);
    std::string level;
    std::getline(lines, level);
    std::vector<std::string> args;
    for (std::string a; std::getline(lines, a);) args.push_back(a);
    ::unsetenv(kLevelRunVariable);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    LevelLaunch launch(std::atoi(level.c_str()));
    int code = Application::getInstance()->run(static_cast<int>(argv.size()), argv.data(), launch);
    std::fflush(nullptr);
    std::exit(code);  // statics end as after main(); leak checks run in sanitizer builds
}

}  // namespace lumi::test
