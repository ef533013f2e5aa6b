// Level 2: a touch the system takes away (cancelled) while a tool is in hand ends like a lifted finger:
// the tool goes back to the panel, the button bar comes back, and the tool can be taken again.

#include <gtest/gtest.h>

#include <string>

#include "support/LevelHarness.hpp"

namespace level2test {
namespace {

using lumi::test::isParked;
using lumi::test::levelNode;
using lumi::test::playLevel;

const nlohmann::json& node(const nlohmann::json& dump, const std::string& path) {
    return levelNode(dump, "Phase2", path);
}

// Touches come on at 3 s; the retractors' icon is then in the narrowed panel round (69, 442) on screen.
const std::string kRetractorsTakenAndCancelled =
    "wait 3.5\ndown 69 442\nmove 300 300\nwait 0.2\ntouch cancelled 1 300 300\nwait 0.5\n";

TEST(Phase2CancelledTouch, ACancelledTouchPutsTheToolBackAndItCanBeTakenAgain) {
    auto run = playLevel(2, kRetractorsTakenAndCancelled + "dump {work}/cancelled.json\ndown 69 442\nframes 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    nlohmann::json cancelled = run.snapshot("cancelled.json");
    EXPECT_TRUE(isParked(node(cancelled, "useTools[2]"))) << "the retractors left the hand";
    EXPECT_NEAR(node(cancelled, "panelIcons[2]")["x"].get<double>(), 78 - 120, 0.01) << "the icon is back";
    EXPECT_NEAR(node(cancelled, "panelIcons[2]")["y"].get<double>(), 442, 0.01);
    EXPECT_TRUE(node(cancelled, "settingPanel/buttonBar")["visible"]) << "the button bar is back";
    EXPECT_FALSE(isParked(node(run.dump, "useTools[2]"))) << "taken again";
}

}  // namespace
}  // namespace level2test
