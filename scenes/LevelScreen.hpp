#pragma once
// The level chooser: five level buttons on a panel that spins in, a back button that slides down, idle
// jumps, and the hand-over to the chosen level. Every level is always open.

#include "engine/core/Layer.hpp"
#include "engine/render/Sprite.hpp"
#include "scenes/SceneLayer.hpp"

class LevelScreen : public SceneLayer {
public:
    static constexpr int kLevelCount = 5;

    static lumi::Ref<LevelScreen> create() { return createSceneLayer<LevelScreen>(); }
    static lumi::Ref<lumi::Scene> scene() { return sceneWithLayer<LevelScreen>(); }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;
    void onKeyBackClicked() override;
    const char* typeName() const override { return "LevelScreen"; }

    // One level button, picked at random, jumps once (every second until a level is chosen).
    void Random_Effects(float dt);

private:
    void AdvertisementStep();
    void OpenChosenLevel();
    void LevelTapped(int k);
    void BackButtonTapped();

    int32_t isLeaving = 0;  // 1 once a level button was tapped: the back key waits for the level
    lumi::Sprite* background = nullptr;
    lumi::Layer* levelPanel = nullptr;
    lumi::Sprite* popup = nullptr;
    lumi::Sprite* levelButtons[kLevelCount] = {};  // level button k is levelButtons[k - 1]
    lumi::Sprite* backButton = nullptr;
    lumi::Vec2 touchLocation;
};
