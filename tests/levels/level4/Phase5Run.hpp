#pragma once
// Level 4 through the shared level harness (playLevel: a fresh copy of the test binary per run, level 4
// straight after the launch), and the small script builders its tests share: the level's layer is 0.8 wide about x
// 512, so every point here is given in layer units and written in screen units.
//
//   Script s;
//   s.wait(1.3).pickUp(2).tipTo({-55, 154}, checkpoints).lift();
//   GameRun run = runPhase5(s.text);

#include <cstdio>
#include <string>
#include <vector>

#include "support/LevelHarness.hpp"

namespace level4test {

using lumi::test::countSounds;
using lumi::test::GameRun;
using lumi::test::LevelPlay;
using lumi::test::soundTime;
using nlohmann::json;

struct Point {
    double x, y;
};

inline std::string outputDirectory() { return lumi::test::testOutputDirectory("level4"); }

// Plays level 4 with the script; screenshots with relative names land in the test output folder.
inline LevelPlay runPhase5(const std::string& script, const std::vector<std::string>& extraArgs = {}) {
    lumi::test::LevelPlayOptions options;
    options.extraArgs = extraArgs;
    options.workingDirectory = outputDirectory();
    return lumi::test::playLevel(4, script, options);
}

// A screen x for a layer x.
constexpr double screenX(double layerX) { return 512 + (layerX - 512) * 0.8; }

// Panel icon positions (layer units), by icon number.
inline Point iconAt(int icon) {
    static const Point kIcons[27] = {
        {0, 0},           {233.46, 102.38}, {269.46, 102.38}, {524.97, 74.42}, {837.55, 72.47},  {222.44, 82.44},
        {277.40, 100.44}, {524.97, 74.42},  {837.55, 72.47},  {332.36, 81.47}, {293, 100.44},    {364, 101.41},
        {677.86, 76.44},  {277.40, 52.53},  {554.96, 53.50},  {796, 76.44},    {773, 92.41},     {818, 69.47},
        {262.49, 78.47},  {539.08, 96.39},  {813.56, 62.50},  {769.62, 56.50}, {185.64, 111.38}, {509.08, 108.38},
        {554.96, 57.47},  {768.65, 107.41}, {827.50, 68.50},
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
    static const std::vector<Point> kPoints = {{496, 519}, {455, 389}, {464, 324},
                                               {538, 280}, {572, 357}, {627, 380}};
    return kPoints;
}

inline const std::vector<Point>& browHairPoints() {
    static const std::vector<Point> kPoints = {{488, 512}, {443, 524}, {417, 495},
                                               {489, 486}, {559, 514}, {571, 484}};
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
inline const json& nodeNamed(const json& dump, const std::string& name) {
    static const json none = json::object();
    const json* node = lumi::test::findNode(dump, name);
    return node ? *node : none;
}
inline const json& nodeNamed(const GameRun& run, const std::string& name) { return nodeNamed(run.dump, name); }

inline const json& level(const GameRun& run) { return nodeNamed(run, "Phase5"); }
inline bool flag(const GameRun& run, const std::string& name) {
    return level(run)["treatments"].value(name, false);
}
inline int painting(const GameRun& run, const std::string& name) { return level(run)["painting"].value(name, -1); }
inline int tagOf(const GameRun& run, const std::string& name) { return nodeNamed(run, name).value("tag", -99); }
inline std::string indexed(const char* member, int i) {
    return std::string(member) + "[" + std::to_string(i) + "]";
}

// Times of every play of a file.
inline std::vector<double> playTimes(const GameRun& run, const std::string& file) {
    std::vector<double> times;
    for (const auto& s : run.dump["sounds"])
        if (s["call"] == "playEffect" && s["file"] == file) times.push_back(s["time"].get<double>());
    return times;
}

}  // namespace level4test
