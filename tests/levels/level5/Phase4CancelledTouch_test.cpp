// A touch the system cancels ends like a lifted finger: the tool or brush in hand goes back to the panel,
// its sound stops and the button bar comes back, instead of the tool freezing in mid-air.

#include <gtest/gtest.h>

#include "Phase4Run.hpp"

namespace {

using level5test::nodeOf;
using level5test::parked;
using level5test::playthroughThroughStep;
using level5test::progress;
using level5test::runPhase4;

TEST(Phase4CancelledTouch, TheToolInHandGoesBackToThePanel) {
    struct Case {
        const char* what;
        std::string before;
        const char* down;  // on the icon, screen units
        const char* icon;
        const char* inHand;
    };
    const Case cases[] = {
        {"the claw", "wait 9\n", "down 63.7 545.6\n", "panelIcons[1]", "useTools[1]"},
        {"the blush brush", playthroughThroughStep(4) + "wait 0.3\n", "down 71.8 367.9\n", "panelIcons[7]",
         "useTools[7]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = runPhase4(c.before + c.down + "frames 1\nmove 300 500\nframes 10\ndump {work}/held.json\n" +
                             "touch cancelled 0 300 500\nwait 0.7\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        const nlohmann::json held = run.snapshot("held.json");
        EXPECT_FALSE(parked(nodeOf(held, c.inHand))) << "picked up";
        EXPECT_FALSE(nodeOf(held, "settingPanel/buttonBar")["visible"].get<bool>());
        EXPECT_TRUE(parked(nodeOf(run, c.inHand)));
        EXPECT_FALSE(nodeOf(run, c.inHand)["visible"].get<bool>());
        EXPECT_TRUE(nodeOf(run, c.icon)["visible"].get<bool>());
        EXPECT_EQ(nodeOf(run, c.icon)["opacity"], 255) << "ready to be picked up again";
        EXPECT_EQ(progress(run.dump)["currentTool"], 0);
        EXPECT_TRUE(nodeOf(run, "settingPanel/buttonBar")["visible"].get<bool>());
    }
}

}  // namespace
