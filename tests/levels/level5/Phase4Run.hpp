#pragma once
// Level 5 played headless by the real application in a fresh copy of the test binary, and the dump
// queries its tests share.
//
//   LevelPlay run = runPhase4("wait 9\ndragnode panelIcons[1] 472.8 584 1\n");  level 5 opened at once
//   GameRun run = runFromLevelScreen(readReplay("level5_playthrough.txt"));      the replay walks there itself
//   std::string script = playthroughThroughStep(2);     the playthrough up to the start of step 3
//
// The playthrough's steps start at the comment lines "# 1." to "# 7."; the lines before "# at: Phase4"
// walk from the splash to the level screen and open level 5.

#include <string>
#include <vector>

#include "support/GameRunner.hpp"
#include "support/LevelHarness.hpp"

namespace level5test {

using lumi::test::GameRun;
using lumi::test::indexed;
using lumi::test::screenX;

inline std::string outputDirectory() { return lumi::test::testOutputDirectory("level5"); }

inline std::string readReplay(const std::string& name) { return lumi::test::replayFile(name); }

// Level 5 opened straight after the launch, as the level screen would open it; "{work}" in the script is
// the run's own folder (dump {work}/a.json, then run.snapshot("a.json")).
inline lumi::test::LevelPlay runPhase4(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    return lumi::test::playLevelKeepingShots(5, script, extraArgs);
}

// The whole game from the splash; screenshots with relative names land in outputDirectory().
inline GameRun runFromLevelScreen(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    return lumi::test::runGameIn(outputDirectory(), script, extraArgs);
}

// The playthrough's level part (from its first line in the level), up to the start of step `step` + 1,
// without its screenshots: to be played by runPhase4. Step 0 gives the opening wait alone.
inline std::string playthroughThroughStep(int step) {
    return lumi::test::replayUpToStep("level5_playthrough.txt", step, "# at: Phase4");
}

// The playthrough's lines from the comment "# <from>." up to (not including) "# <to>.", without screenshots.
inline std::string playthroughSection(int from, int to) {
    return lumi::test::replaySection("level5_playthrough.txt", from, to);
}

inline const nlohmann::json& nodeOf(const GameRun& run, const std::string& path) {
    return lumi::test::levelNode(run.dump, "Phase4", path);
}
inline const nlohmann::json& nodeOf(const nlohmann::json& dump, const std::string& path) {
    return lumi::test::levelNode(dump, "Phase4", path);
}
// The level's own progress in a dump ("phase4" on the level's layer).
inline const nlohmann::json& progress(const nlohmann::json& dump) {
    const nlohmann::json* layer = lumi::test::findNode(dump, "Phase4");
    static const nlohmann::json none = nlohmann::json::object();
    return layer && layer->contains("phase4") ? (*layer)["phase4"] : none;
}

inline bool parked(const nlohmann::json& node) { return lumi::test::isParked(node); }

// Plays of a file (playEffect).
inline int playCount(const GameRun& run, const std::string& file) {
    return lumi::test::countSounds(run.dump, file);
}

}  // namespace level5test
