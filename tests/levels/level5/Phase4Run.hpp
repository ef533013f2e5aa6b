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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRunner.hpp"
#include "support/LevelHarness.hpp"

namespace level5test {

using lumi::test::GameRun;

inline std::string outputDirectory() {
    std::string base;
    if (const char* b = std::getenv("LUMI_BINARY_DIR"); b && *b) base = b;
#ifdef LUMI_BINARY_DIR
    if (base.empty()) base = LUMI_BINARY_DIR;
#endif
    if (base.empty()) base = std::filesystem::temp_directory_path().string();
    std::string dir = base + "/test-output/level5";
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

// Level 5 opened straight after the launch, as the level screen would open it; "{work}" in the script is
// the run's own folder (dump {work}/a.json, then run.snapshot("a.json")).
inline lumi::test::LevelPlay runPhase4(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    lumi::test::LevelPlayOptions options;
    options.extraArgs = extraArgs;
    options.workingDirectory = outputDirectory();
    return lumi::test::playLevel(5, script, options);
}

// The whole game from the splash; screenshots with relative names land in outputDirectory().
inline GameRun runFromLevelScreen(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(outputDirectory());
    lumi::test::GameRunOptions options;
    options.extraArgs = extraArgs;
    GameRun run = lumi::test::runGame(script, options);
    std::filesystem::current_path(here);
    return run;
}

// The playthrough's level part (from its first line in the level), up to the start of step `step` + 1,
// without its screenshots: to be played by runPhase4. Step 0 gives the opening wait alone.
inline std::string playthroughThroughStep(int step) {
    std::istringstream in(readReplay("level5_playthrough.txt"));
    std::string out, line;
    const std::string stop = "# " + std::to_string(step + 1) + ".";
    bool inLevel = false;
    while (std::getline(in, line)) {
        if (line.rfind("# at: Phase4", 0) == 0) {
            inLevel = true;
            continue;
        }
        if (!inLevel) continue;
        if (line.rfind(stop, 0) == 0) break;
        if (line.rfind("screenshot", 0) == 0) continue;
        out += line + "\n";
    }
    return out;
}

// The playthrough's lines from the comment "# <from>." up to (not including) "# <to>.", without screenshots.
inline std::string playthroughSection(int from, int to) {
    std::istringstream in(readReplay("level5_playthrough.txt"));
    std::string out, line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("# " + std::to_string(from) + ".", 0) == 0) inside = true;
        if (line.rfind("# " + std::to_string(to) + ".", 0) == 0) break;
        if (inside && line.rfind("screenshot", 0) != 0) out += line + "\n";
    }
    return out;
}

// A screen x for a layer x: the level's layer is narrowed to 0.8 across about the screen's middle.
constexpr float screenX(float layerX) { return 512 + (layerX - 512) * 0.8f; }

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

inline bool parked(const nlohmann::json& node) {
    return node.value("x", 0.0) == 10000 && node.value("y", 0.0) == 10000;
}

inline std::string indexed(const char* member, int i) {
    return std::string(member) + "[" + std::to_string(i) + "]";
}

// Plays of a file (playEffect), in order.
inline int playCount(const GameRun& run, const std::string& file) {
    int n = 0;
    for (const auto& s : run.dump["sounds"])
        if (s["call"] == "playEffect" && s["file"] == file) ++n;
    return n;
}

}  // namespace level5test
