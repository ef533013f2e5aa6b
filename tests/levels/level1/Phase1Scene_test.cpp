// Level 1 as it opens: every part of the scene reachable by name, the opening timeline, the instruction
// panel's text inside its picture, and the ways out (back key, the bar's home and next buttons).

#include <gtest/gtest.h>

#include <cmath>

#include "Phase1Run.hpp"

namespace level1test {
namespace {

using nlohmann::json;

// `at` throws when the field is absent or the node is the null json that nodeIn returns, so a
// missing node fails the test instead of being compared as zero. Whole numbers in the dump are
// converted to double as well.
double num(const json& node, const char* field) { return node.at(field).get<double>(); }

using lumi::test::Box;
using lumi::test::boxOf;

// One frame is enough here: the values below are the starting ones, read before the opening
// animation brings in the tools.
TEST(Phase1Scene, EveryPartOfTheSceneIsANamedNode) {
    Phase1Run run = runPhase1("frames 1\n");
    // A failed run ends the test here with the game's own error output, before anything is read
    // from its dump.
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "Phase1");
    const char* paths[] = {
        "Phase1/settingPanel",
        "Phase1/particles",
        "Phase1/hint",
        "Phase1/pullHint",
        "Phase1/carryHint",
        "Phase1/patientLayer",
        "Phase1/background",
        "Phase1/toolPanel",
        "Phase1/toolPanel/panelTools[1]",
        "Phase1/toolPanel/panelTools[2]",
        "Phase1/toolPanel/panelTools[3]",
        "Phase1/toolPanel/panelTools[4]",
        "Phase1/patientLayer/face",
        "Phase1/patientLayer/dress",
        "Phase1/patientLayer/nose",
        "Phase1/patientLayer/lips",
        "Phase1/patientLayer/eyebrow",
        "Phase1/patientLayer/hair",
        "Phase1/patientLayer/eyeBackL",
        "Phase1/patientLayer/eyeballL",
        "Phase1/patientLayer/eyelidL",
        "Phase1/patientLayer/eyeBackR",
        "Phase1/patientLayer/eyeballR",
        "Phase1/patientLayer/eyelidR",
        "Phase1/patientLayer/goggles",
        "Phase1/patientLayer/noseLiquid",
        "Phase1/bowl",
        "Phase1/tongsBack",
        "Phase1/tongsFront",
        "Phase1/emptyNeedle",
        "Phase1/tongsBack/cotton",
        "Phase1/tipProbe",
        "Phase1/dipArea",
        "Phase1/fullNeedle",
        "Phase1/plunger",
        "Phase1/barrel",
        "Phase1/barrelFront",
        "Phase1/fillingVial",
        "Phase1/injectZone",
        "Phase1/barrel/fillBar",
        "Phase1/textPanel",
        "Phase1/textPanel/taskLabels[1].sentence",
        "Phase1/textPanel/taskLabels[1].word",
        "Phase1/textPanel/taskLabels[2].sentence",
        "Phase1/textPanel/taskLabels[2].word",
        "Phase1/textPanel/taskLabels[3].sentence",
        "Phase1/textPanel/taskLabels[3].word",
        "Phase1/arrow",
        "Phase1/pullIndicator",
        "Phase1/textPanel/doctor",
        "Phase1/googleAnalytics",
    };
    // EXPECT rather than ASSERT, so that one run reports every path that is absent and not just
    // the first.
    for (const char* path : paths) EXPECT_TRUE(nodeIn(run.dump, path).is_object()) << path;
    EXPECT_TRUE(run.dump["missing_assets"].empty()) << run.dump["missing_assets"];

    // The states the touch handlers test: nothing may be picked up yet, the probe is parked.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(nodeIn(run.dump, "panelTools[" + std::to_string(i) + "]")["opacity"], 254) << i;
    // 254 looks the same as full opacity but serves as a state: the tests of the tools find 255 on
    // a panel tool that may be picked up and 150 on a used one.
    EXPECT_EQ(nodeIn(run.dump, "barrel")["opacity"], 254);
    EXPECT_EQ(nodeIn(run.dump, "injectZone")["opacity"], 254);
    // The same angle as the filled needle has in the hand, -110, so the spot lies along the
    // needle.
    EXPECT_EQ(num(nodeIn(run.dump, "injectZone"), "rotation"), -110);
    // 10000 is far outside the 1024 by 768 screen, so a parked node cannot meet anything the
    // player touches.
    EXPECT_EQ(nodeIn(run.dump, "tipProbe")["x"], 10000);
    EXPECT_EQ(nodeIn(run.dump, "emptyNeedle")["x"], 10000);
    EXPECT_EQ(run.dump["globals"]["whichLevel"], 1);

