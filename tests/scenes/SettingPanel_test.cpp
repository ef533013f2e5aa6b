// The level button bar, in a small level scene run in this process through the director.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameGlobals.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"
#include "scenes/SceneLayer.hpp"
#include "scenes/SettingPanel.hpp"
#include "support/InProcessGame.hpp"

namespace {

using lumi::test::InProcessGame;

// A level scene reduced to what the bar touches: its timers, its update, its touches and its back key.
class TestLevel : public SceneLayer {
public:
    static lumi::Ref<TestLevel> create() { return createSceneLayer<TestLevel>(); }

    bool init() override {
        auto panel = SettingPanel::create();
        panel->setName("settingPanel");
        settingPanel = panel.get();
        settingPanel->setOwner(this);
        // After this call the child list holds the panel, and settingPanel is only a plain pointer
        // to it. The 100 places the bar above other children added with a lower order.
        addChild(panel, 100);
        setTouchEnabled(true);
        EnabledKeyBack();
        // The timer is named so that the tests can ask isScheduled("tick") whether leaving the
        // level has stopped it.
        schedule([this](float) { ++ticks; }, 0.1f, "tick");
        scheduleUpdate();
        return true;
    }
    void update(float) override { ++updates; }
    // Counts the touches that get past the bar to the scene, so an unchanged count shows that the
    // bar kept a press for itself.
    void onTouchesBegan(const std::vector<lumi::Touch>&) override { ++touchesSeen; }
    void onKeyBackClicked() override {
        // The first way out to claim the exit wins. Without this check, a back key after a button
        // press would start a second scene change.
        if (!claimExit()) return;
        replaceWithRoundFade(1.0f, levelScreenScene());
    }
    const char* typeName() const override { return "TestLevel"; }

    SettingPanel* settingPanel = nullptr;
    int ticks = 0, updates = 0, touchesSeen = 0;
};

// Holds plain pointers into the running level. They go stale when its scene is replaced or the
// game is torn down, so openLevel() has to fill them again before they are used.
class SettingPanelTest : public InProcessGame {
public:
    // whichLevel is set first, as every level scene does before adding its bar.
    void openLevel(int level) {
        whichLevel = level;
        auto layer = TestLevel::create();
        level_ = layer.get();
        panel = layer->settingPanel;
        scene->addChild(layer);
        frames(1);
    }
    // The class name of the screen showing once the fade is over.
    std::string screenAfterFade() {
        // At 60 frames a second this is 1.5 s, which leaves half a second to spare after a 1 s
        // fade.
        frames(90);
        lumi::Scene* running = director()->getRunningScene();
        // With no scene or an empty one the result is "", which matches no expected screen, so the
        // caller's check fails instead of crashing on front().
        if (!running || running->getChildren().empty()) return "";
        return running->getChildren().front()->getName();
    }
    static int plays(const std::string& file) {
        int n = 0;
        // The comparison counts as 1 or 0, so n ends as the number of plays of exactly this file.
        for (const auto& c : calls("playEffect")) n += c.file == file;
        return n;
    }

