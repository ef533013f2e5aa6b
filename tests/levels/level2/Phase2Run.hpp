#pragma once
// Level 2 played headless by the real application in a fresh copy of the test binary (runLevel): the
// launch sequence runs as usual, then level 2 replaces the splash at once (as the level screen would open
// it), and a replay script drives it. The dump comes back as a GameRun.
//
//   GameRun run = runPhase2("wait 4\ndragnode panelIcons[2] 553.6 740 1\n");
//   GameRun run = runPhase2(readReplay("level2_playthrough.txt"), {"--analytics-endpoint", url});
//
// A fresh process per run keeps every engine singleton (director clock, audio record, HTTP client) and
// every global clean, exactly like the shipped executable; the script's relative screenshot paths land in
// outputDirectory().

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRunner.hpp"
#include "support/LevelHarness.hpp"

namespace level2test {

using lumi::test::GameRun;

// Where screenshots of the runs are kept for a look (LUMI_BINARY_DIR/test-output/level2).
inline std::string outputDirectory() { return lumi::test::testOutputDirectory("level2"); }

// A replay script from tests/replays/.
inline std::string readReplay(const std::string& name) { return lumi::test::replayFile(name); }

// Runs the script; extraArgs go to the command line (analytics stay off unless an endpoint is given).
// The run is in the dump (its store included); its folder goes with the run.
inline GameRun runPhase2(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    lumi::test::LevelPlayOptions options;
    options.extraArgs = extraArgs;
    options.workingDirectory = outputDirectory();
    GameRun run = lumi::test::playLevel(2, script, options);
    run.dataDir.clear();
    return run;
}

// The played-through replay up to the start of step `step` + 1 (step 0: up to the first touch), without
// its screenshots. Its steps start at the comment lines "# 1." to "# 5.".
inline std::string playthroughThroughStep(int step) {
    std::istringstream in(readReplay("level2_playthrough.txt"));
    std::string out, line;
    const std::string stop = "# " + std::to_string(step + 1) + ".";
    while (std::getline(in, line)) {
        if (line.rfind(stop, 0) == 0) break;
        if (line.rfind("screenshot", 0) == 0) continue;
        out += line + "\n";
    }
    return out;
}

// A screen x for a layer x: the level's layer is narrowed to 0.8 across about the screen's middle.
constexpr float screenX(float layerX) { return 512 + (layerX - 512) * 0.8f; }

}  // namespace level2test
