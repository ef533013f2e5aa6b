#pragma once
// Runs the real game, headless, straight into level 1: the launch sequence as usual, then Phase1 replaces
// the splash in the first frame. Every run is a fresh process (runLevel: the test binary started again
// to play the game alone), so nothing of earlier in-process tests carries over and the sanitizers check
// the run's exit too. It hands back the same dump as runGame().
//
//   Phase1Run run = runPhase1("wait 2\ntapnode goggles\nwait 1\n");
//   Phase1Run run = runPhase1(replayFile("level1_playthrough.txt"));
//   Phase1Run run = runPhase1("wait 1\ndump {work}/a.json\n");   run.snapshot("a.json")
//
// `{work}` in a script stands for the run's own directory (for mid-run dumps and screenshots).
// Phase1 is built before the first frame and starts running in it, so its timeline is shifted by a frame
// or two against the dump's clock: tests compare times with a frame's slack.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRunner.hpp"
#include "support/LevelHarness.hpp"

namespace level1test {

using lumi::test::countOf;
using lumi::test::GameRun;
using lumi::test::GameRunOptions;
using lumi::test::readText;
using lumi::test::replayFile;
using lumi::test::withWorkDirectory;

// A run plus the mid-run dumps its script wrote into its directory.
using Phase1Run = lumi::test::LevelPlay;

inline Phase1Run runPhase1(const std::string& script, const GameRunOptions& options = {}) {
    lumi::test::LevelPlayOptions play;
    play.dataDir = options.dataDir;
    play.extraArgs = options.extraArgs;
    play.analytics = options.analytics;
    return lumi::test::playLevel(1, script, play);
}

// --- scripts that bring the level to a task (touch points in design units)
// Tool places on the panel: tongs (70, 531), vial (76, 396), cotton (75, 263), needle (77, 144).

// The goggles are off, the second instruction is up: the tongs may be picked up.
inline std::string tongsReady() { return "wait 2.5\ntap 526 437\nwait 1.5\n"; }

// The cotton is wet; the tongs were let go at (368, 290) (their box hangs below that point).
inline std::string cottonWet() {
    return tongsReady() + "down 70 531\nmove 200 440\nwait 0.2\nmove 418 290\nwait 0.2\nup 418 290\nwait 0.5\n";
}

// One touch that takes the tongs at (368, 200) and rubs the nose with a move every frame for `seconds`.
inline std::string rubEveryFrame(double seconds) {
    std::string s = "down 368 200\n";
    int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int f = 0; f < frames; ++f) s += f % 2 ? "move 656 608\nframes 1\n" : "move 652 616\nframes 1\n";
    return s + "up 652 616\n";
}

// The nose is clean and the third instruction is up: the needle may be picked up.
inline std::string needleReady() { return cottonWet() + rubEveryFrame(4.5) + "wait 1.5\n"; }

// The needle is in the vial; the plunger waits to be pulled.
inline std::string needleInVial() {
    return needleReady() + "down 77 144\nmove 77 300\nwait 0.2\nup 77 300\nwait 0.5\n";
}

// One pull of the plunger from y0 to y1 (x 245 is on the plunger), then `rest` seconds.
inline std::string pull(int y0, int y1, double rest = 1.2) {
    return "down 245 " + std::to_string(y0) + "\nmove 245 " + std::to_string(y1) + "\nwait 0.2\nup 245 " +
           std::to_string(y1) + "\nwait " + std::to_string(rest) + "\n";
}

// Both pulls done and two seconds gone: the filled needle may be picked up from the barrel.
inline std::string needleFilled() { return needleInVial() + pull(320, 240) + pull(320, 240, 2.2); }

// --- reading dumps

// A node of a dump by path or name (null json when absent, so that is_object() tells).
inline const nlohmann::json& nodeIn(const nlohmann::json& dump, const std::string& pathOrName) {
    static const nlohmann::json none;
    const nlohmann::json* node = lumi::test::findNode(dump, pathOrName);
    return node ? *node : none;
}

// The files of the dump's sound calls of one kind, in order.
inline std::vector<std::string> soundsIn(const nlohmann::json& dump, const std::string& call = "playEffect") {
    return lumi::test::soundCalls(dump, call);
}

}  // namespace level1test