    TestLevel* level_ = nullptr;
    SettingPanel* panel = nullptr;
};

TEST_F(SettingPanelTest, ButtonsFollowTheLevelWithTheirTagsAndPlaces) {
    struct Row {
        int level;
        bool previous, next;
    } rows[] = {{1, false, true}, {2, true, true}, {3, true, true}, {4, true, true}, {5, true, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        // The framework has set up one game for the whole test, so each row closes the current one
        // and starts afresh. Otherwise a row would inherit the scene, the claimed exit and the
        // recorded calls of the row before.
        TearDown();
        SetUp();
        openLevel(r.level);
        EXPECT_EQ(panel->panelLayout, 4);
        EXPECT_EQ(panel->hasPreviousLevel, r.previous);
        EXPECT_EQ(panel->hasNextLevel, r.next);
        EXPECT_FALSE(panel->levelChangeRequested);
        EXPECT_TRUE(panel->isTouchEnabled());
        ASSERT_NE(panel->buttonBar, nullptr);
        EXPECT_EQ(panel->getChildByName("buttonBar"), panel->buttonBar);
        EXPECT_EQ(panel->buttonBar->getPosition(), lumi::Vec2(0, 0));

        std::vector<int> tags;
        for (const auto& item : panel->buttonBar->getChildren()) tags.push_back(item->getTag());
        // The order matters as well as the content: five fixed buttons with 1000 last, then the
        // optional ones. Level 1 ends in 1000, 1006 and level 3 in 1000, 1005, 1006.
        std::vector<int> expected = {1001, 1002, 1003, 1004, 1000};
        if (r.previous) expected.push_back(1005);
        if (r.next) expected.push_back(1006);
        EXPECT_EQ(tags, expected);
        // These four share the home button's place, so they must stay invisible and flat for a tap
        // at (50, 713) to mean home.
        for (int tag : {1000, 1002, 1003, 1004}) {
            auto* hidden = panel->buttonBar->getChildByTag(tag);
            EXPECT_FLOAT_EQ(hidden->getScaleX(), 0) << tag;
            EXPECT_FALSE(hidden->isVisible()) << tag;
            EXPECT_EQ(hidden->getPosition(), lumi::Vec2(50, 713));
        }

        ASSERT_NE(panel->homeButton, nullptr);
        EXPECT_EQ(panel->buttonBar->getChildByName("homeButton"), panel->homeButton);
        EXPECT_EQ(panel->homeButton->getTag(), 1001);
        EXPECT_EQ(panel->homeButton->getPosition(), lumi::Vec2(50, 713));
        EXPECT_FLOAT_EQ(panel->homeButton->getScaleX(), 1);
        EXPECT_GT(panel->homeButton->getContentSize().width, 0) << "the home image is in the pack";

        // The pointer is null exactly when the level has no neighbour on that side, so code using
        // it has to test it first.
        EXPECT_EQ(panel->previousLevelButton != nullptr, r.previous);
        if (panel->previousLevelButton) {
            EXPECT_EQ(panel->buttonBar->getChildByName("previousLevelButton"), panel->previousLevelButton);
            EXPECT_EQ(panel->previousLevelButton->getPosition(), lumi::Vec2(160, 713));
        }
        EXPECT_EQ(panel->nextLevelButton != nullptr, r.next);
        if (panel->nextLevelButton) {
            EXPECT_EQ(panel->buttonBar->getChildByName("nextLevelButton"), panel->nextLevelButton);
            EXPECT_EQ(panel->nextLevelButton->getPosition(), lumi::Vec2(974, 713));
        }
    }
}

TEST_F(SettingPanelTest, PreviousAndNextSetTheLevelAndOpenItsScene) {
    // Scene names do not follow level numbers: level 4 opens "Phase5" and level 5 opens "Phase4".
    // Only the number in whichLevel moves by one.
    struct Row {
        int level;
        bool next;
        int becomes;
        const char* screen;
    } rows[] = {{1, true, 2, "Phase2"}, {2, false, 1, "Phase1"}, {3, true, 4, "Phase5"},
                {4, true, 5, "Phase4"}, {5, false, 4, "Phase5"}, {3, false, 2, "Phase2"}};
    for (const auto& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level) + (r.next ? " next" : " previous"));
        TearDown();
        SetUp();
        openLevel(r.level);
        lumi::MenuItemImage* button = r.next ? panel->nextLevelButton : panel->previousLevelButton;
        ASSERT_NE(button, nullptr);
        // Taken before the tap, so that a tick during or after it would show up in the later
        // comparison.
        int ticksBefore = level_->ticks;
        tap(button->getPosition());
        EXPECT_EQ(whichLevel, r.becomes);
        EXPECT_TRUE(panel->levelChangeRequested);
        EXPECT_TRUE(level_->hasClaimedExit());
        EXPECT_FALSE(level_->isScheduled("tick"));
        EXPECT_FALSE(panel->homeButton->isEnabled());
        ASSERT_FALSE(calls("stopAllEffects").empty());
        EXPECT_EQ(plays("Other button.mp3"), 1);
        // Six frames are 0.1 s, one full period of the "tick" timer, so a timer that survived the
        // press would have raised the count by now.
        frames(6);
        EXPECT_FLOAT_EQ(button->getScaleX(), 0.9f) << "press feedback";
        EXPECT_EQ(level_->ticks, ticksBefore);
        // This comes last because the fade replaces the scene that the button, panel and level
        // pointers lead into.
        EXPECT_EQ(screenAfterFade(), r.screen);
    }
}

TEST_F(SettingPanelTest, ALevelButtonPressedAgainChangesNothingMore) {
    openLevel(2);
    tap(panel->nextLevelButton->getPosition());
    // A second accepted press would make the level 4, and an accepted previous press would take it
    // back to 2. The expected 3 rules out both.
    tap(panel->nextLevelButton->getPosition());
    tap(panel->previousLevelButton->getPosition());
    frames(1);
    // Pressed once more after a frame has passed, because the lock must outlast the frame of the
    // first press.
    tap(panel->nextLevelButton->getPosition(), 2);
    EXPECT_EQ(whichLevel, 3);
    EXPECT_EQ(plays("Other button.mp3"), 1);
    EXPECT_EQ(screenAfterFade(), "Phase3");
}

