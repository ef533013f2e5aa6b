// A touch the system cancels (a call, a gesture of the system) ends like a lifted finger: the tool in hand
// goes back to the panel and the button bar comes back, instead of the tool freezing in mid-air.

#include <gtest/gtest.h>

#include "support/LevelHarness.hpp"

namespace {

using namespace lumi::test;

TEST(Phase1CancelledTouch, TheToolInHandGoesBackToThePanel) {
    // The goggles are off and the tongs may be picked up; the tongs are taken and the touch is cancelled.
    LevelPlay run = playLevel(1,
                              "wait 2.5\ntap 526 437\nwait 1.5\ndown 70 531\nmove 300 600\nwait 0.3\n"
                              "dump {work}/held.json\ntouch cancelled 0 300 600\nwait 0.7\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const nlohmann::json held = run.snapshot("held.json");
    EXPECT_FALSE(levelNode(held, "Phase1", "toolPanel/panelTools[1]").value("visible", true)) << "picked up";
    const nlohmann::json& icon = levelNode(run.dump, "Phase1", "toolPanel/panelTools[1]");
    EXPECT_TRUE(icon["visible"]);
    EXPECT_EQ(icon["opacity"], 255) << "still ready to be picked up";
    for (const char* half : {"tongsBack", "tongsFront"}) {
        EXPECT_FALSE(levelNode(run.dump, "Phase1", half)["visible"]) << half;
        EXPECT_TRUE(isParked(levelNode(run.dump, "Phase1", half))) << half;
    }
    EXPECT_TRUE((*findNode(run.dump, "buttonBar"))["visible"]);
}

}  // namespace
