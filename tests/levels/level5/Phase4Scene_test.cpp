// Level 5 as it opens: the wide-screen layout, the patient and the panel where the scene puts them, the
// timeline of the first seconds (the doctor's first step, the back key, the panel and icons sliding in,
// the arrows, the pointing hand) and the back key's way out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Phase4Run.hpp"

namespace {

using level5test::indexed;
using level5test::nodeOf;
using level5test::parked;
using level5test::progress;
using level5test::runPhase4;
using lumi::test::soundTime;
using nlohmann::json;

// The dump is taken after nine seconds, when the panel (7 s) and the icons (8 s) have slid in, so
// the positions below are resting places. A dump taken earlier would catch nodes still on their
// way.
TEST(Phase4Scene, OpensInTheWideScreenLayoutWithEveryMemberNamed) {
    auto run = runPhase4("wait 9\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["globals"]["whichLevel"], 5);
    const json* layer = lumi::test::findNode(run.dump, "Phase4");
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ((*layer)["scaleX"].get<float>(), 0.8f);
    // The background undoes the layer's narrowing: 0.8 * 1.25 = 1, so the picture keeps its full
    // width while the rest of the layer is squeezed across.
    EXPECT_FLOAT_EQ(nodeOf(run, "background")["scaleX"].get<float>(), 1.25f);
    EXPECT_EQ(nodeOf(run, "settingPanel")["x"], -110);
    EXPECT_EQ(nodeOf(run, "settingPanel/buttonBar/previousLevelButton")["x"], 170);

    // One row per node. The scale is compared with scaleX alone, and a position of 0, 0 means "not
    // checked" rather than "at the origin".
    struct Expected {
        std::string path;
        double x, y;
        int z;
        bool visible;
        double scale;
    };
    // The "- 120" on panel nodes is their shift to the left in the narrowed layer. For toolPanel,
    // 85.6 - 120 = -34.4, which lands on the screen at 512 + (-34.4 - 512) * 0.8 = 74.88, so a
    // negative layer x is still in view. Paths with a parent, such as panelIcons[4]/shadowBrush,
    // are relative to that parent and carry no shift.
    const Expected expected[] = {
        {"toolPanel", 85.6 - 120, 342, 2, true, 1},
        {"panelIcons[1]", 71.660545 - 120, 545.641541, 2, true, 1},
        {"panelIcons[5]", 82.685242 - 120, 131.323624, 2, true, 1},
        {"panelIcons[6]", 75.713745 - 120, 531.698547, 2, true, 0},
        {"panelIcons[9]", 72.795441 - 120, 128.324249, 2, true, 0},
        {"panelIcons[4]/shadowBrush", 58.85244, 59.50095, 1, true, 1},
        {"panelIcons[7]/blushBrush", 46.854973, 51.475616, 1, true, 1},
        {"nextButton", 73.768211 - 120, 33.560482, 2, true, 1},
        {"prevButton", 70.687775 - 120, 653.456604, 2, true, 1},
        {"toolProbe", 526.915771, 436.853699, 10, false, 1},
        {"faceLayer/leftEye", 460.119049, 443.796692, 2, true, 1},
        {"faceLayer/newHair", 526.915771, 436.853699, 2, true, 0},
        {"faceLayer/leftLashes", 454, 416, 3, false, 1},
        {"faceLayer/rightBlush", 606, 344, 2, false, 1},
        {"leftMadeUpLid", 462, 442, 2, true, 0},
        {"rightMadeUpLid", 610, 437, 2, true, 0},
        {"redMarks[1]", 414, 477, 300, false, 1},
        {"redMarks[2]", 658, 469, 300, false, 1},
        {"painter", 10000, 10000, -100, true, 0.3},
        {"lipCheckpoints[1]", 483, 328, 5, false, 0.1},
        {"lipCheckpoints[60]", 0, 0, 5, false, 0.1},
        {"shadowCheckpoints[100]", 0, 0, 5, false, 0.1},
        {"mascaraCheckpoints[50]", 0, 0, 5, false, 0.1},
        {"blushCheckpoints[82]", 0, 0, 5, false, 0.1},
        {"useTools[1]", 10000, 10000, 202, true, 1},
        {"useTools[7]", 10000, 10000, 202, true, 1},
        {"textPanel", 872.57251, 77, 5, true, 1},
        {"textPanel/doctor", 497.913269 + 120, 13.093757, 0, true, 1},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.path);
        // A path that finds nothing gives an empty value. The assertion then ends the whole test,
        // so the rows after it go unchecked; the trace names the row that failed.
        const json& n = nodeOf(run, e.path);
        ASSERT_FALSE(n.empty());
        // Rows such as lipCheckpoints[60] give no position. They show that the last entry of the
        // array exists with the right z, visibility and scale; the next test checks where the
        // points lie.
        if (e.x != 0 || e.y != 0) {
            EXPECT_NEAR(n["x"].get<double>(), e.x, 1e-3);
            EXPECT_NEAR(n["y"].get<double>(), e.y, 1e-3);
        }
        EXPECT_EQ(n["z"], e.z);
        EXPECT_EQ(n["visible"].get<bool>(), e.visible);
        // 0.1 and 0.3 have no exact binary form, so scales are compared within a small tolerance
        // and not for equality.
        EXPECT_NEAR(n["scaleX"].get<double>(), e.scale, 1e-6);
    }
    // Only the claw can be taken; the eye-shadow checkpoints start free.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(nodeOf(run, indexed("panelIcons", i))["opacity"], i == 1 ? 255 : 150);
    EXPECT_EQ(nodeOf(run, "shadowCheckpoints[1]")["tag"], 10);
    for (const char* target : {"lipTexture", "shadowTexture", "mascaraTexture", "blushTexture"}) {
        EXPECT_EQ(nodeOf(run, target)["type"], "RenderTexture") << target;
        EXPECT_EQ(nodeOf(run, target)["z"], 1) << target;
    }
    for (const char* hint : {"markerHintLeft", "markerHintRight", "pointerHint"})
        EXPECT_FALSE(nodeOf(run, hint).empty()) << hint;
    EXPECT_EQ(run.dump["missing_assets"], json::array());
}

// A tenth of a second is enough here, because the checkpoints must be in place from the opening
// and don't wait for any entrance.
TEST(Phase4Scene, EveryCheckpointLiesInItsAreaAndOnItsSide) {
    auto run = runPhase4("wait 0.1\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    struct Table {
        const char* member;
        int size, leftLast;  // points 1..leftLast on her left side (the screen's left), the rest on the right
        double left, right, bottom, top;
    };
    // Bounds are inclusive and in layer coordinates. A leftLast of 0 turns the side check off, as
    // for the lips, whose points run across both sides.
    const Table tables[] = {
        {"lipCheckpoints", 60, 0, 483, 590, 303, 331},
        {"shadowCheckpoints", 100, 50, 407, 663, 412, 466},
        {"mascaraCheckpoints", 50, 25, 403, 669, 402, 439},
        {"blushCheckpoints", 82, 38, 408, 664, 301, 412},
    };
    const double faceMiddle = 536;
    for (const Table& t : tables) {
        for (int i = 1; i <= t.size; ++i) {
            SCOPED_TRACE(indexed(t.member, i));
            const json& n = nodeOf(run, indexed(t.member, i));
            ASSERT_FALSE(n.empty());
            const double x = n["x"], y = n["y"];
            EXPECT_GE(x, t.left);
            EXPECT_LE(x, t.right);
            EXPECT_GE(y, t.bottom);
            EXPECT_LE(y, t.top);
            if (t.leftLast > 0) {
                // Both directions are checked at once: shadow point 50 must lie left of 536, and
                // point 51 must lie at 536 or beyond. A point listed in the wrong half fails even
                // when it is inside the area.
                EXPECT_EQ(x < faceMiddle, i <= t.leftLast);
            }
        }
        // Numbering starts at 1, so the index just past the end must find nothing:
        // lipCheckpoints[61] for a size of 60. This pins the size exactly.
        EXPECT_TRUE(nodeOf(run, indexed(t.member, t.size + 1)).empty()) << t.member;
    }
}

TEST(Phase4Scene, TheFirstSecondsFollowTheirTimeline) {
    // The waits add up to 0.45, 0.65, 2.1, 7.05, 7.15 and 8.35 s, which the file names spell out.
    // They bracket the events closely, so changing one wait moves every later dump.
    auto run = runPhase4(
        "wait 0.45\ndump {work}/t045.json\nwait 0.2\ndump {work}/t065.json\nwait 1.45\ndump {work}/t21.json\n"
        "wait 4.95\ndump {work}/t705.json\nwait 0.1\ndump {work}/t715.json\nwait 1.2\ndump {work}/t835.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json t045 = run.snapshot("t045.json"), t065 = run.snapshot("t065.json"), t21 = run.snapshot("t21.json"),
               t705 = run.snapshot("t705.json"), t715 = run.snapshot("t715.json"),
               t835 = run.snapshot("t835.json");

    // The first step at 0.5 s: its line, the doctor talking, its labels, the panel rising.
    EXPECT_EQ(progress(t045)["hintStep"], 0);
    // Before the first step the text panel stands 120 to the right of its resting x, the one the
    // layout test expects.
    EXPECT_NEAR(nodeOf(t045, "textPanel")["x"].get<double>(), 872.57251 + 120, 1e-3);
    EXPECT_EQ(progress(t065)["hintStep"], 1);
    EXPECT_NEAR(soundTime(t065, "CONGRATULATIONS OPERATION COMPLETED NOW HELP HER FOR MAKE OVER .mp3"), 0.5, 0.02);
    EXPECT_TRUE(nodeOf(t065, "textPanel/stepLabels[1][1]")["visible"].get<bool>());
    EXPECT_TRUE(nodeOf(t065, "textPanel/stepLabels[1][2]")["visible"].get<bool>());
    EXPECT_FALSE(nodeOf(t065, "textPanel/stepLabels[2][1]")["visible"].get<bool>());
    EXPECT_EQ(nodeOf(t065, "textPanel/stepLabels[1][2]")["text"], "Makeover");
    const json& track = nodeOf(t065, "textPanel/doctor")["animations"][0];
    EXPECT_EQ(track["track"], 1);
    EXPECT_EQ(track["current"], "Lipsing");
    // Three more animations wait behind the current one, so the talking goes on without a further
    // call.
    EXPECT_EQ(track["queued"].size(), 3u);

    // The back key from 2 s on.
    EXPECT_FALSE(lumi::test::findNode(t065, "Phase4")->at("keypadEnabled").get<bool>());
    EXPECT_TRUE(lumi::test::findNode(t21, "Phase4")->at("keypadEnabled").get<bool>());

    // The panel and its arrows at 7 s, the icons at 8 s, the hand from 8.3 s.
    EXPECT_NEAR(nodeOf(t705, "toolPanel")["x"].get<double>(), -100 - 120, 30);
    EXPECT_EQ(nodeOf(t705, "nextButton")["opacity"], 0);
    EXPECT_EQ(nodeOf(t715, "nextButton")["opacity"], 150);
    EXPECT_EQ(nodeOf(t715, "prevButton")["opacity"], 150);
    EXPECT_NEAR(soundTime(t715, "Panel Entry.mp3"), 7.0, 0.05);
    EXPECT_NEAR(soundTime(t835, "Tool Entry & Exit.mp3"), 8.0, 0.05);
    // At 7.15 s the first icon still waits 150 left of its place, at -198.34; by 8.35 s it has
    // arrived at -48.34.
    EXPECT_NEAR(nodeOf(t715, "panelIcons[1]")["x"].get<double>(), 71.660545 - 120 - 150, 1e-3);
    EXPECT_NEAR(nodeOf(t835, "panelIcons[1]")["x"].get<double>(), 71.660545 - 120, 1e-3);
    EXPECT_EQ(nodeOf(t835, "pointerHint/hand")["opacity"], 255);
}

TEST(Phase4Scene, TheMadeUpLidsBlinkAtOneFixedIntervalOfThreeToFourSeconds) {
    // Sampled every three frames for 8.2 s: the closed picture shows for a tenth of a second per blink.
    std::string script;
    const int samples = 164;
    // Three frames are 0.05 s, since 164 samples span 8.2 s. A closed picture shown for 0.1 s
    // therefore can't fall between two samples.
    for (int i = 0; i < samples; ++i) script += "frames 3\ndump {work}/s" + std::to_string(i) + ".json\n";
    auto run = runPhase4(script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<double> closedAt;
    for (int i = 0; i < samples; ++i) {
        const json d = run.snapshot("s" + std::to_string(i) + ".json");
        const bool left = nodeOf(d, "leftMadeUpLid")["texture"] == "ph4_leftPink_L_2.png";
        const bool right = nodeOf(d, "rightMadeUpLid")["texture"] == "ph4_rightPink_L_2.png";
        EXPECT_EQ(left, right) << "both lids blink together";
        // One blink can show in several neighbouring samples. Only a closed sample more than 0.5 s
        // after the last recorded one counts as a new blink.
        if (left && (closedAt.empty() || d["time"].get<double>() - closedAt.back() > 0.5))
            closedAt.push_back(d["time"]);
    }
    // With an interval of 3 to 4 s the second blink comes between 6 and 8 s and a third not before
    // 9 s, so 8.2 s hold exactly two. A longer or shorter sampling run would break this count.
    ASSERT_EQ(closedAt.size(), 2u);
    EXPECT_GE(closedAt[0], 3.0 - 0.05);
    EXPECT_LE(closedAt[0], 4.0 + 0.05);
    // The second gap must repeat the first: lids that close at 3.4 s must close again near 6.8 s.
    // An interval chosen anew for each blink would fail here. The tolerance covers the 0.05 s
    // sampling step.
    EXPECT_NEAR(closedAt[1] - closedAt[0], closedAt[0], 0.06);
    EXPECT_EQ(nodeOf(run, "leftMadeUpLid")["texture"], "ph4_leftPink_L_1.png");
}

TEST(Phase4Scene, TheBackKeyLeadsToTheLevelScreen) {
    // The key is pressed at 2.5 s because the layer takes it only from 2 s on; the last wait
    // leaves time for the scene change before the closing dump.
    auto run = runPhase4("wait 2.5\nback\nwait 1.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "LevelScreen");
}

}  // namespace
