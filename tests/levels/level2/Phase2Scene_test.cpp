// Level 2 as the player meets it: the opening layout in the wide-screen variant, the first seconds with
// touches and the back key off, a tool let go off its target, the step-by-step progress of the
// played-through replay, and the ways out through the button bar and the back key.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Phase2Run.hpp"

namespace {

using level2test::playthroughThroughStep;
using level2test::readReplay;
using level2test::runPhase2;
using lumi::test::GameRun;
using nlohmann::json;

const json& nodeIn(const json& dump, const std::string& path) {
    static const json none = json::object();
    for (const auto& n : dump["nodes"])
        if (n["path"] == "Phase2/" + path) return n;
    return none;
}

using lumi::test::Box;
using lumi::test::boxOf;

bool parked(const json& node) { return node.value("x", 0.0) == 10000 && node.value("y", 0.0) == 10000; }

std::string indexed(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

// Which label groups of the instruction panel show (1-5).
std::vector<int> visibleLabelGroups(const json& dump) {
    std::vector<int> groups;
    for (int group = 1; group <= 5; ++group) {
        bool shown = false;
        for (int k = 1; k <= 3; ++k) {
            const json& label =
                nodeIn(dump, "textPanel/stepLabels[" + std::to_string(group) + "][" + std::to_string(k) + "]");
            shown = shown || label.value("visible", false);
        }
        if (shown) groups.push_back(group);
    }
    return groups;
}

std::vector<int> iconsAtFullOpacity(const json& dump) {
    std::vector<int> icons;
    for (int i = 1; i <= 5; ++i)
        if (nodeIn(dump, indexed("panelIcons", i)).value("opacity", 0) == 255) icons.push_back(i);
    return icons;
}

TEST(Phase2Scene, OpensInTheWideScreenLayoutWithTheRetractorsActive) {
    GameRun run = runPhase2(playthroughThroughStep(0));
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json& dump = run.dump;
    EXPECT_EQ(dump["globals"]["whichLevel"], 2);

    // The play area narrowed, the room widened, the doctor slimmer; the bar moved left, its next button back
    // to the right edge.
    EXPECT_FLOAT_EQ(run.node("Phase2")->at("scaleX").get<float>(), 0.8f);
    EXPECT_FLOAT_EQ(nodeIn(dump, "background")["scaleX"].get<float>(), 1.25f);
    EXPECT_FLOAT_EQ(nodeIn(dump, "textPanel/doctor")["scaleX"].get<float>(), 0.85f);
    EXPECT_EQ(nodeIn(dump, "settingPanel")["x"], -110);
    EXPECT_EQ(nodeIn(dump, "settingPanel/buttonBar/nextLevelButton")["x"], 974 + 220);
    EXPECT_EQ(nodeIn(dump, "settingPanel/buttonBar/previousLevelButton")["x"], 160);

    struct Expected {
        std::string path;
        double x, y;
        int z;
        bool visible;
        const char* texture;
    };
    const Expected table[] = {
        {"background", 512, 384, 0, true, "ph2_Ipad.png"},
        {"face", 512, 384, 0, true, "ph3_character_Face.png"},
        {"nose", 497, 677, 0, true, "ph3_character_nose1.png"},
        {"expression", 521, 337, 0, true, "ph2_character_Normal.png"},
        {"toolPanel", 82 - 120, 340, 0, true, "ph2_panel.png"},
        {"panelIcons[1]", 75 - 120, 559, 0, true, "ph3_paneltool1.png"},
        {"panelIcons[2]", 78 - 120, 442, 0, true, "ph3_paneltool2.png"},
        {"panelIcons[3]", 81 - 120, 354, 0, true, "ph3_paneltool3.png"},
        {"panelIcons[4]", 80 - 120, 234, 0, true, "ph3_paneltool4.png"},
        {"panelIcons[5]", 79 - 120, 126, 0, true, "ph3_paneltool5.png"},
        {"useTools[1]", 10000, 10000, 20, true, "ph3_Usetool1.png"},
        {"useTools[5]", 10000, 10000, 20, true, "ph3_Usetool5.png"},
        {"openNostril", 564, 556, 0, false, "ph3_character_nose_open1.png"},
        {"incision", 548.965149, 558.583923, 0, false, "ph3_character_cut_1.png"},
        {"noseShape", 505, 670, 6, true, "ph3_character_shape.png"},
        {"noseFront", 511.892334, 671.45282, 5, false, "nose_front.png"},
        {"prosthesis", 533, 610, 5, false, "moving nose.png"},
        {"stitches[1]", 535, 546, 5, false, "ph3_character_stitch.png"},
        {"stitches[7]", 565, 585, 5, false, "ph3_character_stitch.png"},
        {"probeDot", 10000, 10000, 25, false, "reddot.png"},
        {"directionArrow", 10000, 10000, 25, true, "uperside arrow.png"},
        {"textPanel", 672 + 120, 77, 5, true, "p3_textpanel.png"},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.path);
        const json& n = nodeIn(dump, e.path);
        ASSERT_FALSE(n.empty());
        EXPECT_NEAR(n["x"].get<double>(), e.x, 1e-3);
        EXPECT_NEAR(n["y"].get<double>(), e.y, 1e-3);
        EXPECT_EQ(n["z"], e.z);
        EXPECT_EQ(n["visible"], e.visible);
        EXPECT_EQ(n["texture"], e.texture);
    }
    EXPECT_EQ(nodeIn(dump, "noseShape")["opacity"], 0);
    EXPECT_FLOAT_EQ(nodeIn(dump, "probeDot")["scaleX"].get<float>(), 0.4f);

    // Only the retractors' icon may be taken; the icons are narrowed like the rest of the panel.
    EXPECT_EQ(iconsAtFullOpacity(dump), std::vector<int>{2});
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FLOAT_EQ(nodeIn(dump, indexed("panelIcons", i))["scaleX"].get<float>(), 0.85f) << i;
        EXPECT_EQ(nodeIn(dump, indexed("panelIcons", i))["actions"], 0) << "icon " << i << " has landed";
    }
    // The first blink points at the retractors' icon.
    const json& hand = nodeIn(dump, "hint/hand");
    EXPECT_NEAR(hand["x"].get<double>(), 93.709946 - 120, 1e-3);
    EXPECT_NEAR(hand["y"].get<double>(), 405.887268, 1e-3);

