#pragma once
// The first screen: the maker's splash picture and a play button that opens the main screen at once.

#include <memory>
#include <vector>

#include "engine/render/ShaderWarmUp.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "scenes/SceneLayer.hpp"

class SplashActivity : public SceneLayer {
public:
    static lumi::Ref<SplashActivity> create() { return createSceneLayer<SplashActivity>(); }
    static lumi::Ref<lumi::Scene> scene() { return sceneWithLayer<SplashActivity>(); }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;
    void onTouchesCancelled(const std::vector<lumi::Touch>& touches) override;
    void onKeyBackClicked() override;
    const char* typeName() const override { return "SplashActivity"; }
    void draw(lumi::RenderContext& ctx, const lumi::Affine& world, uint8_t displayedOpacity) override;
    // True once every draw state has been prepared on the window's device.
    bool driverWarmedUp() const { return warmedUp; }

private:
    // A few frames: the first one has been presented by then, and no player taps that soon.
    static constexpr float kDecodeAheadDelay = 0.1f;
    void askForMainScreenPictures();
    // CPU time per splash frame for getting the GPU driver's draw states ready (ShaderWarmUp); a state
    // that must be compiled takes one frame of its own however long it takes.
    static constexpr double kWarmUpBudgetMs = 3.0;

    std::unique_ptr<lumi::ShaderWarmUp> warmUp;  // dropped once done or when the splash is left
    bool firstFrameDrawn = false;
    bool touching = false;
    bool warmedUp = false;

    // Held until the splash goes, by when the main screen's sprites hold them too.
    std::vector<lumi::TexturePtr> nextScreenPictures;
    lumi::Sprite* background = nullptr;
    lumi::Sprite* playButton = nullptr;
    lumi::Vec2 touchLocation;
};
