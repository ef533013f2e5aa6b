#pragma once
// Plays one level straight after the launch sequence, headless, in a fresh copy of the test binary: the
// copy runs only the test LevelChild.Run (each level test folder has that one-line test, see
// LevelChild_test.cpp), which plays the game with the command line handed over in the environment and
// ends the process with the game's exit code. Nothing of the parent (its threads, gtest state, engine
// singletons touched by earlier in-process tests) comes along, and in sanitizer builds the copy's exit
// is leak-checked like the shipped game's.
//
//   LevelRun request;
//   request.whichLevel = 2;
//   request.script = "wait 4\ndragnode panelIcons[2] 553.6 740 1\n";
//   request.work = makeTempDirectory("lumi_level2");
//   GameRun run = runLevel(request);

#include <string>
#include <vector>

#include "GameRunner.hpp"

namespace lumi::test {

struct LevelRun {
    int whichLevel = 1;
    std::string script;                  // written as given into work/script.txt
    std::string work;                    // the run's folder: script, dump, stderr and (by default) data
    std::string dataDir;                 // empty: work/data
    std::string workingDirectory;        // where relative screenshot paths land; empty: unchanged
    std::vector<std::string> extraArgs;  // e.g. {"--analytics-endpoint", url}
    bool analytics = false;              // false adds --no-analytics (unless an endpoint is given)
};

GameRun runLevel(const LevelRun& request);

// The child's side: when this process is a copy started by runLevel, plays the level and ends the
// process; otherwise returns false and the test is skipped.
bool playLevelIfAsked();

}  // namespace lumi::test
