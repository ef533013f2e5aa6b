// The level layer every level derives from: what its set-up builds and gates, the shared way out and the
// cancelled touch that ends like a lifted finger.

#include "scenes/LevelLayer.hpp"

#include <gtest/gtest.h>

#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ParticleSetup.hpp"
#include "scenes/SettingPanel.hpp"
#include "support/InProcessGame.hpp"

namespace {

using lumi::test::InProcessGame;

// The smallest level that goes through the shared set-up: setUpLevel first, then its own hint,
// then finishLevel. It counts touch ends so that a test can see which handler ran.
class TestLevel : public LevelLayer {
public:
    // create() takes no arguments and init() runs inside it, so the set-up is handed over through
    // this static. It must be assigned before create() is called.
    static LevelSetup nextSetup;
    static lumi::Ref<TestLevel> create() { return createSceneLayer<TestLevel>(); }
    bool init() override {
        setUpLevel(nextSetup);
        hint = addHint("hint", 400);
        finishLevel();
        return true;
    }
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override {
        ++ends;
        lastEnd = touchPoint(touches);
    }
    const char* typeName() const override { return "TestLevel"; }

    HintAnimation* hint = nullptr;
    int ends = 0;
    lumi::Vec2 lastEnd;
};
LevelSetup TestLevel::nextSetup;

class LevelLayerTest : public InProcessGame {
public:
    // Puts a level with the given set-up into the scene. Host calls are cleared before the level
    // is created, so the first one recorded afterwards comes from its set-up.
    TestLevel* open(const LevelSetup& setup) {
        TestLevel::nextSetup = setup;
        game::clearHostCalls();
        auto layer = TestLevel::create();
        // A plain pointer is enough: the scene holds the level once it is added, and the pointer
        // is good until the level is removed.
        level = layer.get();
        layer->setName("TestLevel");
        scene->addChild(layer);
        return level;
    }
    // Lets 90 frames (1.5 s) pass, enough for a fade to finish, and returns the name of the
    // running scene's first child, or an empty string when there is none.
    std::string screenAfterFade() {
        frames(90);
        lumi::Scene* running = director()->getRunningScene();
        if (!running || running->getChildren().empty()) return "";
        return running->getChildren().front()->getName();
    }
    TestLevel* level = nullptr;
};

TEST_F(LevelLayerTest, SetUpBuildsTheSharedMembersAndGatesInput) {
    whichLevel = 3;
    // A stored level of 0 leaves whichLevel as it was, here 3. A touch delay of 0 switches touches
    // on at once, 3.0 does so after 3 s, and a negative one leaves them off.
    struct Case {
        const char* name;
        int storedLevel;
        float touchDelay;
        int whichLevelAfter;
        bool touchAtOnce;
    } cases[] = {{"level 1, touches at once", 1, 0, 1, true},
                 {"level 3 keeps the number it was opened with", 0, 3.0f, 3, false},
                 {"touches left off", 4, -1, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, because the row before may have changed this global.
        whichLevel = 3;
        LevelSetup setup;
        setup.whichLevel = c.storedLevel;
        setup.screenName = "QZT_Test";
        setup.touchDelay = c.touchDelay;
        open(setup);
        EXPECT_EQ(whichLevel, c.whichLevelAfter);
        ASSERT_NE(level->settingPanel, nullptr);
        EXPECT_EQ(level->getChildByName("settingPanel"), level->settingPanel);
        EXPECT_EQ(level->settingPanel->getLocalZOrder(), 100);
        EXPECT_EQ(level->settingPanel->owner(), level);
        EXPECT_EQ(level->getChildByName("particles"), level->particles);
        EXPECT_EQ(level->particles->getLocalZOrder(), 100);
        EXPECT_EQ(level->getChildByName("hint"), level->hint);
        EXPECT_EQ(level->hint->getLocalZOrder(), 400);
        EXPECT_NE(level->getChildByName("googleAnalytics"), nullptr);
        ASSERT_FALSE(game::hostCalls().empty());
        EXPECT_EQ(game::hostCalls().front().call, "mainScreenFalse");  // the pop-up hidden
        EXPECT_EQ(level->isTouchEnabled(), c.touchAtOnce);
        EXPECT_FALSE(level->isKeypadEnabled());
        // 130 frames is just over 2 s (120 frames). The 60 after it make 190, past the 180 of the
        // 3 s touch delay.
        frames(130);  // past 2 s: the back key works
        EXPECT_TRUE(level->isKeypadEnabled());
        frames(60);  // past 3 s
        EXPECT_EQ(level->isTouchEnabled(), c.touchDelay >= 0);
        level->removeFromParent();
    }
}

// A touch the system takes away ends like a lifted finger, through the level's own handler.
TEST_F(LevelLayerTest, CancelledTouchIsHandledAsATouchEnd) {
    open(LevelSetup{});
    frames(1);
    const lumi::Vec2 at{300, 200};
    director()->dispatchTouches(lumi::TouchPhase::Began, {lumi::Touch{1, at, at, at}});
    // The same touch id is cancelled where it began, and the test level has no cancel handler of
    // its own, so the count can only rise through onTouchesEnded.
    director()->dispatchTouches(lumi::TouchPhase::Cancelled, {lumi::Touch{1, at, at, at}});
    EXPECT_EQ(level->ends, 1);
    EXPECT_EQ(level->lastEnd, at);
}

// The back key and the bar's home button in one frame start one scene change, to the level screen.
TEST_F(LevelLayerTest, BackKeyLeavesOnceForTheLevelScreen) {
    whichLevel = 2;
    LevelSetup setup;
    setup.whichLevel = 2;
    open(setup);
    // Waits until the back key has been switched on, as in play.
    frames(130);
    level->onKeyBackClicked();
    EXPECT_FALSE(level->isKeypadEnabled());
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_TRUE(level->hasClaimedExit());
    // The exit is already claimed, so neither this nor the second key press may start another
    // scene change.
    level->settingPanel->ActionOnSettingPanel(level->settingPanel->homeButton);
    level->onKeyBackClicked();
    EXPECT_EQ(screenAfterFade(), "LevelScreen");
    EXPECT_EQ(whichLevel, 2);
}

}  // namespace