    // The doctor stands in the text panel and speaks the opening instruction.
    const json& doctor = nodeIn(dump, "textPanel/doctor");
    EXPECT_NEAR(doctor["x"].get<double>(), 720.199493, 1e-3);
    EXPECT_NEAR(doctor["y"].get<double>(), 21.563015, 1e-3);
    EXPECT_EQ(doctor["z"], 2);
    EXPECT_EQ(doctor["animations"][0]["current"], "Lipsing");

    // Eleven labels in five groups; the first group shows. Tool names as written, sentences in boxes.
    EXPECT_EQ(visibleLabelGroups(dump), std::vector<int>{1});
    const json& sentence = nodeIn(dump, "textPanel/stepLabels[1][1]");
    EXPECT_EQ(sentence["text"], "Nice job! Use the Retractors. They will help to keep the nostril open.");
    EXPECT_EQ(sentence["tag"], 10);
    // Fitted to our font: kept across, only ever lifted (where the tool names go is checked below).
    EXPECT_EQ(sentence["x"], 333);
    EXPECT_GE(sentence["y"].get<double>(), 59);
    EXPECT_EQ(nodeIn(dump, "textPanel/stepLabels[4][3]")["text"], "Needle");

    // Every node the operation reaches by name is in the dump.
    std::vector<std::string> named = {"settingPanel",   "particles",  "hint",           "roundHint",
                                      "background",     "face",       "nose",           "expression",
                                      "openNostril",    "incision",   "noseFront",      "noseShape",
                                      "directionArrow", "prosthesis", "textPanel",      "textPanel/doctor",
                                      "toolPanel",      "probeDot",   "googleAnalytics"};
    for (int i = 1; i <= 5; ++i)
        named.push_back(indexed("panelIcons", i)), named.push_back(indexed("useTools", i));
    for (int i = 1; i <= 7; ++i) named.push_back(indexed("stitches", i));
    for (const auto& name : named) EXPECT_FALSE(nodeIn(dump, name).empty()) << name;
    EXPECT_EQ(dump["missing_assets"], json::array());
}

