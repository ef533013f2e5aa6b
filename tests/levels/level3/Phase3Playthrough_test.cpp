// Level 3 played through by the real application from the level screen, by the replay in
// tests/replays/level3_playthrough.txt: four blue injections, the clock, four red ones, the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Phase3Run.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using level3test::readReplay;
using level3test::runFromSplash;
using lumi::test::GameRun;
using lumi::test::LocalHttpServer;

// The stored replay is played once for the whole suite, and the tests then read different parts of
// the one resulting dump. SetUpTestSuite starts a local HTTP server, passes its address to the
// game as the analytics endpoint and keeps the finished run; SetUp checks that the run is usable
// before each test body. Final node states are looked up through nodeOf, and the order and spacing
// of events come from the sound times that playTimes collects. The last test compares the requests
// in the game's dump with those the server received.
const nlohmann::json& nodeOf(const GameRun& run, const std::string& path) {
    // Static because a reference to it is returned. On this empty object value() yields the
    // caller's default, so a missing node shows up as a failed expectation and not as a null
    // dereference.
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json* n = run.node("Phase3/" + path);
    return n ? *n : none;
}

std::vector<double> playTimes(const GameRun& run, const std::string& file) {
    std::vector<double> times;
    for (const auto& s : run.dump["sounds"])
        if (s["call"] == "playEffect" && s["file"] == file) times.push_back(s["time"].get<double>());
    return times;
}

class Phase3Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The server has to exist before the run, since its URL is one of the game's launch
        // arguments.
        server = new LocalHttpServer();
        server->route("/collect", LocalHttpServer::Reply::ok("ok"));
        run = new GameRun(runFromSplash(readReplay("level3_playthrough.txt"),
                                        {"--analytics-endpoint", server->url("/collect")}));
    }
    static void TearDownTestSuite() {
        delete run;
        delete server;
        run = nullptr;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server->isRunning());
        ASSERT_EQ(run->exitCode, 0) << run->stderrText;
        // Checked before the lookup by key below; a failed ASSERT here also keeps the test body
        // from running.
        ASSERT_TRUE(run->dump.is_object());
        ASSERT_EQ(run->dump["scene"], "Phase3");
    }

    static LocalHttpServer* server;
    static GameRun* run;
};

LocalHttpServer* Phase3Playthrough::server = nullptr;
GameRun* Phase3Playthrough::run = nullptr;

TEST_F(Phase3Playthrough, EightSpotsReachedAndEightInjectionsGiven) {
    const std::vector<double> sucks = playTimes(*run, "injection suck.mp3");
    const std::vector<double> gives = playTimes(*run, "injection give.mp3");
    // Both sizes are asserted first because the loop indexes up to 7 in each list.
    ASSERT_EQ(sucks.size(), 8u);
    ASSERT_EQ(gives.size(), 8u);
    // Every injection follows its own landing.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_LT(sucks[i], gives[i]) << i;
        // The eighth injection has no successor, so sucks[i + 1] is read only up to index 7.
        if (i + 1 < 8) {
            EXPECT_LT(gives[i], sucks[i + 1]) << i;
        }
    }
    for (const char* round : {"blueTargets", "redTargets"}) {
        for (int i = 1; i <= 4; ++i) {
            const nlohmann::json& spot = nodeOf(*run, std::string(round) + "[" + std::to_string(i) + "]");
            // The defaults 0, 0.0 and 255 all differ from the expected values, so a spot absent
            // from the dump fails too.
            EXPECT_EQ(spot.value("tag", 0), 10) << round << i;
            EXPECT_EQ(spot.value("x", 0.0), -10000000) << round << i;
            EXPECT_EQ(spot.value("opacity", 255), 0) << round << i;
        }
    }
}

TEST_F(Phase3Playthrough, TheClockComesBetweenTheRoundsWithTheRedVoice) {
    const std::vector<double> gives = playTimes(*run, "injection give.mp3");
    ASSERT_EQ(gives.size(), 8u);
    const std::vector<double> clock = playTimes(*run, "Clock Timer.mp3");
    ASSERT_EQ(clock.size(), 1u);
    // gives[3] is the fourth and last blue injection, gives[4] the first red one. The voice at 3.7
    // s therefore starts 2.5 s after the clock's sound at 1.2 s.
    EXPECT_NEAR(clock[0] - gives[3], 1.2, 0.05);
    const std::vector<double> red = playTimes(*run, "NOW USE THE RED NEEDLE .mp3");
    ASSERT_EQ(red.size(), 1u);
    EXPECT_NEAR(red[0] - gives[3], 3.7, 0.05);
    EXPECT_LT(red[0], gives[4]);
    EXPECT_EQ(playTimes(*run, "FIRSTLY USE THE BLUE NEEDLE TO INJECT .mp3").size(), 1u);
}

TEST_F(Phase3Playthrough, EndsTreatedWithTheBurstAndThePulsingNextButton) {
    EXPECT_EQ(nodeOf(*run, "faceLayer/faceSprite").value("texture", ""), "char1_face_2.png");
    EXPECT_EQ(nodeOf(*run, "bodyLayer/body").value("texture", ""), "char1_body_2.png");
    EXPECT_EQ(playTimes(*run, "PARTICLE.mp3").size(), 1u);
    EXPECT_EQ(nodeOf(*run, "blueNeedleIcon").value("opacity", 0), 150);
    EXPECT_EQ(nodeOf(*run, "redNeedleIcon").value("opacity", 0), 150);
    const nlohmann::json& next = nodeOf(*run, "settingPanel/buttonBar/nextLevelButton");
    EXPECT_GE(next.value("actions", 0), 1);
    EXPECT_EQ(run->dump["globals"]["whichLevel"], 3);
}

TEST_F(Phase3Playthrough, ReportsItsScreenOnce) {
    int sent = 0, received = 0;
    for (const auto& hit : run->dump["http"])
        if (hit["url"].get<std::string>().find("cd=QZT_Phase3") != std::string::npos) ++sent;
    // The trailing & makes the screen name end there, so a longer name with the same beginning is
    // not counted.
    for (const std::string& line : server->requestLines())
        if (line.find("cd=QZT_Phase3&") != std::string::npos) ++received;
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(received, 1);
}

}  // namespace
