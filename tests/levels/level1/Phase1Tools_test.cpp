// What the player's touches do in level 1: the one-second locks, dropped tools, the plunger's pull window
// and the instruction panel blocking the panel tools while it moves.

#include <gtest/gtest.h>

#include <cmath>

#include "Phase1Run.hpp"

namespace level1test {
namespace {

using nlohmann::json;

double num(const json& node, const char* field) { return node.at(field).get<double>(); }

// The nose is clean: the used tongs and cotton are back on the panel, the needle may be taken.
bool noseIsClean(const json& dump) {
    return nodeIn(dump, "panelTools[1]")["opacity"] == 150 && nodeIn(dump, "panelTools[3]")["opacity"] == 150 &&
           nodeIn(dump, "panelTools[4]")["opacity"] == 255 && !nodeIn(dump, "tongsBack")["visible"];
}

TEST(Phase1Tools, RubbingCountsOneRubASecondAndTheFifthCleansTheNose) {
    struct Case {
        double seconds;
        bool clean;
    };
    // A move every frame: the first counts at once, then one a second, so the fifth comes after 4 s.
    for (Case c : {Case{3.9, false}, Case{4.2, true}}) {
        SCOPED_TRACE(c.seconds);
        Phase1Run run = runPhase1(cottonWet() + rubEveryFrame(c.seconds) + "wait 1.2\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(noseIsClean(run.dump), c.clean);
        std::vector<std::string> effects = soundsIn(run.dump);
        // The rubbing sound restarts at most every 0.55 s, and stops when the finger is lifted.
        int rubs = countOf(effects, "cotton rub.mp3");
        EXPECT_GE(rubs, static_cast<int>(c.seconds / 0.55));
        EXPECT_LE(rubs, static_cast<int>(c.seconds / 0.55) + 1);
        EXPECT_GE(countOf(soundsIn(run.dump, "stopEffect"), "cotton rub.mp3"), 1);
        // The first rub wets the nose and makes her sad; the fifth dries it and calms her.
        const json& nose = nodeIn(run.dump, "noseLiquid");
        EXPECT_EQ(nose["visible"], !c.clean);
        EXPECT_EQ(nodeIn(run.dump, "eyebrow")["texture"],
                  c.clean ? "phase 1 3_eyeBrow_Normal.png" : "phase 1 3_eyeBrow_Sad.png");
        EXPECT_EQ(countOf(effects, "PARTICLE 1.mp3"), c.clean ? 1 : 0);
        if (c.clean) {
            // The burst on the clean nose stays in the particle layer.
            bool burstOnNose = false;
            for (const auto& n : run.dump["nodes"])
                if (n["path"].get<std::string>().rfind("Phase1/particles/", 0) == 0 &&
                    std::abs(num(n, "x") - 523.02) < 0.01 && std::abs(num(n, "y") - 416.83) < 0.01)
                    burstOnNose = true;
            EXPECT_TRUE(burstOnNose);
        }
    }
}

TEST(Phase1Tools, DryCottonDoesNotRub) {
    // Cotton picked but never dipped: the tongs are let go, touched again and rubbed on the nose.
    std::string script = tongsReady() +
                         "down 70 531\nmove 200 440\nwait 0.2\nmove 500 500\nup 500 500\nwait 0.3\n" +
                         "down 450 400\n";
    for (int f = 0; f < 300; ++f) script += f % 2 ? "move 656 608\nframes 1\n" : "move 652 616\nframes 1\n";
    script += "up 652 616\nwait 1.2\n";
    Phase1Run run = runPhase1(script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_FALSE(noseIsClean(run.dump));
    EXPECT_FALSE(nodeIn(run.dump, "noseLiquid")["visible"]);
    EXPECT_EQ(countOf(soundsIn(run.dump), "cotton rub.mp3"), 0);
    EXPECT_EQ(nodeIn(run.dump, "cotton")["texture"], "p1_cotton1.png");
}

TEST(Phase1Tools, HoldingThePullCountsASecondPullOneSecondAfterTheFirst) {
    // Every move in the band asks for the lock's release again; the release pending keeps its first due
    // time, so a finger held in the band pulls again exactly a second later.
    struct Case {
        double holdSeconds;
        int pulls;
    };
    for (Case c : {Case{0.9, 1}, Case{1.2, 2}}) {
        SCOPED_TRACE(c.holdSeconds);
        std::string script = needleInVial() + "down 245 320\n";
        int frames = static_cast<int>(c.holdSeconds * 60 + 0.5);
        for (int f = 0; f < frames; ++f) script += f % 2 ? "move 245 236\nframes 1\n" : "move 245 240\nframes 1\n";
        script += "up 245 240\nwait 1.5\n";
        Phase1Run run = runPhase1(script);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(countOf(soundsIn(run.dump), "injection suck.mp3"), c.pulls);
        EXPECT_NEAR(num(nodeIn(run.dump, "fillBar"), "percentage"), 50.0 * c.pulls, 0.01);
        EXPECT_NEAR(num(nodeIn(run.dump, "plunger"), "y"), c.pulls == 1 ? 355.951874 : 302.044342, 0.01);
        // After the second pull the vial goes back to the panel, used.
        const json& vial = nodeIn(run.dump, "panelTools[2]");
        EXPECT_EQ(vial["visible"], c.pulls == 2);
        EXPECT_EQ(vial["opacity"], c.pulls == 2 ? 150 : 254);
    }
}

TEST(Phase1Tools, ThePlungerPullsOnlyDownwardsBetween60And100Units) {
    struct Case {
        const char* name;
        std::string touch;
        bool pulls;
    };
    const Case cases[] = {
        {"down 60 units", pull(320, 260), false},
        {"down 100 units", pull(320, 220), false},
        {"down 80 units", pull(320, 240), true},
        {"up 80 units", pull(240, 320), false},
        {"past the band and back into it in one touch",
         "down 245 320\nmove 245 300\nframes 1\nmove 245 200\nframes 1\nmove 245 240\nwait 0.2\nup 245 240\nwait "
         "1.2\n",
         true},
        {"down 80 units beside the plunger", "down 330 320\nmove 330 240\nwait 0.2\nup 330 240\nwait 1.2\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Phase1Run run = runPhase1(needleInVial() + c.touch);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(countOf(soundsIn(run.dump), "injection suck.mp3"), c.pulls ? 1 : 0);
        EXPECT_NEAR(num(nodeIn(run.dump, "plunger"), "y"), c.pulls ? 355.951874 : 402.887909, 0.01);
        EXPECT_NEAR(num(nodeIn(run.dump, "fillBar"), "percentage"), c.pulls ? 50 : 0, 0.01);
    }
}

// Where a hint indicator's hand is and whether it has come up to size.
struct Hand {
    double x, y, scale;
};
Hand handOf(const json& dump, const std::string& indicator) {
    const json& hand = nodeIn(dump, "Phase1/" + indicator + "/hand");
    if (!hand.is_object()) return {-1, -1, -1};
    return {num(hand, "x"), num(hand, "y"), num(hand, "scaleX")};
}

TEST(Phase1Tools, ToolsDroppedOnTheWayGoBackAndTheHintShowsThemAgain) {
    {
        SCOPED_TRACE("tongs dropped before the cotton");
        Phase1Run run = runPhase1(tongsReady() + "down 70 531\nmove 300 600\nwait 0.3\ndump {work}/held.json\n" +
                                  "up 300 600\nwait 0.7\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        json held = run.snapshot("held.json");
        // The bar is away while a tool is in hand.
        EXPECT_FALSE(nodeIn(held, "buttonBar")["visible"]);
        EXPECT_FALSE(nodeIn(held, "panelTools[1]")["visible"]);
        EXPECT_TRUE(nodeIn(held, "tongsBack")["visible"]);
        EXPECT_TRUE(nodeIn(run.dump, "buttonBar")["visible"]);
        const json& tool = nodeIn(run.dump, "panelTools[1]");
        EXPECT_TRUE(tool["visible"]);
        EXPECT_EQ(tool["opacity"], 255);
        for (const char* half : {"tongsBack", "tongsFront"}) {
            EXPECT_FALSE(nodeIn(run.dump, half)["visible"]) << half;
            EXPECT_EQ(nodeIn(run.dump, half)["x"], 10000) << half;
        }
        Hand hand = handOf(run.dump, "hint");
        EXPECT_NEAR(hand.x, 76.686508, 0.01);
        EXPECT_NEAR(hand.y, 532.671326, 0.01);
        EXPECT_NEAR(hand.scale, 1.0, 1e-4);
    }
    {
        SCOPED_TRACE("tongs holding the cotton stay where they are put, and dip when taken again");
        Phase1Run run =
            runPhase1(tongsReady() + "down 70 531\nmove 200 440\nwait 0.2\nmove 600 600\nup 600 600\n" +
                      "wait 0.5\ndump {work}/dropped.json\ndown 550 500\nmove 418 290\nwait 0.2\n" +
                      "up 418 290\nwait 0.5\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        json dropped = run.snapshot("dropped.json");
        EXPECT_TRUE(nodeIn(dropped, "tongsBack")["visible"]);
        EXPECT_NEAR(num(nodeIn(dropped, "tongsBack"), "x"), 550, 0.01);
        EXPECT_TRUE(nodeIn(dropped, "cotton")["visible"]);
        EXPECT_FALSE(nodeIn(dropped, "panelTools[1]")["visible"]);
        EXPECT_EQ(nodeIn(run.dump, "cotton")["texture"], "p1_cotton2.png");
        EXPECT_EQ(countOf(soundsIn(run.dump), "Cotton Dip in Liquid.mp3"), 1);
        // The bowl can be dipped once only.
        EXPECT_EQ(nodeIn(run.dump, "dipArea")["x"], 10000);
    }
    {
        SCOPED_TRACE("needle dropped before the vial");
        Phase1Run run = runPhase1(needleReady() + "down 77 144\nmove 400 200\nwait 0.2\nup 400 200\nwait 0.7\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        const json& tool = nodeIn(run.dump, "panelTools[4]");
        EXPECT_TRUE(tool["visible"]);
        EXPECT_EQ(tool["opacity"], 255);
        EXPECT_FALSE(nodeIn(run.dump, "emptyNeedle")["visible"]);
        EXPECT_EQ(nodeIn(run.dump, "emptyNeedle")["x"], 10000);
        EXPECT_FALSE(nodeIn(run.dump, "plunger")["visible"]);
        Hand hand = handOf(run.dump, "hint");
        EXPECT_NEAR(hand.x, 84.792908, 0.01);
        EXPECT_NEAR(hand.y, 157.345154, 0.01);
        EXPECT_NEAR(hand.scale, 1.0, 1e-4);
    }
    {
        SCOPED_TRACE("filled needle dropped before the nose");
        Phase1Run run = runPhase1(needleFilled() + "down 245 340\nmove 400 300\nwait 0.2\nup 400 300\nwait 1.0\n" +
                                  "dump {work}/dropped.json\ndown 245 340\nframes 2\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        json dropped = run.snapshot("dropped.json");
        const json& needle = nodeIn(dropped, "fullNeedle");
        EXPECT_TRUE(needle["visible"]);
        EXPECT_NEAR(num(needle, "x"), 249.352753, 0.01);
        EXPECT_NEAR(num(needle, "y"), 349.953125, 0.01);
        EXPECT_EQ(num(needle, "rotation"), 0);
        EXPECT_EQ(needle["z"], 338);
        for (const char* part : {"plunger", "barrel", "barrelFront"})
            EXPECT_FALSE(nodeIn(dropped, part)["visible"]);
        // The round hint on the nose is gone; the hand shows the way to the nose again.
        EXPECT_EQ(nodeIn(dropped, "Phase1/hint/roundMarker")["opacity"], 0);
        Hand hand = handOf(dropped, "carryHint");
        EXPECT_GT(hand.x, 243.516144 + 50 - 0.01);
        EXPECT_LT(hand.x, 529.023438 + 50 + 0.01);
        EXPECT_GE(nodeIn(dropped, "Phase1/carryHint/hand")["actions"], 1);
        // Touching it again (over the hidden barrel) takes it up, turned towards the face.
        const json& again = nodeIn(run.dump, "fullNeedle");
        EXPECT_EQ(num(again, "rotation"), -110);
        EXPECT_EQ(again["z"], 502);
    }
}

TEST(Phase1Tools, TheVialAndTheCottonAreOnlyTargetsNeverPickedUp) {
    // Dragged from their places on the panel while the tongs, then the needle, may be picked up.
    const std::string dragBoth =
        "down 76 396\nmove 300 400\nwait 0.2\nup 300 400\nwait 0.3\n"
        "down 75 263\nmove 300 300\nwait 0.2\nup 300 300\nwait 0.3\n";
    for (const std::string& at : {tongsReady(), needleReady()}) {
        Phase1Run run = runPhase1(at + "dump {work}/before.json\n" + dragBoth);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        for (const char* tool : {"panelTools[2]", "panelTools[3]"}) EXPECT_TRUE(nodeIn(run.dump, tool)["visible"]);
        for (const char* inHand : {"tongsBack", "emptyNeedle", "fillingVial"})
            EXPECT_FALSE(nodeIn(run.dump, inHand)["visible"]) << inHand;
        EXPECT_EQ(countOf(soundsIn(run.dump), "tap button.mp3"),
                  countOf(soundsIn(run.snapshot("before.json")), "tap button.mp3"));
    }
}

TEST(Phase1Tools, TheInjectionSpotWorksFromOneSecondAfterTheNeedleIsPlaced) {
    struct Case {
        double after;
        bool injected;
    };
    for (Case c : {Case{0.8, false}, Case{1.2, true}}) {
        SCOPED_TRACE(c.after);
        Phase1Run run = runPhase1(needleFilled() + "down 245 340\nwait 0.6\nmove 660 401\nup 660 401\nwait " +
                                  std::to_string(c.after) + "\ntap 854 515\nwait 2.5\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(countOf(soundsIn(run.dump), "injection give.mp3"), c.injected ? 1 : 0);
        EXPECT_EQ(nodeIn(run.dump, "fullNeedle")["visible"], !c.injected);
        EXPECT_NEAR(num(nodeIn(run.dump, "injectZone"), "x"), c.injected ? 10000 : 854.414185, 0.01);
        EXPECT_EQ(countOf(soundsIn(run.dump), "PARTICLE.mp3"), c.injected ? 1 : 0);
    }
}

TEST(Phase1Tools, ThePanelToolsIgnoreTouchesWhileTheInstructionPanelMoves) {
    // The goggles come off at 2.5 s: the panel goes down in 0.3 s and comes up 0.7 s later in 0.5 s.
    struct Case {
        double afterGoggles;
        bool picked;
    };
    for (Case c : {Case{0.1, false}, Case{0.9, false}, Case{1.5, true}}) {
        SCOPED_TRACE(c.afterGoggles);
        Phase1Run run = runPhase1("wait 2.5\ntap 526 437\nwait " + std::to_string(c.afterGoggles) +
                                  "\ndown 70 531\nframes 1\ndump {work}/held.json\nup 70 531\nwait 0.2\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        json held = run.snapshot("held.json");
        EXPECT_EQ(nodeIn(held, "panelTools[1]")["visible"], !c.picked);
        EXPECT_EQ(nodeIn(held, "tongsBack")["visible"], c.picked);
        EXPECT_EQ(countOf(soundsIn(run.dump), "tap button.mp3"), c.picked ? 1 : 0);
    }
    {
        SCOPED_TRACE("the goggles while the first instruction rises, then after");
        Phase1Run run = runPhase1(
            "wait 0.8\ntap 526 437\nwait 0.1\ndump {work}/rising.json\nwait 0.6\n"
            "tap 526 437\nwait 0.1\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_TRUE(nodeIn(run.snapshot("rising.json"), "goggles")["visible"]);
        EXPECT_FALSE(nodeIn(run.dump, "goggles")["visible"]);
        EXPECT_EQ(countOf(soundsIn(run.dump), "Goggle Tap.mp3"), 1);
        EXPECT_EQ(nodeIn(run.dump, "panelTools[1]")["opacity"], 255);
    }
}

}  // namespace
}  // namespace level1test
