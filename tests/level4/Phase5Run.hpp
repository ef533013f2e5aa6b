#pragma once
// Level 4 played headless by the real application in a fresh copy of the test binary (runLevel): the
// launch sequence runs, level 4 replaces the splash at once, and a replay script drives it. Also the small
// script builders the tests share: the level's layer is 0.8 wide about x 512, so every point here is given
// in layer units and written in screen units.
//
//   Script s;
//   s.wait(1.3).pickUp(2).tipTo({-55, 154}, checkpoints).lift();
//   GameRun run = runPhase5(s.text);

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRunner.hpp"
#include "support/LevelRun.hpp"

namespace level4test {

using lumi::test::GameRun;
using nlohmann::json;

struct Point {
    double x, y;
};

inline std::string sourceDirectory() {
    if (const char* s = std::getenv("LUMI_SOURCE_DIR"); s && *s) return s;
#ifdef LUMI_SOURCE_DIR
    return LUMI_SOURCE_DIR;
#else
    return ".";
#endif
}

// Where screenshots of the runs are kept for a look (LUMI_BINARY_DIR/test-output/level4).
inline std::string outputDirectory() {
    std::string base;
    if (const char* b = std::getenv("LUMI_BINARY_DIR"); b && *b) base = b;
#ifdef LUMI_BINARY_DIR
    if (base.empty()) base = LUMI_BINARY_DIR;
#endif
    if (base.empty()) base = std::filesystem::temp_directory_path().string();
    std::string dir = base + "/test-output/level4";
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string readReplay(const std::string& name) {
    std::ifstream in(sourceDirectory() + "/tests/replays/" + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline GameRun runPhase5(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    lumi::test::LevelRun request;
    request.whichLevel = 4;
    request.script = script;
    request.work = lumi::test::makeTempDirectory("lumi_level4");
    request.workingDirectory = outputDirectory();
    request.extraArgs = extraArgs;
    GameRun run = lumi::test::runLevel(request);
    std::filesystem::remove_all(request.work);
    run.dataDir.clear();
    return run;
}

// A screen x for a layer x.
constexpr double screenX(double layerX) { return 512 + (layerX - 512) * 0.8; }

// Panel icon positions (layer units), by icon number.
inline Point iconAt(int icon) {
    static const Point kIcons[27] = {
        {0, 0},          {233.46, 102.38}, {269.46, 102.38}, {524.97, 74.42}, {837.55, 72.47}, {222.44, 82.44},
        {277.40, 100.44}, {524.97, 74.42}, {837.55, 72.47},  {332.36, 81.47}, {293, 100.44},   {364, 101.41},
        {677.86, 76.44}, {277.40, 52.53},  {554.96, 53.50},  {796, 76.44},    {773, 92.41},    {818, 69.47},
        {262.49, 78.47}, {539.08, 96.39},  {813.56, 62.50},  {769.62, 56.50}, {185.64, 111.38}, {509.08, 108.38},
        {554.96, 57.47}, {768.65, 107.41}, {827.50, 68.50},
    };
    return kIcons[icon];
}

inline const std::vector<Point>& checkpointPoints() {
    static const std::vector<Point> kPoints = {
        {403, 429}, {409, 390}, {420, 348}, {446, 405}, {486, 403}, {458, 371}, {458, 329}, {480, 294},
        {520, 282}, {562, 289}, {599, 315}, {625, 347}, {591, 369}, {579, 408}, {623, 405}, {640, 378},
        {660, 432}, {531, 390}, {531, 429}, {531, 466}, {531, 504}, {490, 529}, {448, 533}, {573, 524},
    };
    return kPoints;
}

inline const std::vector<Point>& pimplePoints() {
    static const std::vector<Point> kPoints = {{496, 519}, {455, 389}, {464, 324}, {538, 280}, {572, 357}, {627, 380}};
    return kPoints;
}

inline const std::vector<Point>& browHairPoints() {
    static const std::vector<Point> kPoints = {{488, 512}, {443, 524}, {417, 495}, {489, 486}, {559, 514}, {571, 484}};
    return kPoints;
}

// Working tips, from the finger.
constexpr Point kDirtBrushTip{-55, 154}, kDotBrushTip{-30, 125}, kSprayTip{35, 172};
constexpr Point kRemoverTip{-35, 195}, kSwabTip{-20, 188}, kTweezersTip{86, 196};

struct Script {
    std::string text;
    Point finger{0, 0};

    Script& line(const std::string& l) {
        text += l + "\n";
        return *this;
    }
    static std::string xy(Point p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f %.2f", screenX(p.x), p.y);
        return buf;
    }
    Script& wait(double s) { return line("wait " + std::to_string(s)); }
    Script& frames(int n) { return line("frames " + std::to_string(n)); }
    Script& down(Point p) {
        finger = p;
        return line("down " + xy(p)).frames(1);
    }
    Script& pickUp(int icon) { return down(iconAt(icon)); }
    Script& move(Point p, int framesAfter = 1) {
        finger = p;
        line("move " + xy(p));
        return framesAfter > 0 ? frames(framesAfter) : *this;
    }
    // The finger moves so that a tip `tip` from it visits each point in turn.
    Script& tipTo(Point tip, const std::vector<Point>& points, int framesAfter = 2) {
        for (Point p : points) move({p.x - tip.x, p.y - tip.y}, framesAfter);
        return *this;
    }
    Script& lift() { return line("up " + xy(finger)).frames(1); }
    Script& tap(Point p) { return line("tap " + xy(p)).frames(1); }
    Script& nextPage() { return line("tapnode nextButton").wait(0.4); }
    Script& prevPage() { return line("tapnode prevButton").wait(0.4); }
    Script& toPage(int page) {
        for (int p = 1; p < page; ++p) nextPage();
        return *this;
    }
    Script& screenshot(const std::string& file) { return line("screenshot " + file); }
};

// The dump's node of a member: "leftEyelid", "panelIcons[3]".
inline const json& nodeNamed(const GameRun& run, const std::string& name) {
    static const json none = json::object();
    for (const auto& n : run.dump["nodes"])
        if (n.value("name", "") == name) return n;
    return none;
}

inline const json& level(const GameRun& run) { return nodeNamed(run, "Phase5"); }
inline bool flag(const GameRun& run, const std::string& name) { return level(run)["treatments"].value(name, false); }
inline int painting(const GameRun& run, const std::string& name) {
    return level(run)["painting"].value(name, -1);
}
inline int tagOf(const GameRun& run, const std::string& name) { return nodeNamed(run, name).value("tag", -99); }
inline std::string indexed(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

// Times of every play of a file.
inline std::vector<double> playTimes(const GameRun& run, const std::string& file) {
    std::vector<double> times;
    for (const auto& s : run.dump["sounds"])
        if (s["call"] == "playEffect" && s["file"] == file) times.push_back(s["time"].get<double>());
    return times;
}

}  // namespace level4test
