// The level chooser, run in this process through the director on the simulated clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "engine/render/Label.hpp"
#include "scenes/LevelScreen.hpp"
#include "support/InProcessGame.hpp"

namespace {

using lumi::test::InProcessGame;

// Opens a new level chooser for each test and gives helpers to find its buttons, tap them and
// count host calls and sounds.
class LevelScreenTest : public InProcessGame {
public:
    void SetUp() override {
        InProcessGame::SetUp();
        // Cleared before the screen is created, so hostCount sees the calls made while it is being
        // built.
        game::clearHostCalls();
        auto layer = LevelScreen::create();
        // screenAfter reports screens by name, so this one needs its name set by hand.
        layer->setName("LevelScreen");
        screen = layer.get();
        scene->addChild(layer);
        levelPanel = screen->getChildByName("levelPanel");
        frames(1);
    }

    lumi::Node* levelButton(int k) const { return levelPanel->getChildByName("levelButton" + std::to_string(k)); }
    lumi::Node* backButton() const { return screen->getChildByName("backButton"); }

    // Where a node shows on the screen (the middle of its box), for a tap.
    static lumi::Vec2 onScreen(const lumi::Node* node) {
        // The box is in the parent's coordinates, so it is the parent that converts it. Using the
        // box and not the position matters because the level buttons are anchored at a corner.
        lumi::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace({box.midX(), box.midY()});
    }

    // The class name of the screen showing once every fade is over.
    static std::string screenAfter(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that falls just short of a whole
        // number does not lose one.
        frames(static_cast<int>(seconds * 60 + 0.5f));
        lumi::Scene* running = director()->getRunningScene();
        if (!running || running->getChildren().empty()) return "";
        return running->getChildren().front()->getName();
    }

    static int hostCount(const std::string& call) {
        const auto& all = game::hostCalls();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](const HostCall& c) { return c.call == call; }));
    }

    static int plays(const std::string& file) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& c : calls("playEffect")) n += c.file == file;
        return n;
    }

    LevelScreen* screen = nullptr;
    lumi::Node* levelPanel = nullptr;
};

TEST_F(LevelScreenTest, EntrySpinsThePanelInSlidesTheBackButtonAndAsksForTheAdvertLater) {
    EXPECT_EQ(I5_Width, 120);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(screen->getChildByName("background")->getScaleX(), 1.3f);
    EXPECT_EQ(hostCount("mainScreenFalse"), 1);
    ASSERT_FALSE(calls("playBackgroundMusic").empty());
    EXPECT_EQ(calls("playBackgroundMusic").back().file, "level screen.mp3");
    EXPECT_TRUE(calls("playBackgroundMusic").back().loop);
    // Touches work from the start, but the back key comes on later; the last check of this test
    // sees it on at frame 121, just past 2 s.
    EXPECT_TRUE(screen->isTouchEnabled());
    EXPECT_FALSE(screen->isKeypadEnabled());

    auto* title = static_cast<lumi::Label*>(levelPanel->getChildByName("popup")->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Select Level");
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        lumi::Node* button = levelButton(k);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getAnchorPoint(), lumi::Vec2(1, 1));
        auto* label = static_cast<lumi::Label*>(button->getChildByName("buttonLabel" + std::to_string(k)));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Level " + std::to_string(k));
        lumi::Size size = button->getContentSize();
        EXPECT_EQ(label->getPosition(), lumi::Vec2(size.width / 2, size.height / 2 - 90));
    }

    // Frames are counted at 60 a second. At frame 15 the panel is at half size and no advert has
    // been asked for; by frame 61, just past 1 s, it is at full size after one whole turn and the
    // advert has been requested once.
    toFrame(15);
    EXPECT_NEAR(levelPanel->getScaleX(), 0.5f, 0.02f) << "half way through the spin";
    EXPECT_EQ(hostCount("showInterstitialAd"), 0);
    toFrame(61);
    EXPECT_FLOAT_EQ(levelPanel->getScaleX(), 1.0f);
    EXPECT_NEAR(levelPanel->getRotation(), 360.0f, 1e-3f);
    EXPECT_NEAR(backButton()->getPositionX(), -69.42f, 1e-3f);
    EXPECT_NEAR(backButton()->getPositionY(), 717.34f, 0.5f);
    EXPECT_EQ(hostCount("showMore"), 1);
    EXPECT_EQ(hostCount("showInterstitialAd"), 1);
    toFrame(121);
    EXPECT_TRUE(screen->isKeypadEnabled());
}

TEST_F(LevelScreenTest, EachIdleTickMakesExactlyOneLevelButtonJump) {
    for (int tick = 1; tick <= 6; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        // Looks half a second after each one-second tick: frame 90 for the first and 390 for the
        // sixth. The jump is still running then, so it shows as a running action.
        toFrame(static_cast<uint64_t>(tick * 60 + 30));
        int jumping = 0;
        // The entry spin runs on the panel and not on the buttons, so it does not add to this
        // count.
        for (int k = 1; k <= 5; ++k) jumping += levelButton(k)->getNumberOfRunningActions() > 0;
        EXPECT_EQ(jumping, 1);
    }
}

