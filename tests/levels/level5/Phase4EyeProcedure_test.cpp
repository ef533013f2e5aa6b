// The eye procedure of level 5 through the real scene: the claw's taps at every eyeStep, the lenses, the
// claw and a lens let go short of their target, the wrong eye first, and the pick-up fade that must not
// bring a used-up lens back.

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
using lumi::test::countSounds;
using nlohmann::json;

// The gestures of the eye procedure, in screen units (a layer x shows at 102.4 + 0.8 x). The claw's hook
// hangs 20 left of and 125 below the finger; a lens rides 80 above it.
const std::string kOpened = "wait 9\n";
const std::string kHookLeft = "dragnode panelIcons[1] 472.8 584 1.0\nwait 0.3\n";
const std::string kHookRight = "dragnode panelIcons[1] 641.6 584 1.0\nwait 0.3\n";
const std::string kTapClaw = "tapnode useTools[1]\nwait 0.8\n";
const std::string kLensLeft = "dragnode panelIcons[2] 474.4 360 1.0\nwait 0.3\n";
const std::string kLensRight = "dragnode panelIcons[3] 590.4 351 1.0\nwait 0.3\n";
const std::string kLetGo = "tapnode useTools[1]\nwait 1.6\n";

struct Near {
    double x, y;
};

bool at(const json& node, Near p) {
    return std::abs(node.value("x", 0.0) - p.x) < 1e-3 && std::abs(node.value("y", 0.0) - p.y) < 1e-3;
}

TEST(Phase4EyeProcedure, EveryTapOnTheClawDoesWhatItsStepSays) {
    struct Row {
        const char* what;
        std::string gesture;
        int eyeStep;
        int clawPulls;  // "Skin pull With Claw.mp3" so far
        std::function<void(const json&)> more;
    };
    const std::vector<Row> rows = {
        {"claw hooked into the left eye", kHookLeft, 1, 0,
         [](const json& d) {
             EXPECT_TRUE(nodeOf(d, "redMarks[1]")["visible"].get<bool>());
             EXPECT_TRUE(at(nodeOf(d, "useTools[1]"), {395.0114, 587.6067}));
             EXPECT_FALSE(nodeOf(d, "panelIcons[1]")["visible"].get<bool>());
         }},
        {"tap: the left eye pulled open", kTapClaw, 2, 1,
         [](const json& d) {
             EXPECT_FALSE(nodeOf(d, "redMarks[1]")["visible"].get<bool>());
             EXPECT_EQ(nodeOf(d, "faceLayer/leftEye")["texture"], "ph4_left_eye2.png");
             EXPECT_EQ(nodeOf(d, "panelIcons[2]")["opacity"], 255);
             EXPECT_TRUE(at(nodeOf(d, "useTools[1]"), {385.0114, 593.6067}));
         }},
        {"tap while the eye waits for its lens: nothing", kTapClaw, 2, 1, nullptr},
        {"the left lens in", kLensLeft, 3, 1,
         [](const json& d) {
             EXPECT_EQ(nodeOf(d, "faceLayer/leftLensEyeball")["scaleX"], 1);
             const json& lens = nodeOf(d, "panelIcons[2]");
             EXPECT_TRUE(parked(lens));
             EXPECT_EQ(lens["scaleX"], 0);
             EXPECT_EQ(lens["opacity"], 254);
         }},
        {"tap: the left eye let go, the claw home", kLetGo, 4, 2,
         [](const json& d) {
             EXPECT_EQ(nodeOf(d, "faceLayer/leftEye")["texture"], "ph4_left_eye1.png");
             EXPECT_TRUE(parked(nodeOf(d, "useTools[1]")));
             EXPECT_TRUE(nodeOf(d, "panelIcons[1]")["visible"].get<bool>());
             EXPECT_EQ(nodeOf(d, "panelIcons[1]")["opacity"], 255);
         }},
        {"claw hooked into the right eye", kHookRight, 5, 2,
         [](const json& d) {
             EXPECT_TRUE(nodeOf(d, "redMarks[2]")["visible"].get<bool>());
             EXPECT_TRUE(at(nodeOf(d, "useTools[1]"), {677.69476, 576.608}));
         }},
        {"tap: the right eye pulled open", kTapClaw, 6, 3,
         [](const json& d) {
             EXPECT_EQ(nodeOf(d, "faceLayer/rightEye")["texture"], "ph4_right_eye2.png");
             EXPECT_EQ(nodeOf(d, "panelIcons[3]")["opacity"], 255);
         }},
        {"tap while the right eye waits: nothing", kTapClaw, 6, 3, nullptr},
        {"the right lens in", kLensRight, 7, 3,
         [](const json& d) { EXPECT_EQ(nodeOf(d, "faceLayer/rightLensEyeball")["scaleX"], 1); }},
        {"tap: the eyes close, the claw finished, the eye shadow next", kLetGo, 7, 4,
         [](const json& d) {
             EXPECT_TRUE(at(nodeOf(d, "faceLayer/leftClosedLid"), {460.11905, 443.7967}));
             EXPECT_TRUE(at(nodeOf(d, "faceLayer/rightClosedLid"), {624.84106, 435.79987}));
             EXPECT_EQ(nodeOf(d, "faceLayer/rightEye")["texture"], "ph4_right_eye1.png");
             EXPECT_EQ(nodeOf(d, "panelIcons[1]")["opacity"], 150);
             EXPECT_EQ(nodeOf(d, "panelIcons[4]")["opacity"], 255);
             EXPECT_EQ(nodeOf(d, "panelIcons[4]/shadowBrush")["opacity"], 255);
             EXPECT_EQ(progress(d)["hintStep"], 2);
             EXPECT_TRUE(parked(nodeOf(d, "useTools[1]")));
         }},
    };
    std::string script = kOpened;
    for (size_t i = 0; i < rows.size(); ++i)
        script += rows[i].gesture + "dump {work}/row" + std::to_string(i) + ".json\n";
    auto run = runPhase4(script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        const json d = run.snapshot("row" + std::to_string(i) + ".json");
        ASSERT_TRUE(d.is_object());
        EXPECT_EQ(progress(d)["eyeStep"], rows[i].eyeStep);
        EXPECT_EQ(countSounds(d, "Skin pull With Claw.mp3"), rows[i].clawPulls);
        if (rows[i].more) rows[i].more(d);
    }
}

