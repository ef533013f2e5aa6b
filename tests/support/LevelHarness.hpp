#pragma once
// The shared harness of the level tests: play level k headless with a script (a fresh copy of the test
// binary per run, see LevelRun.hpp), read stored replays, and query the dumps it hands back.
//
//   LevelPlay run = playLevel(3, "wait 2\ntapnode panelIcons[1]\nwait 1\ndump {work}/a.json\n");
//   const json& icon = levelNode(run.dump, "Phase3", "panelIcons[1]");   // {} when absent
//   json mid = run.snapshot("a.json");                                  // a dump the script wrote
//   EXPECT_EQ(countSounds(run.dump, "tap button.mp3"), 1);
//   EXPECT_TRUE(isParked(levelNode(run.dump, "Phase3", "probe")));
//
//   playLevel(k, script, options)     the run; `{work}` in the script stands for the run's own folder
//   replayFile(name)                  the text of tests/replays/<name>
//   readText(path)                    a file's text ("" when unreadable)
//   testOutputDirectory(sub)          <build>/test-output/<sub>, for screenshots kept for a look
//   findNode(dump, nameOrPath)        a node by path ("Phase1/toolPanel/panelTools[1]"), else by name; null
//   levelNode(dump, level, path)      the node at "<level>/<path>", or an empty object
//   isParked(node)                    at the parking point (10000, 10000)
//   soundCalls(dump, call)            the files of every audio call of that kind, in order
//   countSounds(dump, file, call)     how many such calls name the file
//   soundTime(dump, file, n, call)    the simulated time of the n-th (0-based) such call, or -1
//   soundTimes(dump, file, call)      the simulated times of every such call, in order
//   countNodes(dump, predicate)       how many nodes satisfy it
//   nodeNamed(dump, nameOrPath)       findNode, or an empty object
//   indexed(member, i)                "member[i]", the dump's name of an array member's element
//   countOf(list, item)               how many entries equal the item
//   countContaining(lines, text)      how many lines contain the text
//   httpUrls(dump)                    the URLs of the run's HTTP requests, in order
//   replayUpToStep(name, step, after) a replay up to its step comment "# <step + 1>.", without screenshots
//   replaySection(name, from, to)     a replay from "# <from>." up to "# <to>.", without screenshots
//   playLevelKeepingShots(k, ...)     playLevel, relative screenshots kept in test-output/level<k>
//   runGameIn(directory, script, ...) the whole game from its splash, working in the directory
//   screenX(layerX)                   the screen x of a layer x in a level narrowed to 0.8 about x 512
//   boxOf(node) (GameRunner.hpp)      a node's world box edges

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameRunner.hpp"

namespace lumi::test {

struct LevelPlayOptions {
    std::vector<std::string> extraArgs;  // e.g. {"--analytics-endpoint", url}
    std::string dataDir;                 // empty: the run's own work/data
    bool analytics = false;              // false adds --no-analytics (unless an endpoint is given)
    std::string workingDirectory;        // where relative screenshot paths land; empty: unchanged
};

// A run plus the folder its script wrote into (removed when the last copy of the run goes).
struct LevelPlay : GameRun {
    std::string work;
    // A dump the script wrote into its folder ("dump {work}/NAME"); null when there is none.
    nlohmann::json snapshot(const std::string& file) const;
};

// Plays level k (by the level table) straight after the launch sequence with the script.
LevelPlay playLevel(int k, const std::string& script, const LevelPlayOptions& options = {});

// The text of tests/replays/<name>.
std::string replayFile(const std::string& name);
// A file's whole text; "" when it cannot be read.
std::string readText(const std::string& path);
// <build>/test-output/<sub>, created.
std::string testOutputDirectory(const std::string& sub);
// The script with every "{work}" replaced by the folder.
std::string withWorkDirectory(std::string script, const std::string& work);

// A node of a dump by path, else by name; null when absent.
const nlohmann::json* findNode(const nlohmann::json& dump, const std::string& nameOrPath);
// The node at "<levelClass>/<path>" of a dump; an empty object when absent.
const nlohmann::json& levelNode(const nlohmann::json& dump, const std::string& levelClass,
                                const std::string& path);
// True when the node stands at the parking point (10000, 10000).
bool isParked(const nlohmann::json& node);
// The files of every audio call of one kind, in order.
std::vector<std::string> soundCalls(const nlohmann::json& dump, const std::string& call = "playEffect");
// How many audio calls of one kind name the file.
int countSounds(const nlohmann::json& dump, const std::string& file, const std::string& call = "playEffect");
// The simulated time of the n-th (0-based) call of one kind naming the file; -1 when there is none.
double soundTime(const nlohmann::json& dump, const std::string& file, int n = 0,
                 const std::string& call = "playEffect");
// A screen x for a layer x, in levels whose layer is narrowed to 0.8 across about the screen's middle.
constexpr float screenX(float layerX) { return 512 + (layerX - 512) * 0.8f; }

// How many of the dump's nodes satisfy the predicate.
int countNodes(const nlohmann::json& dump, const std::function<bool(const nlohmann::json&)>& predicate);
// The simulated times of every call of one kind naming the file, in order.
std::vector<double> soundTimes(const nlohmann::json& dump, const std::string& file,
                               const std::string& call = "playEffect");

// A node of a dump by path, else by name; an empty object when absent.
const nlohmann::json& nodeNamed(const nlohmann::json& dump, const std::string& nameOrPath);
// "member[i]": how the dump names element i of an array member.
std::string indexed(const std::string& member, int i);
// How many entries of the list equal the item.
int countOf(const std::vector<std::string>& list, const std::string& item);
// How many of the lines contain the text (request lines, URLs).
int countContaining(const std::vector<std::string>& lines, const std::string& text);
// The URLs of the dump's HTTP requests, in order.
std::vector<std::string> httpUrls(const nlohmann::json& dump);

// A stored replay up to (not including) its comment line "# <step + 1>.", without its screenshot lines;
// with `after`, only the lines after the first one starting with it (step 0: what comes before "# 1.").
std::string replayUpToStep(const std::string& name, int step, const std::string& after = "");
// A stored replay from its comment line "# <from>." up to (not including) "# <to>.", without screenshots.
std::string replaySection(const std::string& name, int from, int to);

// playLevel with the extra arguments, screenshots with relative names landing in test-output/level<k>.
LevelPlay playLevelKeepingShots(int k, const std::string& script, const std::vector<std::string>& extraArgs = {});
// The whole game from its splash (runGame) with `directory` as the working directory meanwhile, so that
// the script's screenshots with relative names land there.
GameRun runGameIn(const std::string& directory, const std::string& script,
                  const std::vector<std::string>& extraArgs = {});

}  // namespace lumi::test
