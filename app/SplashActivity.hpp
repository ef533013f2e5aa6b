#pragma once
// The first screen: the maker's splash picture and a play button that opens the main screen at once.

#include "engine/render/Sprite.hpp"
#include "scenes/SceneLayer.hpp"

class SplashActivity : public SceneLayer {
public:
    static lumi::Ref<SplashActivity> create() { return createSceneLayer<SplashActivity>(); }
    static lumi::Ref<lumi::Scene> scene() { return sceneWithLayer<SplashActivity>(); }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;
    void onKeyBackClicked() override;
    const char* typeName() const override { return "SplashActivity"; }

private:
    lumi::Sprite* background = nullptr;
    lumi::Sprite* playButton = nullptr;
    lumi::Vec2 touchLocation;
};
