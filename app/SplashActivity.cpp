#include "app/SplashActivity.hpp"

#include "app/HostBridge.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "scenes/MainScreen.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"

bool SplashActivity::init() {
    // The still splash's frames are idle: the GPU driver builds the code for the draw states the next
    // scenes use here, not in their first frames. It starts after the first frame (see draw).
    warmUp = std::make_unique<lumi::ShaderWarmUp>();
    background = createSprite(this, "splash_tobrenza_landscape.png", 512, 384);
    background->setName("background");
    playButton = createSprite(this, "play_portrait.png", 538, 203);
    playButton->setName("playButton");
    setTouchEnabled(true);
    setKeypadEnabled(true);
    demoClass::VUKPromotion_HideMoreButton();
    // The play button opens the main screen at once, with no fade to hide its loading: its pictures are
    // asked for while the splash waits, so their decoding (on the workers) and upload are done before the
    // tap. Not before the splash's own first frame is up, which would wait behind them.
    scheduleOnce(&SplashActivity::askForMainScreenPictures, kDecodeAheadDelay);
    return true;
}

void SplashActivity::askForMainScreenPictures() {
    lumi::TextureCache* cache = lumi::TextureCache::getInstance();
    for (const std::string& file : MainScreen::pictures())
        if (lumi::TexturePtr texture = cache->addImage(file)) nextScreenPictures.push_back(std::move(texture));
    // Every way on from the main screen is a round fade, whose mask is drawn in the fade's first frame:
    // asked for with the fade, it would be decoded there, on this thread. The cache keeps it for good.
    if (cache->addImage(RoundFadeTransition::kMaskFile)) cache->keepAcrossScenes(RoundFadeTransition::kMaskFile);
}

void SplashActivity::draw(lumi::RenderContext& ctx, const lumi::Affine& world, uint8_t displayedOpacity) {
    SceneLayer::draw(ctx, world, displayedOpacity);
    // Only into the window's device: a headless run's on-demand device draws nothing a player sees.
    lumi::GpuDevice* device = ctx.device();
    if (!warmUp || !device || lumi::Renderer::getInstance().usesOnDemandDevice()) return;
    // A finger on the screen may be a tap on the play button: its end must not wait for a compile.
    if (touching) return;
    // The first frame is presented as soon as it can be.
    if (!firstFrameDrawn) {
        firstFrameDrawn = true;
        return;
    }
    // The frame of the tap builds the next scene: it gets no warm-up step on top. What is left is built
    // when first drawn, as it would have been without the warm-up.
    if (hasClaimedExit()) {
        warmUp.reset();
        return;
    }
    if (!warmUp->step(*device, kWarmUpBudgetMs)) return;
    warmUp.reset();
    warmedUp = true;
}

void SplashActivity::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    touchLocation = touchPoint(touches);
    touching = true;
}
void SplashActivity::onTouchesMoved(const std::vector<lumi::Touch>& touches) {
    touchLocation = touchPoint(touches);
}

void SplashActivity::onTouchesEnded(const std::vector<lumi::Touch>& touches) {
    touchLocation = touchPoint(touches);
    touching = false;
    if (!playButton->getBoundingBox().containsPoint(touchLocation)) return;
    if (!claimExit()) return;
    setTouchEnabled(false);
    lumi::AudioEngine::getInstance()->playEffect("Other button.mp3", false);
    lumi::Director::getInstance()->replaceScene(mainScreenScene());
}

void SplashActivity::onTouchesCancelled(const std::vector<lumi::Touch>&) { touching = false; }

void SplashActivity::onKeyBackClicked() { demoClass::getInstance(); }