TEST(Phase2Scene, TheDoctorIdlesOnceTheOpeningInstructionIsSaid) {
    GameRun run = runPhase2("wait 12\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const json& track = nodeIn(run.dump, "textPanel/doctor")["animations"][0];
    EXPECT_EQ(track["track"], 1);
    const std::string current = track["current"];
    EXPECT_TRUE(current == "Idle" || current == "Idle_EB") << current;
    // Refilled every frame: something is always queued after the current entry.
    ASSERT_FALSE(track["queued"].empty());
    for (const auto& name : track["queued"]) EXPECT_TRUE(name == "Idle" || name == "Idle_EB") << name;
}

TEST(Phase2Scene, TouchesWaitThreeSecondsAndTheBackKeyTwo) {
    const std::string work = lumi::test::makeTempDirectory("lumi_level2_early");
    GameRun run = runPhase2(
        "wait 1.5\nback\nwait 0.2\n"
        "dragnode panelIcons[2] 553.6 740 1.0\nwait 0.1\ndump " +
        work + "/early.json\nwait 0.5\nback\nwait 1.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    json early = json::parse(std::ifstream(work + "/early.json"), nullptr, false);
    std::filesystem::remove_all(work);
    ASSERT_TRUE(early.is_object());
    // At 2.8 s: the back key of 1.5 s and the drag were ignored.
    EXPECT_EQ(early["scene"], "Phase2");
    EXPECT_TRUE(parked(nodeIn(early, "useTools[2]")));
    for (const auto& s : early["sounds"]) EXPECT_NE(s.value("file", ""), "tap button.mp3");
    // The back key of 3.3 s leads to the level screen and silences the level.
    EXPECT_EQ(run.dump["scene"], "LevelScreen");
    bool silenced = false;
    for (const auto& s : run.dump["sounds"])
        silenced = silenced || (s["call"] == "stopAllEffects" && s["time"].get<double>() > 3.2);
    EXPECT_TRUE(silenced);
}

TEST(Phase2Scene, AToolLetGoOffItsTargetGoesHomeAndCanBeTakenAgain) {
    const std::string work = lumi::test::makeTempDirectory("lumi_level2_miss");
    GameRun run = runPhase2(playthroughThroughStep(0) + "dragnode panelIcons[2] 300 300 0.5\nframes 1\ndump " +
                            work + "/missed.json\nwait 0.2\ndragnode panelIcons[2] 553.6 740 1.0\nwait 0.6\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    json missed = json::parse(std::ifstream(work + "/missed.json"), nullptr, false);
    std::filesystem::remove_all(work);
    ASSERT_TRUE(missed.is_object());

    const json& icon = nodeIn(missed, "panelIcons[2]");
    EXPECT_EQ(icon["x"], 78 - 120);
    EXPECT_EQ(icon["y"], 442);
    EXPECT_EQ(icon["opacity"], 255);
    EXPECT_TRUE(parked(nodeIn(missed, "useTools[2]")));
    EXPECT_TRUE(parked(nodeIn(missed, "probeDot")));
    EXPECT_TRUE(nodeIn(missed, "settingPanel/buttonBar")["visible"]);
    EXPECT_EQ(nodeIn(missed, "roundHint/roundMarker")["opacity"], 0);
    // The blink hidden at the pick-up stays hidden.
    EXPECT_EQ(nodeIn(missed, "hint/hand")["x"], 10000);
    EXPECT_EQ(nodeIn(missed, "hint/hand")["opacity"], 0);

    // Taken again 0.2 s later, the retractors go into the nostril.
    const json& retractors = nodeIn(run.dump, "useTools[2]");
    EXPECT_EQ(retractors["x"], 559);
    EXPECT_EQ(retractors["y"], 713);
    std::vector<std::string> expected = {"NICE JOB USE THE RETRACTERS IT WILL HELP TO KEEP NOSE TRILL OPEN .mp3",
                                         "tap button.mp3", "tap button.mp3", "put sound.mp3"};
    EXPECT_EQ(run.soundFiles(), expected);
}

TEST(Phase2Scene, OnlyTheWorkingTipDropsATool) {
    // The tool itself over its target with the tip elsewhere: no drop, the tool goes home when let go.
    struct Row {
        const char* name;
        int step;  // steps done before
        int tool;
        const char* drag;
    } rows[] = {
        {"retractors' hooks above the nostril", 0, 2, "dragnode panelIcons[2] 553.6 600 1.0"},
        {"scalpel's handle on the nostril", 1, 5, "dragnode panelIcons[5] 560 540 1.0"},
        {"tongs' handle on the incision", 2, 3, "dragnode panelIcons[3] 555 560 1.0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        GameRun run = runPhase2(playthroughThroughStep(r.step) + r.drag + "\nwait 0.5\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        const std::vector<std::string> sounds = run.soundFiles();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back(), "tap button.mp3") << "picked up, never put down";
        EXPECT_TRUE(parked(nodeIn(run.dump, indexed("useTools", r.tool))));
        EXPECT_EQ(nodeIn(run.dump, indexed("panelIcons", r.tool))["opacity"], 255);
        EXPECT_FALSE(parked(nodeIn(run.dump, indexed("panelIcons", r.tool))));
    }
}

// The played-through replay with a dump at the end of every step.
class Phase2Steps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work = new std::string(lumi::test::makeTempDirectory("lumi_level2_steps"));
        std::istringstream in(readReplay("level2_playthrough.txt"));
        std::string script, line;
        while (std::getline(in, line)) {
            for (int step = 2; step <= 5; ++step)
                if (line.rfind("# " + std::to_string(step) + ".", 0) == 0)
                    script += "dump " + *work + "/step" + std::to_string(step - 1) + ".json\n";
            // Between the needle's tap and the retractors' removal.
            if (line.rfind("tap 502.4 680", 0) == 0) script += "dump " + *work + "/step0.json\n";
            if (line.rfind("screenshot", 0) != 0) script += line + "\n";
        }
        script += "dump " + *work + "/step5.json\n";
        run = new GameRun(runPhase2(script));
        for (int step = 0; step <= 5; ++step)
            steps[step] =
                json::parse(std::ifstream(*work + "/step" + std::to_string(step) + ".json"), nullptr, false);
        std::filesystem::remove_all(*work);
    }
    static void TearDownTestSuite() {
        delete run;
        delete work;
    }
    void SetUp() override {
        ASSERT_EQ(run->exitCode, 0) << run->stderrText;
        for (int step = 0; step <= 5; ++step) ASSERT_TRUE(steps[step].is_object()) << step;
    }
    static std::string* work;
    static GameRun* run;
    static json steps[6];  // 1-5: at the end of each step; 0: after the needle's tap, retractors still in
};

std::string* Phase2Steps::work = nullptr;
GameRun* Phase2Steps::run = nullptr;
json Phase2Steps::steps[6];

TEST_F(Phase2Steps, OneIconIsActiveAtATimeAndTheLabelsFollowTheSteps) {
    // Next tool after each step: scalpel, tongs, needle, hand; the hand stays the one at 255 when done.
    const int active[6] = {0, 5, 3, 4, 1, 1};
    const int group[6] = {0, 2, 3, 4, 5, 5};
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE("after step " + std::to_string(step));
        EXPECT_EQ(iconsAtFullOpacity(steps[step]), std::vector<int>{active[step]});
        EXPECT_EQ(visibleLabelGroups(steps[step]), std::vector<int>{group[step]});
    }
    // After the needle's tap no icon may be taken until the retractors are out.
    EXPECT_EQ(iconsAtFullOpacity(steps[0]), std::vector<int>{});
    EXPECT_EQ(nodeIn(steps[0], "roundHint")["z"], 50);
    // Each new instruction makes the doctor speak.
    for (int step = 1; step <= 4; ++step)
        EXPECT_EQ(nodeIn(steps[step], "textPanel/doctor")["animations"][0]["current"], "Lipsing") << step;
}

