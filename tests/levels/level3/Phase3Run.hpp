#pragma once
// Level 3 played headless by the real application: straight after the launch (runPhase3, through the
// shared level harness, as the level screen would open it), or from the splash through the menus
// (runFromSplash, for the stored playthrough). The dump comes back as a GameRun.
//
//   GameRun run = runPhase3("wait 1\ndragnode blueNeedleIcon 601.7 557.9 0.8\n");
//   GameRun run = runFromSplash(readReplay("level3_playthrough.txt"), {"--analytics-endpoint", url});

#include <filesystem>
#include <string>
#include <vector>

#include "support/GameRunner.hpp"
#include "support/LevelHarness.hpp"

namespace level3test {

using lumi::test::GameRun;

inline std::string outputDirectory() { return lumi::test::testOutputDirectory("level3"); }

inline std::string readReplay(const std::string& name) { return lumi::test::replayFile(name); }

inline GameRun runPhase3(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    lumi::test::LevelPlayOptions options;
    options.extraArgs = extraArgs;
    options.workingDirectory = outputDirectory();
    return lumi::test::playLevel(3, script, options);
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
