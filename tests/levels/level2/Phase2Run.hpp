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

#include <string>
#include <vector>

#include "support/GameRunner.hpp"
#include "support/LevelHarness.hpp"

namespace level2test {

using lumi::test::GameRun;
using lumi::test::screenX;

// Where screenshots of the runs are kept for a look (LUMI_BINARY_DIR/test-output/level2).
inline std::string outputDirectory() { return lumi::test::testOutputDirectory("level2"); }

// A replay script from tests/replays/.
inline std::string readReplay(const std::string& name) { return lumi::test::replayFile(name); }

// Runs the script; extraArgs go to the command line (analytics stay off unless an endpoint is given).
// The run is in the dump (its store included); its folder goes with the run.
inline GameRun runPhase2(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    GameRun run = lumi::test::playLevelKeepingShots(2, script, extraArgs);
    run.dataDir.clear();
    return run;
}

// The played-through replay up to the start of step `step` + 1 (step 0: up to the first touch), without
// its screenshots. Its steps start at the comment lines "# 1." to "# 5.".
inline std::string playthroughThroughStep(int step) {
    return lumi::test::replayUpToStep("level2_playthrough.txt", step);
}

}  // namespace level2test
