#pragma once
// Runs the real game headless in a child process: a replay script in, the state dump out.
//
//   GameRun run = runGame("wait 0.5\ntapnode playButton\nwait 1\n");
//   EXPECT_EQ(run.dump["scene"], "MainScreen");
//
// Each run gets a fresh data directory (unless one is given) and the built content pack, with analytics
// off unless the options name an endpoint.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumi::test {

struct GameRunOptions {
    std::vector<std::string> extraArgs;  // e.g. {"--lang", "fr"} or {"--analytics-endpoint", url}
    std::string dataDir;                 // empty: a fresh temporary directory
    bool analytics = false;              // false adds --no-analytics (unless an endpoint is given)
    std::string assets;                  // empty: the built content pack
    double timeoutSeconds = 0;           // > 0: the run is killed after this long (exit code 124)
    std::string replayPath;              // given: the game reads this file as its script, not `script`
};

struct TempFolder;

struct GameRun {
    int exitCode = -1;
    nlohmann::json dump;  // null when no dump was written
    std::string stderrText;
    std::string dataDir;
    // The run's own folder (script, dump, data), removed when the last copy of the run goes;
    // LUMI_KEEP_TEMP=1 keeps it for a look.
    std::shared_ptr<const TempFolder> workDirectory;
    double wallSeconds = 0;  // how long the child ran

    // Convenience lookups into the dump.
    const nlohmann::json* node(const std::string& path) const;  // by path or name; null when absent
    std::vector<std::string> soundFiles(const std::string& call = "playEffect") const;
    bool logContains(const std::string& text) const;
    std::vector<std::string> hostCalls() const;
};

GameRun runGame(const std::string& script, const GameRunOptions& options = {});

// Edges of a dump node's world box ("box": [x, y, w, h]), in design units.
struct Box {
    double left, bottom, right, top;
};
inline Box boxOf(const nlohmann::json& node) {
    const nlohmann::json& b = node.at("box");
    double x = b[0], y = b[1], w = b[2], h = b[3];
    return {x, y, x + w, y + h};
}

// The exit code a run killed by its timeout reports.
constexpr int kTimedOut = 124;

// The content pack the tests use (LUMI_ASSETS, else the source tree's content/build/pack).
std::string assetsDirectory();
// A new empty directory under the system temp directory.
std::string makeTempDirectory(const std::string& prefix);
// A directory removed with everything in it when its holder goes (LUMI_KEEP_TEMP=1 keeps it).
struct TempFolder {
    explicit TempFolder(std::string dir) : path(std::move(dir)) {}
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
    std::string path;
};
inline std::shared_ptr<const TempFolder> removedWhenReleased(std::string dir) {
    return std::make_shared<const TempFolder>(std::move(dir));
}

}  // namespace lumi::test