// The button number and the scene number differ for the last two: button 4 opens Phase5 and button
// 5 opens Phase4. whichLevel keeps the button's number in both cases.
TEST_F(LevelScreenTest, EachLevelButtonStoresItsLevelAndOpensItsScene) {
    struct Row {
        int k;
        const char* scene;
        lumi::Vec2 burst;
    } rows[] = {{1, "Phase1", {252.43f, 491.73f}},
                {2, "Phase2", {518.97f, 495.71f}},
                {3, "Phase3", {786.48f, 509.73f}},
                {4, "Phase5", {367.16f, 264.13f}},
                {5, "Phase4", {656.78f, 230.22f}}};
    for (const auto& r : rows) {
        SCOPED_TRACE("level button " + std::to_string(r.k));
        // Gives each row a new game. SetUp also renews screen and levelPanel, which would
        // otherwise point into the scene of the row before.
        TearDown();
        SetUp();
        // Waits out the entry spin, because the place to tap is worked out from where the button
        // is at that moment.
        frames(60);
        tap(onScreen(levelButton(r.k)));
        // Stored before the level exists, so the level and its bar find it.
        EXPECT_EQ(whichLevel, r.k);
        // The tap stores the choice at once but the scene change is delayed, so the chooser is
        // still running.
        EXPECT_EQ(director()->getRunningScene(), scene.get());
        EXPECT_FALSE(screen->isTouchEnabled());
        EXPECT_FALSE(screen->isScheduled(&LevelScreen::Random_Effects));
        EXPECT_EQ(hostCount("hideMore"), 1);
        EXPECT_EQ(plays("PARTICLE 1.mp3"), 1);
        lumi::Node* burst = screen->getChildByName("levelBurst");
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->getPosition(), r.burst);
        EXPECT_EQ(burst->getLocalZOrder(), 10000);
        // These 15 frames and the 12 of the first screenAfter make 27, short of the 30 at which
        // the fade starts. The next 42 bring it to 69, past the end of the fade at 60.
        frames(15);
        EXPECT_NEAR(levelButton(r.k)->getRotation(), -2.5f, 0.2f) << "the button wiggles";
        // 0.5 s before the round fade of 0.5 s starts.
        EXPECT_EQ(screenAfter(0.2f), "LevelScreen");
        EXPECT_EQ(screenAfter(0.7f), r.scene);
        // Checked again because the level's own set-up has run by now and could have changed it.
        EXPECT_EQ(whichLevel, r.k);
    }
}

TEST_F(LevelScreenTest, ASecondTapAndTheBackKeyWaitForTheChosenLevel) {
    frames(130);  // the back key is on
    tap(onScreen(levelButton(2)));
    // Another tap straight after the first must already be ignored. The later tap, the back key
    // and the back button then try again during the delay before the fade.
    tap(onScreen(levelButton(4)));
    frames(6);
    tap(onScreen(levelButton(5)));
    director()->dispatchBackKey();
    tap(onScreen(backButton()));
    EXPECT_EQ(whichLevel, 2);
    // The sound is a second witness: one play means that just one tap was taken as a choice.
    EXPECT_EQ(plays("PARTICLE 1.mp3"), 1);
    EXPECT_EQ(screenAfter(1.5f), "Phase2");
}

TEST_F(LevelScreenTest, BackButtonAndBackKeyGoHome) {
    // The button can be used after 1.2 s, while the key needs more than 2 s on the screen before
    // it is switched on. Leaving by the button takes 0.4 s longer than by the key.
    struct Row {
        const char* name;
        bool useKey;
        float after;  // seconds on the screen before leaving
        float fade;   // until the main screen shows
    } rows[] = {{"back button", false, 1.2f, 0.4f + 1.0f}, {"back key", true, 2.1f, 1.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        frames(static_cast<int>(r.after * 60));
        // Drops the sounds of the entry, so what is found below was caused by leaving.
        audio()->clearCalls();
        if (r.useKey) {
            director()->dispatchBackKey();
            EXPECT_FALSE(calls("stopAllEffects").empty());
            EXPECT_FALSE(screen->isScheduled(&LevelScreen::Random_Effects));
        } else {
            tap(onScreen(backButton()));
            EXPECT_EQ(plays("Other button.mp3"), 1);
        }
        EXPECT_FALSE(screen->isTouchEnabled());
        EXPECT_FALSE(screen->isKeypadEnabled());
        EXPECT_EQ(hostCount("hideMore"), 1);
        EXPECT_EQ(whichLevel, 0) << "no level was chosen";
        // Brackets the moment of arrival: 0.1 s before the expected time the main screen must not
        // show yet, and 0.1 s after it must. For the button that is 1.3 s and 1.5 s around 1.4 s.
        EXPECT_NE(screenAfter(r.fade - 0.1f), "MainScreen");
        EXPECT_EQ(screenAfter(0.2f), "MainScreen");
    }
}

TEST_F(LevelScreenTest, TheBackKeyDoesNothingBeforeItIsSwitchedOn) {
    // 100 frames is short of the 120 after which the key works.
    frames(100);
    director()->dispatchBackKey();
    EXPECT_TRUE(screen->isTouchEnabled());
    // The wait runs past the moment the key is switched on, which shows that the early press was
    // dropped and not kept for later.
    EXPECT_EQ(screenAfter(1.5f), "LevelScreen");
}

}  // namespace