    // The wide layout: a narrower bar shifted left, its next-level button further right but on the screen.
    const json& bar = nodeIn(run.dump, "settingPanel");
    EXPECT_NEAR(num(bar, "scaleX"), 0.83, 1e-4);
    EXPECT_NEAR(num(bar, "x"), -80, 1e-4);
    // This x is in the coordinates of the button's parent, so 1154 does not mean off screen; the
    // box below, held against the 1024 wide screen, settles that.
    EXPECT_NEAR(num(nodeIn(run.dump, "nextLevelButton"), "x"), 974 + 180, 1e-3);
    const Box next = boxOf(nodeIn(run.dump, "nextLevelButton"));
    EXPECT_GT(next.left, 900);
    EXPECT_LE(next.right, 1024);
    // On the first level the button must be absent from the dump, not merely hidden.
    EXPECT_FALSE(nodeIn(run.dump, "previousLevelButton").is_object());
}

// The prompt lasts from 1.0 s to 2.87 s. The dump at 1.1 s therefore falls inside it, and the
// final one at 3.1 s about a quarter of a second after it.
TEST(Phase1Scene, OpeningTimeline) {
    Phase1Run run = runPhase1("wait 1.1\ndump {work}/talking.json\nwait 2.0\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // Panel whoosh at once, the first prompt at 1 s, then the tools' whooshes one after another.
    struct Heard {
        const char* file;
        double at;
    };
    const Heard expected[] = {
        {"Panel Entry.mp3", 0.0},       {"TAP ON THE GLASSE  AND TAKE IT OFF.mp3", 1.0},
        {"Tool Entry & Exit.mp3", 1.2}, {"Tool Entry & Exit.mp3", 1.3},
        {"Tool Entry & Exit.mp3", 1.4}, {"Tool Entry & Exit.mp3", 1.5},
    };
    // Other sound calls, such as stopEffect, are left out so that the indexes match the expected
    // list.
    std::vector<json> played;
    for (const auto& s : run.dump["sounds"])
        if (s["call"] == "playEffect") played.push_back(s);
    // Must stop the test on a mismatch: played[0] is read next, and the loop indexes `expected` by
    // the size of `played`.
    ASSERT_EQ(played.size(), std::size(expected));
    // Times are taken from the first whoosh, which cancels the frame or two between the dump's
    // clock and the scene's. The 0.05 s tolerance is three frames at 60 a second.
    double start = played[0]["time"];
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i]["file"], expected[i].file) << i;
        EXPECT_NEAR(played[i]["time"].get<double>() - start, expected[i].at, 0.05) << i;
    }
    // The panel and the tools are in their places; the first instruction is up.
    EXPECT_NEAR(num(nodeIn(run.dump, "toolPanel"), "x"), 89.656746, 0.01);
    EXPECT_NEAR(num(nodeIn(run.dump, "panelTools[1]"), "x"), 83.00253, 0.01);
    EXPECT_NEAR(num(nodeIn(run.dump, "panelTools[4]"), "y"), 144.33818, 0.01);
    EXPECT_NEAR(num(nodeIn(run.dump, "textPanel"), "y"), 77.499046, 0.01);
    EXPECT_TRUE(nodeIn(run.dump, "taskLabels[1].sentence")["visible"]);
    EXPECT_FALSE(nodeIn(run.dump, "taskLabels[2].sentence")["visible"]);
    // The doctor talks through the first prompt (1.87 s from 1.0 s) and is back to idle after it.
    const std::string talking = nodeIn(run.snapshot("talking.json"), "doctor")["animations"].dump();
    // The animations are searched as text, so the name is found wherever it stands in their json.
    const std::string after = nodeIn(run.dump, "doctor")["animations"].dump();
    EXPECT_NE(talking.find("Lipsing"), std::string::npos) << talking;
    EXPECT_EQ(after.find("Lipsing"), std::string::npos) << after;
    EXPECT_NE(after.find("Idle"), std::string::npos) << after;
}

// All three instructions are measured in one run, without playing on to the later tasks: the dump
// has boxes for labels that are not showing yet.
TEST(Phase1Scene, InstructionsStayInsideThePanelAndClearOfTheDoctor) {
    Phase1Run run = runPhase1("wait 1.2\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const Box panel = boxOf(nodeIn(run.dump, "textPanel"));
    const Box doctor = boxOf(nodeIn(run.dump, "doctor"));
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const std::string label = "taskLabels[" + std::to_string(i) + "]";
        const Box sentence = boxOf(nodeIn(run.dump, label + ".sentence"));
        const Box word = boxOf(nodeIn(run.dump, label + ".word"));
        EXPECT_GT(sentence.left, panel.left + 20);  // inside the frame
        // On the right the limit is the doctor, who stands inside the panel's picture, not the
        // panel's own edge.
        EXPECT_LT(sentence.right, doctor.left);
        // The tool word lies over the sentence.
        EXPECT_GE(word.left, sentence.left);
        EXPECT_LE(word.right, sentence.right);
        EXPECT_GE(word.bottom, 0) << "the word is on the screen";
    }
}

// The two back key cases differ only in the wait: at 1.0 s the key is ignored and the level stays,
// at 2.5 s it leaves. The 1.5 s after each action give the next scene time to take over before the
// dump.
TEST(Phase1Scene, WaysOut) {
    struct Case {
        const char* name;
        std::string script;
        const char* scene;
        // Going out to LevelScreen keeps the level number at 1; only the next-level button raises
        // it to 2.
        int whichLevel;
    };
    const Case cases[] = {
        {"back key before it is enabled", "wait 1.0\nback\nwait 1.5\n", "Phase1", 1},
        {"back key", "wait 2.5\nback\nwait 1.5\n", "LevelScreen", 1},
        {"home button", "wait 2.5\ntapnode homeButton\nwait 1.5\n", "LevelScreen", 1},
        {"next-level button", "wait 2.5\ntapnode nextLevelButton\nwait 1.5\n", "Phase2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Phase1Run run = runPhase1(c.script);
        // A failed run here ends the whole test, so the cases after it are not played.
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.dump["scene"], c.scene);
        EXPECT_EQ(run.dump["globals"]["whichLevel"], c.whichLevel);
    }
}

}  // namespace
}  // namespace level1test
