#include "app/SplashActivity.hpp"

#include "app/HostBridge.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"
#include "scenes/Navigation.hpp"

bool SplashActivity::init() {
    background = createSprite(this, "splash_tobrenza_landscape.png", 512, 384);
    background->setName("background");
    playButton = createSprite(this, "play_portrait.png", 538, 203);
    playButton->setName("playButton");
    setTouchEnabled(true);
    setKeypadEnabled(true);
    demoClass::VUKPromotion_HideMoreButton();
    return true;
}

void SplashActivity::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    touchLocation = touchPoint(touches);
}
void SplashActivity::onTouchesMoved(const std::vector<lumi::Touch>& touches) {
    touchLocation = touchPoint(touches);
}

void SplashActivity::onTouchesEnded(const std::vector<lumi::Touch>& touches) {
    touchLocation = touchPoint(touches);
    if (!playButton->getBoundingBox().containsPoint(touchLocation)) return;
    if (!claimExit()) return;
    setTouchEnabled(false);
    lumi::AudioEngine::getInstance()->playEffect("Other button.mp3", false);
    lumi::Director::getInstance()->replaceScene(mainScreenScene());
}

void SplashActivity::onKeyBackClicked() { demoClass::getInstance(); }
