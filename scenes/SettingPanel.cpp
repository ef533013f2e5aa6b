/*
 * Builds a level's button bar and carries out its presses. init() derives the neighbours from
 * whichLevel and setSettingPanel() makes the items, which all report to ActionOnSettingPanel(). A
 * press there first claims the owner's exit, then stops the parent's timers and the running
 * effects, and last starts a round fade to the level screen or, with whichLevel already moved, to
 * the neighbouring level.
 */
#include "scenes/SettingPanel.hpp"

#include <string>

#include "app/GameGlobals.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"
#include "scenes/SceneLayer.hpp"

namespace {

constexpr lumi::Vec2 kItemPosition{50, 713};
constexpr float kNextButtonX = 974;
constexpr float kPreviousGap = 10;     // right of the first item's box
constexpr float kPreviousShift = 100;  // on every level but the first
constexpr int kItemCount = 5;
constexpr int kHomeItem = 2;  // the one item of the family that is shown
constexpr float kFadeSeconds = 1.0f;

std::string itemFile(int n) { return "Setting_" + std::to_string(n) + "_1.png"; }

}  // namespace

lumi::Ref<SettingPanel> SettingPanel::create() {
    lumi::Ref<SettingPanel> panel = lumi::makeRef<SettingPanel>();
    if (!panel->init()) return nullptr;
    return panel;
}

bool SettingPanel::init() {
    setTouchEnabled(true);
    // Level 1 gets only next, levels 2 to 4 get both, level 5 only previous; any other number gets
    // neither, so the bar then shows home alone.
    bool hasPrevious = whichLevel >= 2 && whichLevel <= 5;
    bool hasNext = whichLevel >= 1 && whichLevel <= 4;
    setSettingPanel(hasPrevious, hasNext, 4);
    return true;
}

void SettingPanel::setSettingPanel(bool hasPrevious, bool hasNext, int layout) {
    panelLayout = layout;
    // One handler serves every item, so each item needs its own tag for the switch to tell it
    // apart.
    auto onPress = [this](lumi::MenuItem* sender) { ActionOnSettingPanel(sender); };

    m_items.clear();
    std::vector<lumi::Ref<lumi::MenuItemImage>> items;
    for (int n = 1; n <= kItemCount; ++n) {
        // Both pictures are the same file, so a press shows through the scale change of
        // pressFeedback(), not through a second picture.
        lumi::Ref<lumi::MenuItemImage> item = lumi::MenuItemImage::create(itemFile(n), itemFile(n), onPress);
        item->setTag(kFirstItemTag - 1 + n);
        item->setScale(0);
        item->setPosition(kItemPosition);
        // m_items keeps plain pointers. The references in the local list hold the items until the
        // menu has been created from them below.
        m_items.push_back(item.get());
        items.push_back(item);
    }
    homeButton = m_items[kHomeItem - 1];
    homeButton->setName("homeButton");

    lumi::Ref<lumi::MenuItemImage> previous, next;
    if (hasPrevious) {
        previous =
            lumi::MenuItemImage::create("Setting_previous-button.png", "Setting_previous-button.png", onPress);
        previous->setTag(kPreviousTag);
        previous->setScale(1);
        previous->setName("previousLevelButton");
    }
    if (hasNext) {
        next = lumi::MenuItemImage::create("Setting_next-button.png", "Setting_next-button.png", onPress);
        next->setTag(kNextTag);
        next->setScale(1);
        next->setName("nextLevelButton");
    }

    // Items 2, 3, 4, 5, 1, then the level buttons.
    std::vector<lumi::Ref<lumi::MenuItem>> order;
    // The order is a list of item numbers, counted from 1, hence the index n - 1; home, number 2,
    // comes first.
    for (int n : {2, 3, 4, 5, 1}) order.push_back(items[n - 1]);
    if (previous) order.push_back(previous);
    if (next) order.push_back(next);
    lumi::Ref<lumi::Menu> bar = lumi::Menu::create(order);
    bar->setName("buttonBar");

    // The first item is at scale 0, so its box shrinks to the point x = 50 and previous lands at
    // 50 + 10 = 60. Giving that item a real scale before this line would push the button to the
    // right.
    if (previous) previous->setPosition(m_items[0]->getBoundingBox().maxX() + kPreviousGap, kItemPosition.y);
    if (next) next->setPosition(kNextButtonX + static_cast<float>(nextButtonShiftX), kItemPosition.y);

    bar->setPosition(0, 0);
    buttonBar = bar.get();
    addChild(bar);

    for (int n = 2; n <= kItemCount; ++n) m_items[n - 1]->setEnabled(true);
    homeButton->setScale(1);
    homeButton->setVisible(true);
    // A box of size 0 still holds its own corner point, which is the home button's centre: keep the
    // hidden items out of the menu's hit test so a tap there always reaches home.
    for (int n = 1; n <= kItemCount; ++n)
        if (n != kHomeItem) m_items[n - 1]->setVisible(false);

    previousLevelButton = previous.get();
    nextLevelButton = next.get();
    // On level 3, for example, this moves the button from 60 to 160, clear of home at 50.
    if (whichLevel != 1 && previousLevelButton)
        previousLevelButton->setPositionX(previousLevelButton->getPositionX() + kPreviousShift);

    hasPreviousLevel = hasPrevious;
    hasNextLevel = hasNext;
    // Clears the latch that the previous and next buttons set, so a newly set up panel accepts a
    // level change.
    levelChangeRequested = false;
}

