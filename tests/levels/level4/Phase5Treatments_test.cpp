// Level 4's other ten treatments, as their edge cases go: cucumber slices (one per eye, washed off
// together), pimples before the swab, the two eye pads, the tweezers' pinch, the held treatments' two
// seconds, the nose strip, what a page turn takes off the face; and the end of the level, which needs
// every treatment.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Phase5Run.hpp"

namespace {

using namespace level4test;

// Finger positions that put each tool where it works (layer units).
constexpr Point kOverLeftEye{459, 341}, kOverRightEye{608, 341};  // a slice's middle on the eyeball
constexpr Point kLeftPad{460, 360}, kRightPad{612, 360};          // a pad over its eye
constexpr Point kStripOverNose{530, 300};
constexpr Point kShowerOnLeftEye{592, 437}, kShowerOnRightEye{741, 437};  // the head 133 left, 14 up
constexpr Point kStripOnNoseTap{531, 415};

TEST(Phase5Treatments, EachEyeTakesOneSliceAndOneWashReturnsBoth) {
    Script s;
    s.wait(0.3).toPage(3);
    s.pickUp(10).move(kOverLeftEye).lift().wait(0.3);
    // The second slice over the same eye stays in hand; it goes on the other eye.
    s.pickUp(11).move(kOverLeftEye).line("dump {work}/sameEye.json").move(kOverRightEye).lift().wait(0.3);
    // Showering away from the eyes does nothing; the wash over the right eye takes both slices off.
    s.pickUp(12).move({520, 250}).line("dump {work}/dry.json").move(kShowerOnRightEye).lift().wait(0.6);
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const json same = run.snapshot("sameEye.json");
    EXPECT_EQ(nodeNamed(same, "Phase5")["painting"]["currentTool"], 11);
    EXPECT_EQ(nodeNamed(same, "useTools[11]")["tag"], 0);
    EXPECT_EQ(nodeNamed(same, "leftEyeball")["tag"], 20);
    EXPECT_EQ(nodeNamed(same, "rightEyeball")["tag"], 10);
    const json dry = run.snapshot("dry.json");
    EXPECT_EQ(nodeNamed(dry, "useTools[10]")["tag"], 20);
    EXPECT_EQ(nodeNamed(dry, "useTools[11]")["tag"], 20);

    EXPECT_TRUE(flag(run, "cucumbersDone"));
    for (const char* part : {"leftEyeball", "rightEyeball", "useTools[10]", "useTools[11]"})
        EXPECT_EQ(tagOf(run, part), std::string(part).find("Eyeball") != std::string::npos ? 10 : 0) << part;
    EXPECT_TRUE(lumi::test::isParked(nodeNamed(run, "useTools[10]")));
    EXPECT_TRUE(lumi::test::isParked(nodeNamed(run, "useTools[11]")));
    EXPECT_FLOAT_EQ(nodeNamed(run, "panelIcons[10]")["scaleX"].get<float>(), 1.0f);
    EXPECT_EQ(countSounds(run.dump, "Cucumber put.mp3"), 2);
}

TEST(Phase5Treatments, OneSliceWashedOffCompletesTheCucumbers) {
    Script s;
    s.wait(0.3).toPage(3).pickUp(11).move(kOverLeftEye).lift().wait(0.3);
    // The eye without a slice first: nothing happens.
    s.pickUp(12).move(kShowerOnRightEye).line("dump {work}/bare.json").move(kShowerOnLeftEye);
    s.line("dump {work}/washed.json").lift().wait(0.6);
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(nodeNamed(run.snapshot("bare.json"), "useTools[11]")["tag"], 20);
    EXPECT_FALSE(nodeNamed(run.snapshot("bare.json"), "Phase5")["treatments"]["cucumbersDone"].get<bool>());
    EXPECT_TRUE(flag(run, "cucumbersDone"));
    EXPECT_TRUE(lumi::test::isParked(nodeNamed(run, "useTools[11]")));
    // The slice that never left the panel stays parked: it does not fly in from the parking point.
    const json washed = run.snapshot("washed.json");
    EXPECT_TRUE(lumi::test::isParked(nodeNamed(washed, "useTools[10]")));
    EXPECT_EQ(nodeNamed(washed, "useTools[10]")["actions"], 0);
    EXPECT_EQ(nodeNamed(washed, "useTools[11]")["actions"], 1);
}

TEST(Phase5Treatments, APageTurnTakesOffWhatLiesOnTheFaceForGood) {
    // Each thing laid on the face is still moving (snapping on, or waiting to fly back) when the page turns.
    struct Case {
        const char* name;
        int page;
        std::string gesture;  // ends with the page turn
        std::vector<std::string> parked;
    };
    auto gesture = [](auto build) {
        Script s;
        build(s);
        return s.text;
    };
    const std::vector<Case> cases = {
        {"slice still snapping onto the eye",
         3,
         gesture([](Script& s) { s.pickUp(10).move(kOverLeftEye, 0).lift().line("tapnode nextButton"); }),
         {"useTools[10]"}},
        {"pads waiting to fly back",
         4,
         gesture([](Script& s) {
             s.pickUp(16).move(kLeftPad).lift().wait(0.5).pickUp(17).move(kRightPad).lift();
             s.line("tapnode nextButton");
         }),
         {"useTools[16]", "useTools[17]"}},
        {"strip peeled, waiting to fly back",
         5,
         gesture([](Script& s) {
             s.pickUp(21).move(kStripOverNose).lift().wait(0.5).tap(kStripOnNoseTap);
             s.line("tapnode nextButton");
         }),
         {"useTools[21]"}},
    };
    for (const Case& c : cases) {
        Script s;
        s.wait(0.3).toPage(c.page);
        s.text += c.gesture;
        s.frames(2).line("dump {work}/turned.json").wait(1.2);
        LevelPlay run = runPhase5(s.text);
        ASSERT_EQ(run.exitCode, 0) << c.name << run.stderrText;
        const json turned = run.snapshot("turned.json");
        for (const std::string& tool : c.parked) {
            EXPECT_TRUE(lumi::test::isParked(nodeNamed(turned, tool))) << c.name << " " << tool;
            EXPECT_EQ(nodeNamed(turned, tool)["actions"], 0) << c.name << " " << tool;
            EXPECT_TRUE(lumi::test::isParked(nodeNamed(run, tool))) << c.name << " " << tool;
        }
    }
}

TEST(Phase5Treatments, TheSwabWaitsForTheSixthPimple) {
    const std::vector<Point>& spots = pimplePoints();
    Script s;
    s.wait(0.3).toPage(4).pickUp(13).tipTo(kRemoverTip, {spots.begin(), spots.begin() + 5});
    s.line("dump {work}/five.json").tipTo(kRemoverTip, {spots[5]}).lift().wait(0.6);
    s.pickUp(14).tipTo(kSwabTip, spots).lift().wait(0.6);
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const json five = run.snapshot("five.json");
    EXPECT_EQ(nodeNamed(five, "panelIcons[14]")["opacity"], 150);
    for (int k = 0; k < 5; ++k) {
        const json& pimple = nodeNamed(five, indexed("pimples", k));
        EXPECT_EQ(pimple["tag"], 10) << k;
        EXPECT_GT(pimple["y"].get<double>(), 1e7) << "far outside the view, never hit again";
    }
    EXPECT_EQ(tagOf(run, "pimples[0]"), 20);
    EXPECT_EQ(tagOf(run, "pimpleDots[0]"), 20);
    EXPECT_EQ(countSounds(run.dump, "pimple remove.mp3"), 6);
    EXPECT_EQ(countSounds(run.dump, "Cotton Swab.mp3"), 6);
}

TEST(Phase5Treatments, BothEyePadsClearTheDarkCircles) {
    Script s;
    s.wait(0.3).toPage(4).pickUp(16).move(kLeftPad).lift().wait(0.5).line("dump {work}/one.json");
    s.pickUp(17).move(kRightPad).lift().wait(0.3).line("dump {work}/both.json");
    s.wait(0.5).line("dump {work}/after.json");
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const json one = run.snapshot("one.json");
    EXPECT_FALSE(nodeNamed(one, "Phase5")["treatments"]["eyePadsDone"].get<bool>());
    EXPECT_EQ(nodeNamed(one, "darkCircles")["opacity"], 255);
    EXPECT_EQ(nodeNamed(one, "leftEyelid")["tag"], 20);
    EXPECT_NEAR(nodeNamed(one, "useTools[16]")["x"].get<double>(), 453, 0.5);
    // Both on: they stay half a second, the circles start fading then.
    const json both = run.snapshot("both.json");
    EXPECT_TRUE(nodeNamed(both, "Phase5")["treatments"]["eyePadsDone"].get<bool>());
    EXPECT_NEAR(nodeNamed(both, "useTools[17]")["x"].get<double>(), 612, 0.5);
    EXPECT_EQ(nodeNamed(both, "darkCircles")["opacity"], 255);
    const json after = run.snapshot("after.json");
    EXPECT_LT(nodeNamed(after, "darkCircles")["opacity"].get<int>(), 255);
    EXPECT_EQ(nodeNamed(run, "darkCircles")["opacity"], 0);
    EXPECT_EQ(tagOf(run, "leftEyelid"), 10);
    EXPECT_EQ(tagOf(run, "rightEyelid"), 10);
}

TEST(Phase5Treatments, HairsCaughtDuringAPinchArePulledSilently) {
    Script s;
    s.wait(0.3).toPage(5).pickUp(18).tipTo(kTweezersTip, browHairPoints(), 1).lift().wait(1.6);
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(tagOf(run, "browHairs[0]"), 20);
    for (int k = 1; k < 6; ++k) EXPECT_EQ(tagOf(run, indexed("browHairs", k)), 10) << k;
    const int pinches = countSounds(run.dump, "tweezer.mp3");
    EXPECT_GE(pinches, 1);
    EXPECT_LT(pinches, 6) << "a pinch lasts 0.2 s; hairs met meanwhile make no sound";
    // They flip and fall out of the screen.
    for (int k = 0; k < 6; ++k) EXPECT_LT(nodeNamed(run, indexed("browHairs", k))["y"].get<double>(), -1000) << k;
}

TEST(Phase5Treatments, HeldTreatmentsNeedTwoUnbrokenSeconds) {
    struct Row {
        const char* name;
        int page, icon;
        Point onFace;
        const char* flag;
    };
    for (const Row& row :
         {Row{"steamer", 5, 19, {536, 200}, "steamDone"}, Row{"glow sponge", 6, 24, {536, 300}, "glowDone"},
          Row{"shiner sponge", 6, 26, {536, 300}, "shinerDone"}}) {
        Script s;
        s.wait(0.3).toPage(row.page);
        // Lifted after a second, then off the face for a while: neither counts towards the next contact.
        s.pickUp(row.icon).move(row.onFace).wait(1.0).lift().wait(0.6);
        s.pickUp(row.icon).move(row.onFace).wait(1.0).move({150, 650}).wait(1.5).line("dump {work}/off.json");
        s.move(row.onFace).wait(1.9).line("dump {work}/almost.json").wait(0.2).line("dump {work}/done.json");
        s.lift().wait(0.6);
        LevelPlay run = runPhase5(s.text);
        ASSERT_EQ(run.exitCode, 0) << row.name << run.stderrText;
        EXPECT_FALSE(nodeNamed(run.snapshot("off.json"), "Phase5")["treatments"][row.flag].get<bool>())
            << row.name;
        EXPECT_FALSE(nodeNamed(run.snapshot("almost.json"), "Phase5")["treatments"][row.flag].get<bool>())
            << row.name;
        const json done = run.snapshot("done.json");
        EXPECT_TRUE(nodeNamed(done, "Phase5")["treatments"][row.flag].get<bool>()) << row.name;
        EXPECT_EQ(nodeNamed(done, "Phase5")["painting"]["currentTool"], 0) << row.name << ": sent home";
    }
}

TEST(Phase5Treatments, TheNoseStripSnapsOnlyOverBlackheads) {
    Script s;
    s.wait(0.3).toPage(5).pickUp(21).move(kStripOverNose).lift().wait(0.4).line("dump {work}/on.json");
    s.tap(kStripOnNoseTap).wait(0.8).line("dump {work}/off.json");
    // Gone: the strip only follows the finger and flies back.
    s.pickUp(21).move(kStripOverNose).line("dump {work}/again.json").lift().wait(0.6);
    LevelPlay run = runPhase5(s.text);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const json on = run.snapshot("on.json");
    EXPECT_EQ(nodeNamed(on, "useTools[21]")["tag"], 20);
    EXPECT_NEAR(nodeNamed(on, "useTools[21]")["x"].get<double>(), 531, 0.5);
    EXPECT_NEAR(nodeNamed(on, "useTools[21]")["y"].get<double>(), 371, 0.5);
    const json off = run.snapshot("off.json");
    EXPECT_TRUE(nodeNamed(off, "Phase5")["treatments"]["noseStripDone"].get<bool>());
    EXPECT_FALSE(nodeNamed(off, "noseBlackheads")["visible"].get<bool>());
    EXPECT_EQ(countSounds(run.dump, "tape release.mp3"), 1);
    const json again = run.snapshot("again.json");
    EXPECT_EQ(nodeNamed(again, "useTools[21]")["tag"], 0);
    EXPECT_EQ(nodeNamed(again, "Phase5")["painting"]["currentTool"], 21);
    EXPECT_TRUE(lumi::test::isParked(nodeNamed(run, "useTools[21]")));
}

// The stored playthrough up to (not including) the line that starts with `stop`.
std::string playthroughUpTo(const std::string& stop) {
    std::istringstream in(lumi::test::replayFile("level4_playthrough.txt"));
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind(stop, 0) == 0) break;
        if (line.rfind("screenshot", 0) == 0) continue;
        out += line + "\n";
    }
    return out;
}

TEST(Phase5Treatments, EveryTreatmentButTheShinerNeverEndsTheLevel) {
    lumi::test::GameRun run = lumi::test::runGame(playthroughUpTo("# 14.") + "wait 5\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(run.dump["scene"], "Phase5");
    for (const char* name : {"dirtWashed", "dotWashed", "towel1Done", "towel2Done", "cucumbersDone", "eyePadsDone",
                             "steamDone", "noseStripDone", "sprayDone", "glowDone"})
        EXPECT_TRUE(flag(run, name)) << name;
    EXPECT_FALSE(flag(run, "shinerDone"));
    EXPECT_NE(tagOf(run, "particles"), 10);
    EXPECT_EQ(countSounds(run.dump, "THANKS FOR YOUR HELP .mp3"), 0);
    EXPECT_EQ(countSounds(run.dump, "PARTICLE.mp3"), 0);
    EXPECT_EQ(nodeNamed(run, "nextLevelButton")["actions"], 0);
}

}  // namespace