TEST_F(Phase2Steps, EachToolNameLiesOverItsWordInTheSentence) {
    struct Row {
        int group, label;
        const char* word;
        int step;  // the dump it is checked in: at the end of this step (group 1: hidden by then)
    };
    const Row rows[] = {
        {1, 2, "Retractors", 1}, {2, 2, "Scalpel", 1}, {3, 2, "Tongs", 2},
        {4, 2, "Suture", 3},     {4, 3, "Needle", 3},  {5, 2, "Hand", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        const json& dump = steps[row.step];
        const std::string group = "textPanel/stepLabels[" + std::to_string(row.group) + "]";
        const json& sentenceNode = nodeIn(dump, group + "[1]");
        const json& wordNode = nodeIn(dump, group + "[" + std::to_string(row.label) + "]");
        ASSERT_EQ(wordNode["text"], row.word);
        ASSERT_NE(sentenceNode["text"].get<std::string>().find(row.word), std::string::npos);
        if (row.group > 1) {
            EXPECT_TRUE(wordNode["visible"]) << "shown with its step";
        }
        const Box panel = boxOf(nodeIn(dump, "textPanel")), doctor = boxOf(nodeIn(dump, "textPanel/doctor"));
        const Box sentence = boxOf(sentenceNode), word = boxOf(wordNode);
        // The sentence inside the frame and clear of the doctor; the word over it, on the screen.
        EXPECT_GT(sentence.left, panel.left + 20);
        EXPECT_LT(sentence.right, doctor.left);
        EXPECT_GE(word.left, sentence.left - 0.5);
        EXPECT_LE(word.right, sentence.right + 0.5);
        EXPECT_GE(word.bottom, 0);
        // On one of the sentence's lines: they run down from the top of its box, one word height apart.
        const double lines = (sentence.top - word.top) / (word.top - word.bottom);
        EXPECT_NEAR(lines, std::round(lines), 0.05) << "between two lines";
        EXPECT_GE(lines, -0.05) << "above the sentence";
    }
}

TEST_F(Phase2Steps, EachStepLeavesItsMarkOnTheFace) {
    // 1: the nostril held wide open by the retractors.
    EXPECT_TRUE(nodeIn(steps[1], "openNostril")["visible"]);
    EXPECT_EQ(nodeIn(steps[1], "openNostril")["texture"], "ph3_character_nose_open2.png");
    EXPECT_EQ(nodeIn(steps[1], "useTools[2]")["x"], 493);
    EXPECT_EQ(nodeIn(steps[1], "useTools[2]")["y"], 745);
    EXPECT_EQ(nodeIn(steps[1], "expression")["texture"], "ph2_character_Normal.png");
    // 2: the incision opened; the scalpel gone and its icon home, dimmed.
    EXPECT_TRUE(nodeIn(steps[2], "incision")["visible"]);
    EXPECT_EQ(nodeIn(steps[2], "incision")["texture"], "ph3_character_cut_2.png");
    EXPECT_TRUE(parked(nodeIn(steps[2], "useTools[5]")));
    EXPECT_EQ(nodeIn(steps[2], "panelIcons[5]")["x"], 79 - 120);
    EXPECT_EQ(nodeIn(steps[2], "panelIcons[5]")["y"], 126);
    // 3: the prosthesis pushed in, the new shape fully shown, the tongs left on the face.
    EXPECT_TRUE(nodeIn(steps[3], "prosthesis")["visible"]);
    EXPECT_EQ(nodeIn(steps[3], "prosthesis")["y"], 741);
    EXPECT_EQ(nodeIn(steps[3], "noseShape")["opacity"], 255);
    EXPECT_TRUE(nodeIn(steps[3], "noseFront")["visible"]);
    EXPECT_EQ(nodeIn(steps[3], "useTools[3]")["x"], 491);
    EXPECT_EQ(nodeIn(steps[3], "useTools[3]")["y"], 641);
    EXPECT_EQ(nodeIn(steps[3], "useTools[3]")["z"], 4);
    EXPECT_TRUE(parked(nodeIn(steps[3], "panelIcons[3]")));
    // 4: seven stitches; needle and retractors gone, their icons home; the round hint back at its level.
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(nodeIn(steps[4], indexed("stitches", i))["visible"]) << i;
    EXPECT_TRUE(parked(nodeIn(steps[4], "useTools[4]")));
    EXPECT_TRUE(parked(nodeIn(steps[4], "useTools[2]")));
    EXPECT_EQ(nodeIn(steps[4], "panelIcons[2]")["x"], 78 - 120);
    EXPECT_EQ(nodeIn(steps[4], "panelIcons[4]")["x"], 80 - 120);
    EXPECT_EQ(nodeIn(steps[4], "panelIcons[4]")["y"], 234);
    EXPECT_EQ(nodeIn(steps[4], "roundHint")["z"], 19);
    // 5: the new nose.
    EXPECT_EQ(nodeIn(steps[5], "nose")["texture"], "ph3_character_nose2.png");
}

TEST(Phase2Scene, TheBarLeadsToTheNeighbouringLevelsAndHome) {
    struct Row {
        const char* button;
        const char* scene;
        int whichLevel;
    } rows[] = {
        {"previousLevelButton", "Phase1", 1},
        {"nextLevelButton", "Phase3", 3},
        {"homeButton", "LevelScreen", 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.button);
        GameRun run = runPhase2(playthroughThroughStep(0) + "tapnode Phase2/settingPanel/buttonBar/" + r.button +
                                "\nwait 1.5\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.dump["scene"], r.scene);
        EXPECT_EQ(run.dump["globals"]["whichLevel"], r.whichLevel);
        // The bar's tap sound; the scene it opened may have started its own sounds since.
        std::vector<std::string> sounds = run.soundFiles();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Other button.mp3"), sounds.end());
    }
}

}  // namespace
