// Level 5 played through by the real application from the level screen, from the replay in
// tests/replays/level5_playthrough.txt: the seven steps in order with their voices, every piece of the
// make-over in place, the celebration, touches off, the completion panel and the one screen view.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Phase4Run.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using level5test::indexed;
using level5test::nodeOf;
using level5test::parked;
using lumi::test::GameRun;
using lumi::test::LocalHttpServer;
using nlohmann::json;

const std::vector<std::string> kStepVoices = {
    "CONGRATULATIONS OPERATION COMPLETED NOW HELP HER FOR MAKE OVER .mp3",
    "WELL DONE THE EYES LOOKS PERFECT NOW LET'S APPLY THE EYE SHADOW.mp3",
    "NOW APPLY MASCARA .mp3",
    "NOW USE THE LIPS STICK .mp3",
    "WONDERFUL NOW APPLY THE BLUSH .mp3",
    "NOW SELECT A COOL HAIR STYLE FOR HER .mp3",
    "EVERYTHING IS PERFECT LET'S GET A BEAUTIFUL DRESS .mp3",
};

const std::vector<std::string> kPraise = {"AMAZING.mp3",   "AWESOME .mp3",   "GOOD 1 .mp3",
                                          "GOOD JOB .mp3", "GREAT .mp3",     "PERFCT .mp3",
                                          "TOO GOD .mp3",  "WELL DONE .mp3", "WOW .mp3"};

class Phase4Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new LocalHttpServer();
        server->route("/collect", LocalHttpServer::Reply::ok("ok"));
        run = new GameRun(level5test::runFromLevelScreen(level5test::readReplay("level5_playthrough.txt"),
                                                         {"--analytics-endpoint", server->url("/collect")}));
    }
    static void TearDownTestSuite() {
        delete run;
        delete server;
        run = nullptr;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(run->exitCode, 0) << run->stderrText;
        ASSERT_TRUE(run->dump.is_object());
    }

    static LocalHttpServer* server;
    static GameRun* run;
};

LocalHttpServer* Phase4Playthrough::server = nullptr;
GameRun* Phase4Playthrough::run = nullptr;

// The effects played from the level's opening on (the walk through the menus has its own).
std::vector<std::string> levelEffects(const GameRun& run) {
    // The level keeps the host's home-screen pop-up away as it opens.
    double opened = -1;
    for (const auto& h : run.dump["host"])
        if (h["call"] == "mainScreenFalse") opened = h["time"];
    std::vector<std::string> files;
    for (const auto& s : run.dump["sounds"])
        if (s["call"] == "playEffect" && s["time"].get<double>() >= opened) files.push_back(s["file"]);
    return files;
}

int countOf(const std::vector<std::string>& files, const std::string& file) {
    return static_cast<int>(std::count(files.begin(), files.end(), file));
}

const json& layer(const GameRun& run) { return *run.node("Phase4"); }

TEST_F(Phase4Playthrough, EachStepIsAnnouncedOnceAndInOrderWithItsEffects) {
    const std::vector<std::string> effects = levelEffects(*run);
    std::vector<std::string> voices;
    int praise = 0;
    for (const std::string& file : effects) {
        if (std::find(kStepVoices.begin(), kStepVoices.end(), file) != kStepVoices.end()) voices.push_back(file);
        if (std::find(kPraise.begin(), kPraise.end(), file) != kPraise.end()) ++praise;
    }
    EXPECT_EQ(voices, kStepVoices);
    // Praise for each hook and lens, each stroke, the hair and the dress.
    EXPECT_EQ(praise, 10);
    EXPECT_EQ(countOf(effects, "Skin pull With Claw.mp3"), 4);
    EXPECT_EQ(countOf(effects, "Lance put.mp3"), 2);
    EXPECT_EQ(countOf(effects, "Other button.mp3"), 1);
    EXPECT_EQ(countOf(effects, "Hair Put.mp3"), 1);
    EXPECT_EQ(countOf(effects, "Dress Put.mp3"), 1);
    for (const char* brush : {"eye shadow drag.mp3", "Maskara Use.mp3", "Lipstick.mp3", "Blush rub.mp3"})
        EXPECT_GE(countOf(effects, brush), 1) << brush;
    // Tool bursts: both eyes' lens and release, the four strokes, the hair; then the celebration once.
    EXPECT_EQ(countOf(effects, "PARTICLE 1.mp3"), 9);
    EXPECT_EQ(countOf(effects, "PARTICLE.mp3"), 1);

    const json& level = layer(*run)["phase4"];
    EXPECT_EQ(level["eyeStep"], 7);
    EXPECT_EQ(level["hintStep"], 7);
    EXPECT_EQ(level["shadowCount"], 99);
    EXPECT_EQ(level["mascaraCount"], 49);
    EXPECT_EQ(level["lipCount"], 43);
    EXPECT_EQ(level["blushCount"], 81);
}

