// The menus end to end: the stored replay that walks from the splash into level 1 and home again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRunner.hpp"

using lumi::test::runGame;

namespace {

std::string replayFile(const std::string& name) {
    std::ifstream in(std::string(LUMI_SOURCE_DIR) + "/tests/replays/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each "# at: X" line of a replay and the script up to it.
struct Stop {
    std::string screen;
    std::string scriptSoFar;
};

std::vector<Stop> stopsOf(const std::string& script) {
    std::vector<Stop> stops;
    std::istringstream lines(script);
    std::string line, soFar;
    const std::string marker = "# at: ";
    while (std::getline(lines, line)) {
        soFar += line + "\n";
        if (line.rfind(marker, 0) == 0) stops.push_back({line.substr(marker.size()), soFar});
    }
    return stops;
}

}  // namespace

TEST(MenuWalk, SplashToLevelOneAndHomeAgain) {
    const std::string script = replayFile("menus-to-level-and-home.txt");
    ASSERT_FALSE(script.empty()) << "the replay is in the source tree";
    std::vector<Stop> stops = stopsOf(script);
    ASSERT_EQ(stops.size(), 5u);

    // Every stop on the way shows the screen it names; the last is the end of the script.
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const Stop& stop = stops[i];
        SCOPED_TRACE("at " + stop.screen);
        auto run = runGame(stop.scriptSoFar);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.dump["scene"], stop.screen);
    }

    auto run = runGame(script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], stops.back().screen);
    EXPECT_EQ(run.dump["globals"]["whichLevel"], 1) << "the level screen keeps the level last chosen";
    EXPECT_TRUE(run.dump["missing_assets"].empty()) << run.dump["missing_assets"];
    // Both narrated pages spoke, and the level chooser started its music on each visit.
    auto effects = run.soundFiles("playEffect");
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "story_1.mp3"), 1);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "story_2.mp3"), 1);
    auto music = run.soundFiles("playBackgroundMusic");
    EXPECT_EQ(std::count(music.begin(), music.end(), "level screen.mp3"), 2);
}
