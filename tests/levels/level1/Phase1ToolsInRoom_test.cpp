// Level 1's tools never get lost: the tongs left lying with the cotton stay wholly on screen wherever
// they were let go, and a touch the system takes away (cancelled) ends like a lifted finger.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Phase1Run.hpp"

namespace level1test {
namespace {

using lumi::test::boxOf;
using lumi::test::isParked;
using lumi::test::levelNode;

const nlohmann::json& node(const nlohmann::json& dump, const std::string& path) {
    return levelNode(dump, "Phase1", path);
}

// The tongs have taken the cotton (its tip 130 left of and 180 below the finger) and not yet dipped it.
std::string cottonHeld() { return tongsReady() + "down 70 531\nmove 200 440\nwait 0.2\n"; }

std::string at(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

TEST(Phase1ToolsInRoom, TheTongsLetGoAnywhereLieWhollyOnScreenAndCanBeTakenAgain) {
    struct Case {
        const char* name;
        double x, y;  // where the finger lets go
    } cases[] = {{"at the bottom edge", 300, 0}, {"at the right edge", 1020, 500}, {"in a corner", 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Phase1Run run = runPhase1(cottonHeld() + "move " + at(c.x, c.y) + "\nwait 0.2\nup " + at(c.x, c.y) +
                                  "\nwait 0.5\ndump {work}/lying.json\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        nlohmann::json lying = run.snapshot("lying.json");
        for (const char* half : {"tongsBack", "tongsFront"}) {
            auto box = boxOf(node(lying, half));
            EXPECT_GE(box.left, -0.01) << half;
            EXPECT_GE(box.bottom, -0.01) << half;
            EXPECT_LE(box.right, 1024.01) << half;
            EXPECT_LE(box.top, 768.01) << half;
        }
        EXPECT_EQ(node(lying, "tongsFront")["x"], node(lying, "tongsBack")["x"]) << "the halves stay together";
        EXPECT_EQ(node(lying, "tongsFront")["y"], node(lying, "tongsBack")["y"]);
        EXPECT_TRUE(node(lying, "tongsBack/cotton")["visible"]) << "still holding the cotton";
    }
}

TEST(Phase1ToolsInRoom, TongsLetGoAtTheBottomEdgeCanBeTakenAgainToDipTheCotton) {
    // Let go with the finger on the screen's bottom edge (the tongs hang below the finger); then touched in
    // the middle of what is seen of them and carried so that the tip dips.
    const std::string letGo = cottonHeld() + "move 300 0\nwait 0.2\nup 300 0\nwait 0.5\n";
    Phase1Run lying = runPhase1(letGo);
    ASSERT_EQ(lying.exitCode, 0) << lying.stderrText;
    auto box = boxOf(node(lying.dump, "tongsBack"));
    const double left = std::max(box.left, 0.0), right = std::min(box.right, 1024.0);
    const double bottom = std::max(box.bottom, 0.0), top = std::min(box.top, 768.0);
    ASSERT_TRUE(left < right && bottom < top) << "nothing of the tongs is on screen";
    Phase1Run run = runPhase1(letGo + "down " + at((left + right) / 2, (bottom + top) / 2) +
                              "\nmove 418 290\nwait 0.2\nup 418 290\nwait 0.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(node(run.dump, "tongsBack/cotton")["texture"], "p1_cotton2.png") << "the cotton is wet";
}

TEST(Phase1ToolsInRoom, ACancelledTouchEndsLikeALiftedFinger) {
    struct Case {
        const char* name;
        std::string before;  // brings a tool into the hand, the finger at (400, 400)
        const char* tool;    // what the finger held
        bool back;           // back on the panel (hidden and parked) rather than laid down
    } cases[] = {
        {"the tongs", tongsReady() + "down 70 531\nmove 400 400\n", "tongsBack", true},
        {"the empty needle", needleReady() + "down 77 144\nmove 400 400\n", "emptyNeedle", true},
        {"the filled needle", needleFilled() + "down 245 340\nmove 400 400\n", "fullNeedle", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Phase1Run run = runPhase1(c.before + "wait 0.2\ntouch cancelled 1 400 400\nwait 0.5\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_TRUE(node(run.dump, "settingPanel/buttonBar")["visible"]) << "the button bar is back";
        const auto& tool = node(run.dump, c.tool);
        if (c.back) {
            EXPECT_TRUE(isParked(node(run.dump, "tipProbe")));
            EXPECT_FALSE(tool["visible"]);
            EXPECT_TRUE(isParked(tool));
        } else {
            EXPECT_NEAR(tool["x"].get<double>(), 249.352753, 0.01) << "back beside the vial";
            EXPECT_NEAR(tool["y"].get<double>(), 349.953125, 0.01);
        }
    }
}

}  // namespace
}  // namespace level1test