void SettingPanel::ShowSettingPanel() {
    if (buttonBar) buttonBar->setVisible(true);
}

void SettingPanel::HideSettingPanel() {
    if (buttonBar) buttonBar->setVisible(false);
}

void SettingPanel::NextZoominZoomOut() {
    if (!nextLevelButton) return;
    // The resting scale is read when the pulse starts, so a scene that resizes the button must do
    // so first: from 1.0 it swings to 1.1 and back, 0.5 s each way.
    float sx = nextLevelButton->getScaleX(), sy = nextLevelButton->getScaleY();
    nextLevelButton->runAction(lumi::RepeatForever::create(lumi::Sequence::create(
        lumi::ScaleTo::create(0.5f, sx + 0.1f, sy + 0.1f), lumi::ScaleTo::create(0.5f, sx, sy))));
}

void SettingPanel::pressFeedback(lumi::Node* button) {
    // Ends at scale 1.0 whatever the button's scale was before, taking 0.2 s in all.
    button->runAction(
        lumi::Sequence::create(lumi::ScaleTo::create(0.1f, 0.9f), lumi::ScaleTo::create(0.1f, 1.0f)));
}

void SettingPanel::stopParentTimers() {
    // Without a parent there is nothing to stop, so the panel may also be used before it has been
    // added to a scene.
    if (lumi::Node* parent = getParent()) {
        parent->unscheduleUpdate();
        parent->unscheduleAllCallbacks();
    }
}

// Without an owner the claim always succeeds; previous and next are then guarded by
// levelChangeRequested, and home by being disabled after its first press.
bool SettingPanel::claimParentExit() { return m_owner ? m_owner->claimExit() : true; }

void SettingPanel::ActionOnSettingPanel(lumi::MenuItem* sender) {
    if (!sender) return;
    auto* audio = lumi::AudioEngine::getInstance();
    switch (sender->getTag()) {
        case kHomeTag:
            // The claim comes before any side effect: a refused press must not stop the timers or
            // cut the sounds of the scene change already under way.
            if (!claimParentExit()) return;
            pressFeedback(sender);
            stopParentTimers();
            DisabledPanel();
            // Effects are stopped before the button sound starts; the other way round the sound
            // would be cut off at once.
            audio->stopAllEffects();
            audio->playEffect("Other button.mp3", false);
            replaceWithRoundFade(kFadeSeconds, levelScreenScene());
            break;
        case kPreviousTag:
        case kNextTag:
            // The flag is tested first, so a repeated press returns without touching the owner's
            // latch.
            if (levelChangeRequested || !claimParentExit()) return;
            levelChangeRequested = true;
            // whichLevel must be moved before ChangeLevel(), which reads it: next on level 2 makes
            // it 3, previous makes it 1.
            whichLevel += sender->getTag() == kNextTag ? 1 : -1;
            stopParentTimers();
            pressFeedback(sender);
            audio->stopAllEffects();
            audio->playEffect("Other button.mp3", false);
            DisabledPanel();
            ChangeLevel();
            break;
        default:
            break;  // the hidden items cannot be pressed
    }
}

void SettingPanel::ChangeLevel() {
    // Without a scene for the number no fade starts and the current scene keeps running.
    if (lumi::Ref<lumi::Scene> next = levelSceneFor(whichLevel)) replaceWithRoundFade(kFadeSeconds, next);
}

void SettingPanel::DisabledPanel() {
    // Starts at 2 because item 1 is hidden anyway; the size test keeps the loop in range when the
    // items have not been made yet.
    for (int n = 2; n <= kItemCount && n <= static_cast<int>(m_items.size()); ++n)
        m_items[n - 1]->setEnabled(false);
}

void SettingPanel::noteTouch(const std::vector<lumi::Touch>& touches) {
    if (!touches.empty()) m_touchLocation = convertToNodeSpace(touches.front().getLocation());
}

void SettingPanel::onTouchesBegan(const std::vector<lumi::Touch>& touches) { noteTouch(touches); }
void SettingPanel::onTouchesMoved(const std::vector<lumi::Touch>& touches) { noteTouch(touches); }
void SettingPanel::onTouchesEnded(const std::vector<lumi::Touch>& touches) { noteTouch(touches); }
