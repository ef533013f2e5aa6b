// Level 2 played through by the real application, from the replay in tests/replays/level2_playthrough.txt:
// the five steps in order, the effects and voices they make, the end of the level and its one screen view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Phase2Run.hpp"
#include "support/PlayedOnce.hpp"

namespace {

using level2test::readReplay;
using level2test::runPhase2;
using lumi::test::GameRun;
using lumi::test::isParked;

const nlohmann::json& nodeOf(const GameRun& run, const std::string& path) {
    return lumi::test::levelNode(run.dump, "Phase2", path);
}

// Simulated time of the n-th (0-based) play of a file, or -1.
double playTime(const GameRun& run, const std::string& file, int n = 0) {
    return lumi::test::soundTime(run.dump, file, n);
}

class Phase2Playthrough : public lumi::test::PlayedOnce<Phase2Playthrough> {
public:
    static GameRun play(const std::string& endpoint) {
        return runPhase2(readReplay("level2_playthrough.txt"), {"--analytics-endpoint", endpoint});
    }
};

TEST_F(Phase2Playthrough, VoicesAndEffectsComeInTheOrderOfTheSteps) {
    const std::string tap = "tap button.mp3", put = "put sound.mp3", claw = "Skin pull With Claw.mp3";
    const std::string knife = "Knife.mp3", push = "New Tongs Push in Nose.mp3", stitch = "stitches.mp3";
    const std::string pull = "Nose Pull Down.mp3", toolDone = "PARTICLE 1.mp3", levelDone = "PARTICLE.mp3";
    const std::vector<std::string> expected = {
        "NICE JOB USE THE RETRACTERS IT WILL HELP TO KEEP NOSE TRILL OPEN .mp3",
        // 1. retractors: pick-up, drop, two pulls (the second with the scalpel's voice and a burst)
        tap,
        put,
        claw,
        "NOW USE THE SCALE PILL TO MAKE AN INSISION .mp3",
        claw,
        toolDone,
        // 2. scalpel
        tap,
        put,
        knife,
        "LET'S PUT THE PROSTESIS INTO THE NOSE TRILL WITH THE HELP OF TONGS .mp3",
        knife,
        toolDone,
        // 3. tongs: four pushes, the last with the needle's voice
        tap,
        put,
        push,
        push,
        push,
        "STITCH THE WOUND WITH STU NEEDLE .mp3",
        push,
        toolDone,
        // 4. needle: drop, tap, then the retractors come out
        tap,
        stitch,
        stitch,
        toolDone,
        "WELLDONE USE YOUR HAND TO FIX THE NOSE.mp3",
        tap,
        // 5. hand: two pulls down, then the end of the level
        tap,
        put,
        pull,
        pull,
        toolDone,
        levelDone,
    };
    EXPECT_EQ(run->soundFiles(), expected);

    // Each new instruction first silences what was playing.
    const auto& sounds = run->dump["sounds"];
    for (size_t voice : {4u, 10u, 18u, 25u}) {
        const std::string file = expected[voice];
        bool silencedFirst = false;
        for (size_t i = 1; i < sounds.size(); ++i) {
            if (sounds[i]["call"] == "playEffect" && sounds[i]["file"] == file) {
                silencedFirst = sounds[i - 1]["call"] == "stopAllEffects";
                break;
            }
        }
        EXPECT_TRUE(silencedFirst) << file;
    }
    // The opening voice is cut off after 6.5 s.
    const double opening = playTime(*run, expected.front());
    EXPECT_NEAR(opening, 1.0, 0.05);
    bool cut = false;
    for (const auto& s : sounds)
        if (s["call"] == "stopEffect" && s.value("file", "") == expected.front())
            cut = std::fabs(s["time"].get<double>() - (opening + 6.5)) < 0.05;
    EXPECT_TRUE(cut);
}

TEST_F(Phase2Playthrough, TheLevelEndsWithTheNewNoseBothBurstsAndThePulsingNextButton) {
    EXPECT_EQ(run->dump["scene"], "Phase2");
    EXPECT_EQ(run->dump["globals"]["whichLevel"], 2);
    EXPECT_EQ(nodeOf(*run, "nose")["texture"], "ph3_character_nose2.png");

    // The tool-complete burst on the nose at once, the level-complete burst 0.8 s later.
    const std::vector<std::string> effects = run->soundFiles();
    const int lastTool = static_cast<int>(std::count(effects.begin(), effects.end(), "PARTICLE 1.mp3")) - 1;
    const double toolBurst = playTime(*run, "PARTICLE 1.mp3", lastTool),
                 levelBurst = playTime(*run, "PARTICLE.mp3");
    ASSERT_GT(toolBurst, 0);
    // The end of the level comes 0.35 s after the hand's last pull, with the nose's burst at once.
    EXPECT_NEAR(toolBurst - playTime(*run, "Nose Pull Down.mp3", 1), 0.35, 0.02);
    EXPECT_NEAR(levelBurst - toolBurst, 0.8, 0.02);
    std::vector<const nlohmann::json*> systems;
    for (const auto& n : run->dump["nodes"])
        if (n["type"] == "ParticleSystem" && n["path"].get<std::string>().rfind("Phase2/particles/", 0) == 0)
            systems.push_back(&n);
    ASSERT_EQ(systems.size(), 6u);  // five tool steps and the level
    EXPECT_NEAR((*systems[4])["x"].get<double>(), 529.996216, 0.01);
    EXPECT_NEAR((*systems[4])["y"].get<double>(), 591.523743, 0.01);
    EXPECT_EQ((*systems[5])["x"], 512);
    EXPECT_EQ((*systems[5])["y"], 384);

    // The next-level button pulses between 1.0 and 1.1.
    const auto& next = nodeOf(*run, "settingPanel/buttonBar/nextLevelButton");
    EXPECT_GE(next.value("actions", 0), 1);
    EXPECT_GT(next.value("scaleX", 0.0), 1.0);
    EXPECT_LE(next.value("scaleX", 0.0), 1.1 + 1e-4);

    // Nothing of the operation is left on the face.
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(nodeOf(*run, "stitches[" + std::to_string(i) + "]")["visible"]);
    for (const char* hidden : {"noseFront", "openNostril", "incision"})
        EXPECT_FALSE(nodeOf(*run, hidden)["visible"]);
    for (const char* away : {"noseShape", "prosthesis", "probeDot", "directionArrow"})
        EXPECT_TRUE(isParked(nodeOf(*run, away))) << away;
    EXPECT_FALSE(nodeOf(*run, "probeDot")["visible"]);
}

TEST_F(Phase2Playthrough, EveryToolWasUsedAndOnlyItsIconsStayInThePanel) {
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(isParked(nodeOf(*run, "useTools[" + std::to_string(i) + "]"))) << "use tool " << i;
    // The hand and the tongs never return; the retractors, needle and scalpel are home, dimmed.
    EXPECT_TRUE(isParked(nodeOf(*run, "panelIcons[1]")));
    EXPECT_TRUE(isParked(nodeOf(*run, "panelIcons[3]")));
    const struct {
        int icon;
        double x, y;
    } home[] = {{2, 78 - 120, 442}, {4, 80 - 120, 234}, {5, 79 - 120, 126}};
    for (const auto& h : home) {
        const auto& icon = nodeOf(*run, "panelIcons[" + std::to_string(h.icon) + "]");
        EXPECT_EQ(icon["x"], h.x) << h.icon;
        EXPECT_EQ(icon["y"], h.y) << h.icon;
        EXPECT_EQ(icon["opacity"], 150) << h.icon;
    }
    // The hand is the only icon still at full opacity, parked with its tool done.
    int active = 0;
    for (int i = 1; i <= 5; ++i) active += nodeOf(*run, "panelIcons[" + std::to_string(i) + "]")["opacity"] == 255;
    EXPECT_EQ(active, 1);
}

TEST_F(Phase2Playthrough, OneScreenViewWithTheExactHit) {
    ASSERT_TRUE(server->waitForRequests(1, std::chrono::milliseconds(2000)));
    const std::vector<std::string> expected = {
        "GET /collect?v=1&ul=en-us&t=appview&sr=1024x768&an=Lumivessa&a=448166238&tid=UA-10240768-1"
        "&aid=com.tobrenza.lumivessa&cid=LumivessaUA-10240768-1&_u=.sB&av=1.0.0&_v=ma1b3&cd=QZT_Phase2"
        "&qt=2500&z=185 HTTP/1.1"};
    EXPECT_EQ(server->requestLines(), expected);
    ASSERT_EQ(run->dump["http"].size(), 1u);
    EXPECT_EQ(run->dump["http"][0]["method"], "GET");
    EXPECT_TRUE(run->logContains("Success. Thank You"));
    // And the scene told the host to keep its home-screen popup away.
    auto calls = run->hostCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "mainScreenFalse"), 1);
}

TEST_F(Phase2Playthrough, NoContentIsMissing) { EXPECT_EQ(run->dump["missing_assets"], nlohmann::json::array()); }

}  // namespace
