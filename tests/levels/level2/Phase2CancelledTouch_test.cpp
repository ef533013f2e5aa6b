// A touch the system cancels ends like a lifted finger: the tool in hand goes back to the panel and the
// button bar comes back, instead of the tool freezing in mid-air.

#include <gtest/gtest.h>

#include "support/LevelHarness.hpp"

namespace {

using namespace lumi::test;

TEST(Phase2CancelledTouch, TheToolInHandGoesBackToThePanel) {
    // The retractors' icon stands at layer (78 - 120, 442), on screen at 102.4 + 0.8 x.
    LevelPlay run = playLevel(2, "wait 3.6\ndown 68.8 442\nmove 300 500\nwait 0.2\ndump {work}/held.json\n"
                                 "touch cancelled 0 300 500\nwait 0.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(isParked(levelNode(run.snapshot("held.json"), "Phase2", "panelIcons[2]"))) << "picked up";
    EXPECT_TRUE(isParked(levelNode(run.dump, "Phase2", "useTools[2]")));
    const nlohmann::json& icon = levelNode(run.dump, "Phase2", "panelIcons[2]");
    EXPECT_NEAR(icon.value("x", 0.0), 78 - 120, 0.01);
    EXPECT_NEAR(icon.value("y", 0.0), 442, 0.01);
    EXPECT_EQ(icon["opacity"], 255) << "still ready to be picked up";
    EXPECT_TRUE((*findNode(run.dump, "buttonBar"))["visible"]);
}

}  // namespace
