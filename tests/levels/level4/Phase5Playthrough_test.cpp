// Level 4 played through by the real application from the level screen, by the replay in
// tests/replays/level4_playthrough.txt: all thirteen treatments across the six pages, the clean face, the
// celebration after the last treatment's own burst, the thanks and the level's one screen view.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "Phase5Run.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using namespace level4test;
using lumi::test::LocalHttpServer;

// The replay with its screenshots written into the test output folder.
std::string playthroughWithScreenshotsKept() {
    std::istringstream in(lumi::test::replayFile("level4_playthrough.txt"));
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind("screenshot ", 0) == 0) line = "screenshot " + outputDirectory() + "/" + line.substr(11);
        out += line + "\n";
    }
    return out;
}

class Phase5Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new LocalHttpServer();
        server->route("/collect", LocalHttpServer::Reply::ok("ok"));
        lumi::test::GameRunOptions options;
        options.extraArgs = {"--analytics-endpoint", server->url("/collect")};
        run = new GameRun(lumi::test::runGame(playthroughWithScreenshotsKept(), options));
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
        ASSERT_EQ(run->dump["scene"], "Phase5");
    }

    static LocalHttpServer* server;
    static GameRun* run;
};

LocalHttpServer* Phase5Playthrough::server = nullptr;
GameRun* Phase5Playthrough::run = nullptr;

TEST_F(Phase5Playthrough, EveryTreatmentIsDoneAndTheFaceIsClean) {
    for (const char* name :
         {"dirtMaskDone", "dirtWashed", "dotMaskDone", "dotWashed", "towel1Done", "towel2Done", "cucumbersDone",
          "eyePadsDone", "steamDone", "noseStripDone", "sprayDone", "glowDone", "shinerDone"})
        EXPECT_TRUE(flag(*run, name)) << name;
    for (const char* overlay : {"grimeOverlay", "dotOverlay", "noseBlackheads"})
        EXPECT_FALSE(nodeNamed(*run, overlay)["visible"].get<bool>()) << overlay;
    EXPECT_EQ(nodeNamed(*run, "darkCircles")["opacity"], 0);
    for (const char* set : {"pimples", "pimpleDots", "browHairs"}) {
        EXPECT_EQ(tagOf(*run, indexed(set, 0)), 20) << set;
        for (int k = 1; k < 6; ++k) EXPECT_EQ(tagOf(*run, indexed(set, k)), 10) << set << k;
    }
    // Nothing is left on the face or in the hand.
    EXPECT_EQ(painting(*run, "currentTool"), 0);
    for (int tool : {10, 11, 16, 17, 21}) {
        const json& inUse = nodeNamed(*run, indexed("useTools", tool));
        EXPECT_EQ(inUse["x"], 10000) << tool;
        EXPECT_EQ(inUse["y"], 10000) << tool;
    }
}

TEST_F(Phase5Playthrough, TheEndingFollowsTheLastTreatmentsBurst) {
    // A burst for every finished step (each mask painted, washed and dried: six; the cucumbers, the pimples,
    // the dots, the pads, the hairs, the steamer, the strip, the spray and the two sponges: ten), none
    // swallowed by the celebration, then one level burst.
    // The menus on the way burst too: count from the level's opening line on.
    const double opened = playTimes(*run, "SHE NEEDS SPA TREATMENT.mp3").at(0);
    std::vector<double> toolBursts;
    for (double t : playTimes(*run, "PARTICLE 1.mp3"))
        if (t > opened) toolBursts.push_back(t);
    const std::vector<double> levelBursts = playTimes(*run, "PARTICLE.mp3");
    EXPECT_EQ(toolBursts.size(), 16u);
    ASSERT_EQ(levelBursts.size(), 1u);
    ASSERT_FALSE(toolBursts.empty());
    EXPECT_GT(levelBursts[0], toolBursts.back());

    const std::vector<double> thanks = playTimes(*run, "THANKS FOR YOUR HELP .mp3");
    ASSERT_EQ(thanks.size(), 1u);
    // Asked for on the frame after the shiner's burst, the celebration half a second later.
    EXPECT_NEAR(thanks[0], toolBursts.back() + 1.0 / 60, 1e-3);
    EXPECT_NEAR(levelBursts[0], thanks[0] + 0.5, 0.02);
    EXPECT_EQ(tagOf(*run, "particles"), 10);

    const json& next = nodeNamed(*run, "nextLevelButton");
    EXPECT_GE(next["actions"].get<int>(), 1) << "the next-level button pulses";
}

TEST_F(Phase5Playthrough, PromptsAndPraiseAreSpoken) {
    EXPECT_EQ(playTimes(*run, "SHE NEEDS SPA TREATMENT.mp3").size(), 1u);
    for (const char* prompt : {"FIRST APPLY THE MASK .mp3", "SHOWER PLEASE .mp3", "WIPE THE FACE .mp3",
                               "FEELING FRESH .mp3", "FEELING COOL .mp3"})
        EXPECT_EQ(playTimes(*run, prompt).size(), 1u) << prompt;
    EXPECT_GE(playTimes(*run, "GOOD JOB .mp3").size(), 1u);
}

TEST_F(Phase5Playthrough, ReportsItsScreenOnce) {
    int views = 0;
    for (const auto& hit : run->dump["http"])
        if (hit["url"].get<std::string>().find("QZT_Phase5") != std::string::npos) ++views;
    EXPECT_EQ(views, 1);
    EXPECT_EQ(run->dump["globals"]["whichLevel"], 4);
}

}  // namespace
