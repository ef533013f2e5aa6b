/*
 * Plays short input scripts through whole runs of the game and judges the splash by the scene,
 * sounds and host calls recorded by the end.
 */
#include <gtest/gtest.h>

#include "support/GameRunner.hpp"

using lumi::test::runGame;

TEST(Splash, PlayButtonOpensTheMainScreenAtOnceWithItsSound) {
    auto run = runGame("wait 0.5\ntapnode playButton\nframes 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "MainScreen");
    auto effects = run.soundFiles();
    ASSERT_FALSE(effects.empty());
    // The click has to be the very first effect, ahead of anything the title screen plays.
    EXPECT_EQ(effects.front(), "Other button.mp3");
}

TEST(Splash, ATouchThatEndsOffTheButtonStays) {
    // The button is at (538, 203); start on it, end far away.
    auto run = runGame("wait 0.5\ndown 538 203\nmove 900 700\nwait 0.1\nup 900 700\nwait 0.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "SplashActivity");
    EXPECT_TRUE(run.soundFiles().empty());
}

TEST(Splash, BackKeyOnlyAsksTheHostForItsInstance) {
    auto run = runGame("wait 0.2\nback\nwait 0.2\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.dump["scene"], "SplashActivity");
    auto calls = run.hostCalls();
    // Exactly one call is expected, so a key press handled twice would fail here.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "getInstance"), 1);
}
