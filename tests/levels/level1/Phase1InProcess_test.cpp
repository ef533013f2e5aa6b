// Level 1 inside the test process: the playthrough replayed, so that the fixture can check that the scene
// leaves nothing alive once the director has ended, and the eyes' idle life against an expression.

#include <gtest/gtest.h>

#include <optional>

#include "Phase1Run.hpp"
#include "app/GameGlobals.hpp"
#include "engine/runtime/ReplayPlayer.hpp"
#include "engine/runtime/ReplayScript.hpp"
#include "engine/runtime/StateDump.hpp"
#include "levels/level1/Phase1.hpp"
#include "scenes/SettingPanel.hpp"
#include "support/InProcessGame.hpp"

namespace level1test {
namespace {

// Touches and the back key go to the director; nothing else of a replay is needed here.
struct DirectorTarget : lumi::ReplayTarget {
    void replayTouches(lumi::ReplayTouchPhase phase, const std::vector<lumi::ReplayTouchPoint>& points) override {
        static constexpr lumi::TouchPhase phases[] = {lumi::TouchPhase::Began, lumi::TouchPhase::Moved,
                                                      lumi::TouchPhase::Ended, lumi::TouchPhase::Cancelled};
        std::vector<lumi::Touch> touches;
        for (const auto& p : points) {
            lumi::Touch t;
            t.id = p.id;
            t.location = {p.x, p.y};
            touches.push_back(t);
        }
        lumi::Director::getInstance()->dispatchTouches(phases[static_cast<int>(phase)], std::move(touches));
    }
    void replayBackKey() override { lumi::Director::getInstance()->dispatchBackKey(); }
    void replayBackground() override {}
    void replayForeground() override {}
    void replayContextLost() override {}
    void replayHost(const std::string&, const std::string&, bool) override {}
    bool replayScreenshot(const std::string&) override { return true; }
    bool replayDump(const std::string&) override { return true; }
    std::optional<lumi::Vec2> replayNodeCentre(const std::string& name) override {
        return lumi::nodeWorldCentre(lumi::Director::getInstance()->getRunningScene(), name);
    }
};

class Phase1InProcess : public lumi::test::LaunchedGame {};

TEST_F(Phase1InProcess, PlaythroughLeavesNothingAlive) {
    director()->replaceScene(Phase1::scene());
    frames(1);
    lumi::ReplayParseResult script = lumi::parseReplayScript(replayFile("level1_playthrough.txt"));
    ASSERT_FALSE(script.error) << *script.error;
    lumi::ReplayPlayer player(std::move(script.commands));
    DirectorTarget target;
    for (int guard = 0; guard < 60 * 120; ++guard) {
        lumi::ReplayPlayer::Status status = player.playUntilNextFrame(target);
        ASSERT_NE(status, lumi::ReplayPlayer::Status::Failed) << player.error();
        if (status == lumi::ReplayPlayer::Status::Finished) break;
        frames(1);
    }
    auto* level = dynamic_cast<Phase1*>(lumi::findNodeByNameOrPath(director()->getRunningScene(), "Phase1"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->needlePlaced, 1);
    EXPECT_EQ(level->toolStep, 2);
    EXPECT_FALSE(level->fullNeedle->isVisible());
    EXPECT_GE(level->settingPanel->nextLevelButton->getNumberOfRunningActions(), 1u);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(level->panelTools[i]->getOpacity(), Phase1::kToolUsed) << i;
}

TEST_F(Phase1InProcess, NoGlanceOrBlinkStartsWhileAnExpressionMovesTheEyes) {
    director()->replaceScene(Phase1::scene());
    frames(1);
    auto* level = dynamic_cast<Phase1*>(lumi::findNodeByNameOrPath(director()->getRunningScene(), "Phase1"));
    ASSERT_NE(level, nullptr);
    const lumi::Vec2 home = level->eyeballHomeL;
    // The first glance and blink are due 2 s after creation; the eyes are still moving then.
    toFrame(118);
    level->animationSad();
    toFrame(126);
    EXPECT_EQ(level->eyelidL->getTextureFileName(), "Phase3_eye_LOpen.png");
    EXPECT_EQ(level->eyeballL->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(level->eyeballL->getPositionX(), home.x + 10, 1e-3) << "no glance on top of the sad look";
    // The next blink, 5 s later, comes as usual.
    toFrame(60 * 7 + 6);
    EXPECT_EQ(level->eyelidL->getTextureFileName(), "Phase3_eye_LClose.png");
}

}  // namespace
}  // namespace level1test
