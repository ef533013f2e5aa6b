#pragma once
// Level 3 played headless by the real application in a fresh copy of the test binary: straight after the
// launch (runPhase3, as the level screen would open it), or from the splash through the menus
// (runFromSplash, for the stored playthrough). The dump comes back as a GameRun.
//
//   GameRun run = runPhase3("wait 1\ndragnode blueNeedleIcon 601.7 557.9 0.8\n");
//   GameRun run = runFromSplash(readReplay("level3_playthrough.txt"), {"--analytics-endpoint", url});

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRunner.hpp"
#include "support/LevelRun.hpp"

namespace level3test {

using lumi::test::GameRun;

// Where the runs' screenshots are kept for a look (LUMI_BINARY_DIR/test-output/level3).
inline std::string outputDirectory() {
    std::string base;
    if (const char* b = std::getenv("LUMI_BINARY_DIR"); b && *b) base = b;
#ifdef LUMI_BINARY_DIR
    if (base.empty()) base = LUMI_BINARY_DIR;
#endif
    if (base.empty()) base = std::filesystem::temp_directory_path().string();
    std::string dir = base + "/test-output/level3";
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string sourceDirectory() {
    if (const char* s = std::getenv("LUMI_SOURCE_DIR"); s && *s) return s;
#ifdef LUMI_SOURCE_DIR
    return LUMI_SOURCE_DIR;
#else
    return ".";
#endif
}

inline std::string readReplay(const std::string& name) {
    std::ifstream in(sourceDirectory() + "/tests/replays/" + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline GameRun runPhase3(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    lumi::test::LevelRun request;
    request.whichLevel = 3;
    request.script = script;
    request.work = lumi::test::makeTempDirectory("lumi_level3");
    request.workingDirectory = outputDirectory();
    request.extraArgs = extraArgs;
    GameRun run = lumi::test::runLevel(request);
    std::filesystem::remove_all(request.work);
    run.dataDir.clear();
    return run;
}

// The whole game from its splash; screenshots land in outputDirectory().
inline GameRun runFromSplash(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(outputDirectory());
    lumi::test::GameRunOptions options;
    options.extraArgs = extraArgs;
    GameRun run = lumi::test::runGame(script, options);
    std::filesystem::current_path(previous);
    return run;
}

// A screen x for a layer x: the level's layer is narrowed to 0.8 across about the screen's middle.
constexpr float screenX(float layerX) { return 512 + (layerX - 512) * 0.8f; }

}  // namespace level3test