// Leaves by home or the back key, then presses both level buttons with no frame run in between.
// The refused presses must also leave whichLevel at 2, since that global outlives the scene.
TEST_F(SettingPanelTest, TwoWaysOutInOneFrameStartOneSceneChange) {
    struct Row {
        const char* first;
        std::function<void(SettingPanelTest&)> leaveFirst;
    } rows[] = {
        {"home", [](SettingPanelTest& t) { t.tap(t.panel->homeButton->getPosition()); }},
        {"back key", [](SettingPanelTest& t) { t.director()->dispatchBackKey(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.first);
        TearDown();
        SetUp();
        openLevel(2);
        r.leaveFirst(*this);
        tap(panel->nextLevelButton->getPosition());
        tap(panel->previousLevelButton->getPosition());
        EXPECT_EQ(whichLevel, 2);
        EXPECT_FALSE(panel->levelChangeRequested);
        EXPECT_EQ(screenAfterFade(), "LevelScreen");
    }
}

TEST_F(SettingPanelTest, HomeStopsTheScenesTimersAndGoesToTheLevelScreen) {
    openLevel(3);
    tap(panel->homeButton->getPosition());
    EXPECT_EQ(whichLevel, 3);
    EXPECT_FALSE(level_->isScheduled("tick"));
    // The count is read after the press. An update still scheduled would add one for each of the
    // next five frames.
    int updates = level_->updates;
    frames(5);
    EXPECT_EQ(level_->updates, updates);
    // The three hidden buttons are disabled along with home, not just the one that was pressed.
    for (int tag : {1001, 1002, 1003, 1004})
        EXPECT_FALSE(static_cast<lumi::MenuItem*>(panel->buttonBar->getChildByTag(tag))->isEnabled()) << tag;
    auto all = audio()->getCalls();
    // stopAt keeps the first stop and playAt the last click. Both start at the list's size, so if
    // no stop was recorded stopAt stays there and the check below fails.
    size_t stopAt = all.size(), playAt = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].call == "stopAllEffects" && stopAt == all.size()) stopAt = i;
        if (all[i].call == "playEffect" && all[i].file == "Other button.mp3") playAt = i;
    }
    EXPECT_LT(stopAt, playAt) << "the click is not cut by the stop";
    EXPECT_EQ(screenAfterFade(), "LevelScreen");
}

TEST_F(SettingPanelTest, NextButtonPulsesAfterAFinishedLevelAndLevelFiveHasNothingToPulse) {
    openLevel(1);
    panel->NextZoominZoomOut();
    auto* next = panel->nextLevelButton;
    struct {
        int frame;
        float scale;
    } expect[] = {{31, 1.1f}, {61, 1.0f}, {76, 1.05f}, {91, 1.1f}, {121, 1.0f}};
    for (const auto& e : expect) {
        toFrame(e.frame);
        EXPECT_NEAR(next->getScaleX(), e.scale, 1e-4) << "frame " << e.frame;
        EXPECT_NEAR(next->getScaleY(), e.scale, 1e-4) << "frame " << e.frame;
    }

    TearDown();
    SetUp();
    openLevel(5);
    // Level 5 has no next button, so the call has to cope with a null pointer and leave it null.
    panel->NextZoominZoomOut();
    frames(30);
    EXPECT_EQ(panel->nextLevelButton, nullptr);
}

TEST_F(SettingPanelTest, AHiddenBarTakesNoPressesAndAShownOneKeepsItsTouchesFromTheScene) {
    openLevel(2);
    panel->HideSettingPanel();
    EXPECT_FALSE(panel->buttonBar->isVisible());
    tap(panel->homeButton->getPosition());
    // The press at the hidden home button falls through to the scene. After the bar is shown again
    // the count stays at 1, because the same press now goes to the button.
    EXPECT_EQ(level_->touchesSeen, 1);
    EXPECT_FALSE(level_->hasClaimedExit());
    frames(1);
    panel->ShowSettingPanel();
    tap(panel->homeButton->getPosition());
    EXPECT_EQ(level_->touchesSeen, 1);
    EXPECT_TRUE(level_->hasClaimedExit());
}

}  // namespace