TEST_F(Phase4Playthrough, EveryPieceOfTheMakeOverIsInPlace) {
    struct Shown {
        std::string path;
        double x, y, scale;
        std::string texture;
    };
    // The lens eyeballs look a little towards where the dress was let go (touches went off with it).
    const Shown shown[] = {
        {"faceLayer/leftLensEyeball", 464.010132, 435.799866, 1, "ph4_Eyeball_left_big.png"},
        {"faceLayer/rightLensEyeball", 609.89679, 430.85498, 1, "ph4_Eyeball_right_big.png"},
        {"leftMadeUpLid", 462, 442, 1, ""},
        {"rightMadeUpLid", 610, 437, 1, ""},
        {"faceLayer/lips", 535.02216, 319.06778, 1, "ph4_lips2_.png"},
        {"faceLayer/leftBlush", 453, 357, 1, "ph4_Blush_left.png"},
        {"faceLayer/rightBlush", 606, 344, 1, "ph4_Blush_right.png"},
        {"faceLayer/newHair", 526.915771, 436.853699, 1, "ph4_hair_2.png"},
        {"faceLayer/newDress", 529.023438, 34.533249, 1, "ph4_Dress2.png"},
        {"faceLayer/leftEye", 460.119049, 443.796692, 1, "ph4_left_eye1.png"},
        {"faceLayer/rightEye", 624.841064, 435.799866, 1, "ph4_right_eye1.png"},
    };
    for (const Shown& s : shown) {
        const json& n = nodeOf(*run, s.path);
        ASSERT_FALSE(n.empty()) << s.path;
        const double tolerance = s.path.find("LensEyeball") != std::string::npos ? 5.0 : 1e-3;
        EXPECT_TRUE(n["visible"].get<bool>()) << s.path;
        EXPECT_NEAR(n["x"].get<double>(), s.x, tolerance) << s.path;
        EXPECT_NEAR(n["y"].get<double>(), s.y, tolerance) << s.path;
        EXPECT_EQ(n["scaleX"], s.scale) << s.path;
        if (!s.texture.empty()) {
            EXPECT_EQ(n["texture"], s.texture) << s.path;
        }
    }
    // What the make-over replaced is gone from view.
    for (const char* gone : {"faceLayer/hair", "faceLayer/dress", "faceLayer/leftLashes", "faceLayer/rightLashes",
                             "faceLayer/leftClosedLid", "faceLayer/rightClosedLid"})
        EXPECT_EQ(nodeOf(*run, gone)["scaleX"], 0) << gone;
    for (const char* away : {"faceLayer/newLips", "faceLayer/leftShadowedLid", "faceLayer/rightShadowedLid",
                             "panelIcons[2]", "panelIcons[3]", "painter"})
        EXPECT_TRUE(parked(nodeOf(*run, away))) << away;
    // The shadow now belongs to the closed lids.
    EXPECT_EQ(nodeOf(*run, "faceLayer/leftClosedLid")["texture"], "ph4_Close_lefteyeshadow.png");
    EXPECT_EQ(nodeOf(*run, "faceLayer/rightClosedLid")["texture"], "ph4_Close_righteyeshadow.png");
    for (int i : {1, 4, 5, 6, 7}) EXPECT_TRUE(parked(nodeOf(*run, indexed("useTools", i)))) << i;
    // Page 2 in the panel, every tool finished.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(nodeOf(*run, indexed("panelIcons", i))["scaleX"], 0) << i;
    for (int i = 6; i <= 9; ++i) {
        const json& icon = nodeOf(*run, indexed("panelIcons", i));
        EXPECT_EQ(icon["scaleX"], 1) << i;
        EXPECT_EQ(icon["opacity"], 150) << i;
    }
}

TEST_F(Phase4Playthrough, TheDressEndsTheGameWithTheCelebrationAndTheCompletionPanel) {
    EXPECT_EQ(run->dump["scene"], "Phase4");
    EXPECT_EQ(run->dump["globals"]["whichLevel"], 5);
    EXPECT_FALSE(layer(*run)["touchEnabled"].get<bool>());

    std::vector<const json*> systems;
    for (const auto& n : run->dump["nodes"])
        if (n["type"] == "ParticleSystem" && n["path"].get<std::string>().rfind("Phase4/particles/", 0) == 0)
            systems.push_back(&n);
    ASSERT_EQ(systems.size(), 10u);  // nine tool bursts and the celebration
    EXPECT_NEAR((*systems[8])["x"].get<double>(), 520.91705, 0.01);

    // The bar: home and previous level, no next level after the last one.
    EXPECT_TRUE(nodeOf(*run, "settingPanel/buttonBar")["visible"].get<bool>());
    EXPECT_FALSE(nodeOf(*run, "settingPanel/buttonBar/homeButton").empty());
    EXPECT_FALSE(nodeOf(*run, "settingPanel/buttonBar/previousLevelButton").empty());
    EXPECT_TRUE(nodeOf(*run, "settingPanel/buttonBar/nextLevelButton").empty());
    EXPECT_EQ(nodeOf(*run, "settingPanel")["x"], -110);
    EXPECT_EQ(nodeOf(*run, "settingPanel/buttonBar/previousLevelButton")["x"], 170);
    EXPECT_EQ(run->dump["missing_assets"], json::array());
}

TEST_F(Phase4Playthrough, TheLevelReportsItsScreenOnce) {
    ASSERT_TRUE(server->waitForRequests(4, std::chrono::milliseconds(3000)));
    int phase4 = 0;
    for (const std::string& line : server->requestLines())
        phase4 += line.find("cd=QZT_Phase4&") != std::string::npos;
    EXPECT_EQ(phase4, 1);
    auto calls = run->hostCalls();
    EXPECT_GE(std::count(calls.begin(), calls.end(), "mainScreenFalse"), 1);
}

}  // namespace