TEST(Phase4EyeProcedure, ToolsLetGoShortOfTheirTargetGoBackAndTheHandPointsAgain) {
    struct Case {
        const char* what;
        std::string before;  // up to the tool's turn
        std::string shortDrop;
        const char* icon;
        int eyeStep;
        bool clawHooked;  // the claw stays in the eye while its lens goes in
        Near hintFrom;    // the pointing hand's slide starts here again (the fingertip, 50 left of the hand)
    };
    const Case cases[] = {
        {"the claw short of the left eye",
         "",
         "dragnode panelIcons[1] 300 300 0.5\n",
         "panelIcons[1]",
         0,
         false,
         {86 - 120, 516}},
        // Over the top of her head, clear of the left eye, down to the right eye's corner.
        {"the claw to the right eye first",
         "",
         "down 63.7 545.6\nframes 1\nmove 342.4 700\nframes 1\nmove 641.6 700\nframes 1\nmove 641.6 584\n"
         "frames 1\nup 641.6 584\n",
         "panelIcons[1]",
         0,
         false,
         {86 - 120, 516}},
        {"the left lens short of the eye",
         kHookLeft + kTapClaw,
         "dragnode panelIcons[2] 300 200 0.5\n",
         "panelIcons[2]",
         2,
         true,
         {96 - 120, 431}},
        {"the claw short of the right eye",
         kHookLeft + kTapClaw + kLensLeft + kLetGo,
         "dragnode panelIcons[1] 300 300 0.5\n",
         "panelIcons[1]",
         4,
         false,
         {86 - 120, 516}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Just after the hand's next slide begins (its delay after the let-go is 0.5 or 1 s).
        auto run = runPhase4(kOpened + c.before + c.shortDrop + "wait 0.6\ndump {work}/back.json\nwait 0.45\n" +
                             "dump {work}/hint.json\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        const json back = run.snapshot("back.json");
        EXPECT_EQ(progress(back)["eyeStep"], c.eyeStep);
        EXPECT_EQ(progress(back)["currentTool"], 0);
        const json& icon = nodeOf(back, c.icon);
        EXPECT_TRUE(icon["visible"].get<bool>());
        EXPECT_EQ(icon["z"], 2);
        EXPECT_EQ(parked(nodeOf(back, "useTools[1]")), !c.clawHooked);
        EXPECT_FALSE(nodeOf(back, "redMarks[1]")["visible"].get<bool>());
        EXPECT_FALSE(nodeOf(back, "redMarks[2]")["visible"].get<bool>());
        // The hand slides from the tool towards the eye again.
        const json hint = run.snapshot("hint.json");
        const json& hand = nodeOf(hint, "pointerHint/hand");
        EXPECT_EQ(hand["opacity"], 255);
        EXPECT_GT(hand["x"].get<double>(), c.hintFrom.x + 50);
        EXPECT_LT(std::abs(hand["y"].get<double>() - c.hintFrom.y), 60);
    }
}

TEST(Phase4EyeProcedure, ALensPutOnQuicklyStaysUsedUp) {
    // The lens placed within the 0.8 s of its pick-up fade: the fade must not bring it back to 255.
    auto run = runPhase4(kOpened + kHookLeft + kTapClaw + "dragnode panelIcons[2] 474.4 360 0.2\nwait 1.2\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(progress(run.dump)["eyeStep"], 3);
    EXPECT_EQ(nodeOf(run, "panelIcons[2]")["opacity"], 254);
    EXPECT_EQ(nodeOf(run, "panelIcons[2]")["scaleX"], 0);
}

}  // namespace
