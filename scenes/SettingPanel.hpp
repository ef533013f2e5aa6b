#pragma once
// The button bar of a level: home (to the level screen), previous level and next level along the top edge,
// as far as the level has neighbours. When a level is complete its scene makes the next-level button pulse.
//
// Every button calls ActionOnSettingPanel and is told apart by its tag. Four more items of the home
// button's image family (tags 1000, 1002-1004) sit in the bar at scale 0: never seen, never pressed.
// When the panel has an owner (the scene layer holding it, set with setOwner), home, previous and next
// claim that scene's exit first, so two ways out in one frame never start two scene changes.
//
// Layout 4: home (50, 713), previous (160, 713) (60 on level 1, where it does not exist), next
// (974 + nextButtonShiftX, 713). A scene may reshape the panel afterwards (scale, x, the next button).

#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/render/Menu.hpp"
#include "engine/render/MenuItem.hpp"

class SceneLayer;

class SettingPanel : public lumi::Layer {
public:
    static constexpr int kFirstItemTag = 1000;  // items "Setting_%d_1.png" get 999 + %d
    static constexpr int kHomeTag = 1001;
    static constexpr int kPreviousTag = 1005;
    static constexpr int kNextTag = 1006;

    // Reads whichLevel: set it before creating the panel.
    static lumi::Ref<SettingPanel> create();
    bool init() override;

    // The scene layer holding the panel, whose exit latch home, previous and next claim first (not owned).
    void setOwner(SceneLayer* owner) { m_owner = owner; }
    SceneLayer* owner() const { return m_owner; }

    void setSettingPanel(bool hasPrevious, bool hasNext, int layout);
    void ShowSettingPanel();
    void HideSettingPanel();
    // The next-level button pulses 1.0 <-> 1.1 (1 s a cycle) until the scene is left; nothing on level 5.
    void NextZoominZoomOut();
    void ActionOnSettingPanel(lumi::MenuItem* sender);
    // Opens the scene of whichLevel through a round fade of 1 s; nothing for a number outside 1-5.
    void ChangeLevel();
    // Switches the home button and the hidden items off.
    void DisabledPanel();

    // The touch is only noted; the bar's menu takes the touches on its buttons.
    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;

    const char* typeName() const override { return "SettingPanel"; }

    int panelLayout = 0;
    int nextButtonShiftX = 0;
    lumi::MenuItemImage* homeButton = nullptr;
    lumi::MenuItemImage* previousLevelButton = nullptr;  // levels 2-5
    lumi::MenuItemImage* nextLevelButton = nullptr;      // levels 1-4
    lumi::Menu* buttonBar = nullptr;
    bool hasPreviousLevel = false;
    bool hasNextLevel = false;
    bool levelChangeRequested = false;

private:
    void pressFeedback(lumi::Node* button);
    // Stops the update and every timer of the scene layer holding the panel.
    void stopParentTimers();
    // False when the holding scene has already taken another way out.
    bool claimParentExit();
    void noteTouch(const std::vector<lumi::Touch>& touches);

    SceneLayer* m_owner = nullptr;
    std::vector<lumi::MenuItemImage*> m_items;  // "Setting_%d_1.png", %d = 1..5 at index %d - 1
    lumi::Vec2 m_touchLocation;
};
