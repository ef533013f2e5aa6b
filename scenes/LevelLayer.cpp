/*
 * Frames the build of a level scene between setUpLevel and finishLevel. The setup stored by the
 * first is read again by the second for the screen name and the back-key delay, so that order has
 * to hold, and the bar calls need the node that setUpLevel makes. The bar and the particle layer
 * are kept as plain pointers to children of this layer. Leaving passes through the claimExit
 * latch, so the back key and a direct call cannot both start a transition.
 */
#include "scenes/LevelLayer.hpp"

#include "analytics/GoogleAnalytics.hpp"
#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ParticleSetup.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"
#include "scenes/SettingPanel.hpp"

namespace {
constexpr int kBarAndParticlesZ = 100;
constexpr float kLeavingFadeSeconds = 1.0f;
}  // namespace

void LevelLayer::setUpLevel(const LevelSetup& setup) {
    m_setup = setup;
    SceneLayer::init();
    if (setup.whichLevel != 0) whichLevel = setup.whichLevel;
    if (setup.hidePromotionPopup) demoClass::VUKPromotion_ShowHomeScreenPopup(false);

    setKeypadEnabled(false);
    if (setup.touchDelay == 0) {
        setTouchEnabled(true);
    } else {
        // A delay of 3.0 starts with touches off and hands 3.0 to Touch_Method; -1 stops here, and
        // touches stay off until the level turns them on.
        TouchOff();
        if (setup.touchDelay > 0) Touch_Method(setup.touchDelay);
    }

    // The bar reads whichLevel, so it comes after it.
    lumi::Ref<SettingPanel> bar = SettingPanel::create();
    settingPanel = bar.get();
    settingPanel->setName("settingPanel");
    settingPanel->setOwner(this);
    addChild(bar, kBarAndParticlesZ);

    lumi::Ref<ParticleSetup> bursts = ParticleSetup::create();
    particles = bursts.get();
    particles->setName("particles");
    addChild(bursts, kBarAndParticlesZ);
}

void LevelLayer::finishLevel() {
    lumi::Ref<GoogleAnalytics> reporter = GoogleAnalytics::create();
    reporter->setName("googleAnalytics");
    addChild(reporter);
    reporter->call_google_analytics(m_setup.screenName);
    scheduleOnce(&SceneLayer::EnabledKeyBack, m_setup.backKeyDelay);
}

HintAnimation* LevelLayer::addHint(const char* name, int z) {
    lumi::Ref<HintAnimation> indicator = HintAnimation::create();
    indicator->setName(name);
    addChild(indicator, z);
    return indicator.get();
}

void LevelLayer::placeBarForWideScreen(const WideScreenBar& bar) {
    if (bar.scaleX != 1) settingPanel->setScaleX(bar.scaleX);
    settingPanel->setPositionX(bar.x);
    // The shift adds to the button's present x, so a second call would move it again, whereas
    // scale and bar x are simply set.
    if (lumi::MenuItemImage* next = settingPanel->nextLevelButton)
        next->setPositionX(next->getPositionX() + bar.nextButtonShift);
}

void LevelLayer::TapSound() { lumi::AudioEngine::getInstance()->playEffect("tap button.mp3", false); }

void LevelLayer::Show_setting() { settingPanel->ShowSettingPanel(); }

void LevelLayer::Hide_setting() { settingPanel->HideSettingPanel(); }

void LevelLayer::leaveToLevelScreen() {
    if (!claimExit()) return;
    // Drops pending callbacks, such as the delayed EnabledKeyBack, that could otherwise switch
    // input on again during the fade.
    unscheduleAllCallbacks();
    setKeypadEnabled(false);
    TouchOff();
    lumi::AudioEngine::getInstance()->stopAllEffects();
    replaceWithRoundFade(kLeavingFadeSeconds, levelScreenScene());
}

void LevelLayer::onKeyBackClicked() { leaveToLevelScreen(); }

void LevelLayer::onTouchesCancelled(const std::vector<lumi::Touch>& touches) { onTouchesEnded(touches); }
