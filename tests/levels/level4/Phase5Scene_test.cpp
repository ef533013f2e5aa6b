// Level 4 as the player meets it: the opening layout in the wide-screen variant, the icons of page 1
// growing in, the page arrows at the ends, icons that can never be picked up, the blink that stays one
// loop however often the page turns, the opening voice, the praise that now and then stays silent and the
// back key's first two seconds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Phase5Run.hpp"

namespace {

using namespace level4test;

TEST(Phase5Scene, OpensDirtyInTheWideScreenLayoutWithPageOneGrowingIn) {
    LevelPlay run = runPhase5("wait 0.9\ndump {work}/early.json\nwait 0.4\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json early = run.snapshot("early.json");
    ASSERT_TRUE(early.is_object());
    EXPECT_EQ(run.dump["globals"]["whichLevel"], 4);

    // Every icon starts at scale 0; page 1's grow in after 1 s, the others wait for their page.
    for (int i = 1; i <= 26; ++i) {
        EXPECT_EQ(nodeNamed(early, indexed("panelIcons", i))["scaleX"], 0) << i;
        EXPECT_FLOAT_EQ(nodeNamed(run, indexed("panelIcons", i))["scaleX"].get<float>(), i <= 4 ? 1.0f : 0.0f)
            << i;
    }
    // Opacity is availability: decorative jars, plates, boxes and bottles 254, locked towels and swab 150.
    const std::vector<int> decorative = {1, 5, 9, 15, 20, 23, 25}, locked = {4, 8, 14};
    for (int i = 1; i <= 26; ++i) {
        int expected = 255;
        if (std::find(decorative.begin(), decorative.end(), i) != decorative.end()) expected = 254;
        if (std::find(locked.begin(), locked.end(), i) != locked.end()) expected = 150;
        EXPECT_EQ(nodeNamed(run, indexed("panelIcons", i))["opacity"], expected) << i;
    }

    EXPECT_FLOAT_EQ(level(run)["scaleX"].get<float>(), 0.8f);
    EXPECT_FLOAT_EQ(nodeNamed(run, "background")["scaleX"].get<float>(), 1.25f);
    EXPECT_FLOAT_EQ(nodeNamed(run, "toolPanel")["scaleX"].get<float>(), 1.25f);
    EXPECT_EQ(nodeNamed(run, "settingPanel")["x"], -110);
    EXPECT_EQ(nodeNamed(run, "nextLevelButton")["x"], 974 + 220);
    EXPECT_NEAR(nodeNamed(run, "nextButton")["x"].get<double>(), 977.307129 + 120, 1e-3);
    EXPECT_NEAR(nodeNamed(run, "prevButton")["x"].get<double>(), 49.773273 - 120, 1e-3);
    EXPECT_TRUE(nodeNamed(run, "nextButton")["visible"].get<bool>());
    EXPECT_FALSE(nodeNamed(run, "prevButton")["visible"].get<bool>());

    // The blemishes are there, the masks, drops and checkpoints wait hidden, nothing is painted.
    for (const char* overlay : {"grimeOverlay", "dotOverlay", "noseBlackheads", "darkCircles"})
        EXPECT_TRUE(nodeNamed(run, overlay)["visible"].get<bool>()) << overlay;
    for (const char* mask : {"dirtMask", "dotMask", "sprayMask"}) {
        EXPECT_FALSE(nodeNamed(run, mask)["visible"].get<bool>()) << mask;
        EXPECT_EQ(nodeNamed(run, mask)["opacity"], 0) << mask;
    }
    EXPECT_EQ(tagOf(run, "paintTexture"), 1);
    for (int k = 0; k < 38; ++k)
        EXPECT_FALSE(nodeNamed(run, indexed("waterDrops", k))["visible"].get<bool>()) << k;
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(tagOf(run, indexed("checkpoints", k)), 10) << k;
        EXPECT_FALSE(nodeNamed(run, indexed("checkpoints", k))["visible"].get<bool>()) << k;
    }
}

TEST(Phase5Scene, EveryMemberIsANamedNode) {
    LevelPlay run = runPhase5("frames 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<std::string> names = {
        "dirtMask",     "dotMask",     "sprayMask",      "paintTexture",   "eraserDot",    "brushProbe",
        "smallProbe",   "showerProbe", "toolPanel",      "nextButton",     "prevButton",   "body",
        "dress",        "face",        "leftEyeWhite",   "rightEyeWhite",  "leftEyeball",  "rightEyeball",
        "leftEyelid",   "rightEyelid", "nose",           "lips",           "eyebrows",     "hair",
        "darkCircles",  "dotOverlay",  "grimeOverlay",   "noseBlackheads", "faceLayer",    "background",
        "settingPanel", "particles",   "showerParticle", "steamParticle",  "glowParticle", "shinerParticle"};
    for (int i = 1; i <= 26; ++i) names.push_back(indexed("panelIcons", i));
    for (int i : {2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 19, 21, 22, 24, 26})
        names.push_back(indexed("useTools", i));
    for (int p = 1; p <= 6; ++p) names.push_back(indexed("pageLayers", p));
    for (int k = 0; k < 24; ++k) names.push_back(indexed("checkpoints", k));
    for (int k = 0; k < 38; ++k) names.push_back(indexed("waterDrops", k));
    for (int k = 0; k < 6; ++k)
        for (const char* set : {"pimples", "pimpleDots", "browHairs"}) names.push_back(indexed(set, k));
    for (int k = 0; k < 7; ++k) names.push_back(indexed("hints", k));
    for (const std::string& name : names) EXPECT_NE(lumi::test::findNode(run.dump, name), nullptr) << name;
    // The decorative slots hold no tool in use.
    for (int i : {1, 5, 9, 15, 20, 23, 25})
        EXPECT_EQ(lumi::test::findNode(run.dump, indexed("useTools", i)), nullptr);
}

TEST(Phase5Scene, PageArrowsShowAndHideAtTheEnds) {
    // Out to page 6 (one more tap where the hidden next arrow stood does nothing), then back to page 1.
    Script s;
    s.wait(0.2);
    for (int k = 1; k <= 6; ++k) s.nextPage().line("dump {work}/next" + std::to_string(k) + ".json");
    for (int k = 1; k <= 6; ++k) s.prevPage().line("dump {work}/prev" + std::to_string(k) + ".json");
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    struct Row {
        std::string dump;
        int page;
        bool prevShown, nextShown;
    };
    const Row rows[] = {
        {"next1.json", 2, true, true}, {"next2.json", 3, true, true},  {"next3.json", 4, true, true},
        {"next4.json", 5, true, true}, {"next5.json", 6, true, false}, {"next6.json", 6, true, false},
        {"prev1.json", 5, true, true}, {"prev2.json", 4, true, true},  {"prev3.json", 3, true, true},
        {"prev4.json", 2, true, true}, {"prev5.json", 1, false, true}, {"prev6.json", 1, false, true},
    };
    for (const Row& row : rows) {
        const json d = run.snapshot(row.dump);
        ASSERT_TRUE(d.is_object()) << row.dump;
        EXPECT_EQ(nodeNamed(d, "Phase5")["painting"]["page"], row.page) << row.dump;
        EXPECT_EQ(nodeNamed(d, "prevButton")["visible"], row.prevShown) << row.dump;
        EXPECT_EQ(nodeNamed(d, "nextButton")["visible"], row.nextShown) << row.dump;
        // Only the page's own icons show.
        for (int i = 1; i <= 26; ++i) {
            const int iconPage = i <= 4 ? 1 : i <= 8 ? 2 : i <= 12 ? 3 : i <= 17 ? 4 : i <= 21 ? 5 : 6;
            EXPECT_FLOAT_EQ(nodeNamed(d, indexed("panelIcons", i))["scaleX"].get<float>(),
                            iconPage == row.page ? 1.0f : 0.0f)
                << row.dump << " icon " << i;
        }
    }
}

TEST(Phase5Scene, LockedAndDecorativeIconsAreNeverPickedUp) {
    // Each touched on its own page and dragged up over the face. The plates carry their slices and pads,
    // so they are touched where nothing lies on them.
    const std::vector<std::pair<int, int>> icons = {{1, 1},  {4, 1},  {5, 2},  {8, 2},  {9, 3},
                                                    {14, 4}, {15, 4}, {20, 5}, {23, 6}, {25, 6}};
    Script s;
    s.wait(1.3);
    int page = 1;
    for (auto [icon, iconPage] : icons) {
        while (page < iconPage) s.nextPage(), ++page;
        const Point at = icon == 9 ? Point{245, 60} : icon == 15 ? Point{728, 50} : iconAt(icon);
        s.down(at).move({520, 400}).line("dump {work}/icon" + std::to_string(icon) + ".json").lift().wait(0.1);
    }
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    for (auto [icon, iconPage] : icons) {
        const json d = run.snapshot("icon" + std::to_string(icon) + ".json");
        ASSERT_TRUE(d.is_object()) << icon;
        EXPECT_EQ(nodeNamed(d, "Phase5")["painting"]["currentTool"], 0) << icon;
        EXPECT_TRUE(nodeNamed(d, "buttonBar")["visible"].get<bool>()) << icon;
        EXPECT_FLOAT_EQ(nodeNamed(d, indexed("panelIcons", icon))["scaleX"].get<float>(), 1.0f) << icon;
        if (const json* inUse = lumi::test::findNode(d, indexed("useTools", icon))) {
            EXPECT_TRUE(lumi::test::isParked(*inUse)) << icon;
        }
    }
    EXPECT_EQ(countSounds(run.dump, "tap button.mp3"), 5) << "only the five page turns tap";
}

// Where the lids stand at a few moments after a page turn at time T (the blink restarts there).
TEST(Phase5Scene, TheBlinkStaysOneLoopAfterManyPageTurns) {
    Script s;
    s.wait(0.5);
    for (int k = 0; k < 5; ++k) s.nextPage();
    for (int k = 0; k < 4; ++k) s.prevPage();
    s.line("tapnode prevButton");  // the tenth turn: the blink starts again from here
    s.wait(0.2).line("dump {work}/shut.json");
    s.wait(0.3).line("dump {work}/open.json");
    s.wait(2.0).line("dump {work}/waiting.json");
    s.wait(3.0).line("dump {work}/shutAgain.json");
    s.wait(0.4).line("dump {work}/openAgain.json");
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    struct Row {
        const char* dump;
        bool closed;
    };
    for (const Row& row : {Row{"shut.json", true}, Row{"open.json", false}, Row{"waiting.json", false},
                           Row{"shutAgain.json", true}, Row{"openAgain.json", false}}) {
        const json d = run.snapshot(row.dump);
        ASSERT_TRUE(d.is_object()) << row.dump;
        EXPECT_EQ(nodeNamed(d, "leftEyelid")["texture"], row.closed ? "ph5_Eye_2_L.png" : "phase5_eyeUp_L.png")
            << row.dump;
        EXPECT_EQ(nodeNamed(d, "rightEyelid")["texture"], row.closed ? "ph5_Eye_2_R.png" : "phase5_eyeUp_R.png")
            << row.dump;
    }
    // Between blinks each lid runs its one loop and nothing else.
    const json waiting = run.snapshot("waiting.json");
    EXPECT_EQ(nodeNamed(waiting, "leftEyelid")["actions"], 1);
    EXPECT_EQ(nodeNamed(waiting, "rightEyelid")["actions"], 1);
}

TEST(Phase5Scene, OpeningVoiceThenTheFirstPrompt) {
    LevelPlay run = runPhase5("wait 4\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const double entry = soundTime(run.dump, "SHE NEEDS SPA TREATMENT.mp3");
    const double prompt = soundTime(run.dump, "FIRST APPLY THE MASK .mp3");
    ASSERT_GT(entry, 0);
    ASSERT_GT(prompt, 0);
    EXPECT_NEAR(prompt - entry, 2.5, 0.02);
}

TEST(Phase5Scene, APromptAskedForWhileTheFirstWaitsComesAtOnce) {
    // The shower picked up before the first prompt is due (3.5 s): its prompt comes with the first move.
    Script s;
    s.wait(1.3).pickUp(3).move({680, 430}).line("dump {work}/moved.json").wait(3).lift();
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const double moved = run.snapshot("moved.json")["time"].get<double>();
    const double prompt = soundTime(run.dump, "SHOWER PLEASE .mp3");
    ASSERT_GT(prompt, 0);
    EXPECT_LE(prompt - moved, 2.0 / 60 + 1e-6);
    EXPECT_EQ(countSounds(run.dump, "SHOWER PLEASE .mp3"), 1);
}

TEST(Phase5Scene, ThePraiseIsSometimesSilentAndAlwaysStopsTheLineBefore) {
    // The spray praises on every completion: ten sprayings draw ten praise lines, about one in five of them
    // silent (seeded, so repeatable).
    constexpr int kSprayings = 10;
    Script s;
    s.wait(6).toPage(6);  // after the first prompt
    for (int i = 0; i < kSprayings; ++i) s.pickUp(22).tipTo(kSprayTip, checkpointPoints()).lift().wait(0.5);
    LevelPlay run = runPhase5(s.text, {"--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<double> bursts = playTimes(run, "PARTICLE 1.mp3");
    ASSERT_EQ(bursts.size(), static_cast<size_t>(kSprayings));

    const std::vector<std::string> praise = {"GOOD JOB .mp3", "DOING GOOD .mp3", "WELL DONE .mp3",
                                             "MUCH BETTER .mp3"};
    int silent = 0;
    for (double burst : bursts) {
        const double done = burst - 0.1;  // the burst follows its completion by 0.1 s
        bool spoke = false, stopped = false;
        for (const auto& call : run.dump["sounds"]) {
            if (std::abs(call["time"].get<double>() - done) > 1e-3) continue;
            const std::string file = call["file"];
            if (call["call"] == "playEffect" && std::find(praise.begin(), praise.end(), file) != praise.end())
                spoke = true;
            if (call["call"] == "stopEffect" && file != "spray.mp3") stopped = true;
        }
        if (!spoke) ++silent;
        EXPECT_TRUE(stopped) << "the line before is stopped at " << done;
    }
    // With this seed three of the ten stay silent; each of them still stopped the line before.
    EXPECT_EQ(silent, 3);
}

TEST(Phase5Scene, BackKeyWorksFromTwoSecondsOn) {
    LevelPlay early = runPhase5("wait 1.5\nback\nwait 1.5\n");
    ASSERT_EQ(early.exitCode, 0) << early.stderrText;
    EXPECT_EQ(early.dump["scene"], "Phase5");
    LevelPlay late = runPhase5("wait 2.2\nback\nwait 1.5\n");
    ASSERT_EQ(late.exitCode, 0) << late.stderrText;
    EXPECT_EQ(late.dump["scene"], "LevelScreen");
}

TEST(Phase5Scene, ACancelledTouchSendsTheToolHome) {
    Script s;
    s.wait(1.3).pickUp(2).move({500, 300}).line("dump {work}/held.json");
    s.line("touch cancelled 0 " + Script::xy({500, 300})).wait(0.6);
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json held = run.snapshot("held.json");
    EXPECT_EQ(nodeNamed(held, "Phase5")["painting"]["currentTool"], 2);
    EXPECT_FALSE(nodeNamed(held, "buttonBar")["visible"].get<bool>());
    EXPECT_EQ(painting(run, "currentTool"), 0);
    EXPECT_TRUE(nodeNamed(run, "buttonBar")["visible"].get<bool>());
    EXPECT_TRUE(lumi::test::isParked(nodeNamed(run, "useTools[2]")));
    EXPECT_FLOAT_EQ(nodeNamed(run, "panelIcons[2]")["scaleX"].get<float>(), 1.0f);
}

}  // namespace
