/*
 * Builds the level chooser and turns a touch into a scene change. A tap on a level picture claims
 * the exit and stores its number in whichLevel; half a second later OpenChosenLevel reads that
 * number back to find the scene, which leaves time for the wiggle and the burst to show. The back
 * button and the back key lead to the main screen through the same claimExit latch, so the first
 * way out taken wins. Buttons count from 1, while the arrays behind them start at 0.
 */
#include "scenes/LevelScreen.hpp"

#include <string>

#include "analytics/GoogleAnalytics.hpp"
#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "app/MultiLanguage.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/EaseActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Random.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/render/Label.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"

namespace {

constexpr lumi::Color4B kLabelColour{21, 134, 143, 255};

struct LevelButtonLayout {
    const char* image;
    lumi::Vec2 position;  // of its top-right corner (anchor (1, 1))
    lumi::Vec2 burst;     // where the tap's particles show
};

// Button 4 opens Phase5 and button 5 opens Phase4, so their pictures follow the scenes' names.
constexpr LevelButtonLayout kLevelButtons[LevelScreen::kLevelCount] = {
    {"level_phase1.png", {380.19f, 627.52f}, {252.43f, 491.73f}},
    {"level_phase2.png", {646.73f, 632.46f}, {518.97f, 495.71f}},
    {"level_phase3.png", {916.35f, 628.49f}, {786.48f, 509.73f}},
    {"level_phase5.png", {468.06f, 357.98f}, {367.16f, 264.13f}},
    {"level_phase4.png", {791.51f, 357.98f}, {656.78f, 230.22f}},
};

constexpr float kBackButtonBaseX = 50.58f;
constexpr float kBackButtonStartY = 1200.0f;
constexpr float kBackButtonEndY = 717.34f;

lumi::Ref<lumi::Label> makeLabel(const std::string& key, float size) {
    // The text shown is whatever the language lookup gives for the key, so callers pass keys such
    // as "phase 3", not finished captions.
    auto label = lumi::Label::createWithTTF(VukMultiLanguageString(key), "cars.ttf", size);
    label->setTextColor(kLabelColour);
    return label;
}

lumi::Ref<lumi::Sprite> makeSprite(const char* file, lumi::Vec2 position, const std::string& name) {
    auto sprite = lumi::Sprite::create(file);
    sprite->setPosition(position);
    sprite->setName(name);
    return sprite;
}

}  // namespace

bool LevelScreen::init() {
    if (!SceneLayer::init()) return false;
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();

    isLeaving = 0;
    demoClass::VUKPromotion_ShowHomeScreenPopup(false);

    audio->stopBackgroundMusic();
    audio->playBackgroundMusic("level screen.mp3", true);

    auto analytics = GoogleAnalytics::create();
    addChild(analytics);
    analytics->call_google_analytics("QZT_LevelScreen");

    scheduleOnce(&SceneLayer::EnabledKeyBack, 2.0f);
    // The keypad goes off now and EnabledKeyBack turns it on when its timer fires, so the back key
    // is dead for the first two seconds.
    setKeypadEnabled(false);
    Set_Touch_On();

    scheduleOnce(&LevelScreen::AdvertisementStep, 1.0f);

    // Wide layout: the layer is squeezed horizontally and the background widened to fill the screen.
    auto bg = makeSprite("level_bg.png", {512, 384}, "background");
    background = bg.get();
    addChild(bg);
    I5_Width = 120;
    setScaleX(0.8f);
    background->setScaleX(1.3f);

    auto panel = lumi::Layer::create();
    levelPanel = panel.get();
    levelPanel->setName("levelPanel");
    levelPanel->setPosition(0, 0);
    // Starts at nothing so that the spin below can grow it; the popup and the level buttons are
    // its children and turn and grow with it.
    levelPanel->setScale(0);
    addChild(panel);

    auto popupSprite = makeSprite("level_popup.png", {525.94f, 382.95f}, "popup");
    popup = popupSprite.get();
    levelPanel->addChild(popupSprite);
    auto title = makeLabel("select view", 35);
    title->setName("title");
    title->setPosition(446.01f, 671.45f);
    popup->addChild(title);

    // k is the level number that a tap stores in whichLevel. For k = 4 the loop reads
    // kLevelButtons[3], shows "level_phase5.png", takes the caption key "phase 4" and names the
    // node "levelButton4".
    for (int k = 1; k <= kLevelCount; ++k) {
        const LevelButtonLayout& layout = kLevelButtons[k - 1];
        auto button = makeSprite(layout.image, layout.position, "levelButton" + std::to_string(k));
        button->setAnchorPoint({1, 1});
        levelPanel->addChild(button);
        levelButtons[k - 1] = button.get();

        auto label = makeLabel("phase " + std::to_string(k), 30);
        label->setName("buttonLabel" + std::to_string(k));
        lumi::Size size = button->getContentSize();
        // Centred across the button and 90 below its middle: on a picture 240 high the label would
        // stand at y 120 - 90 = 30.
        label->setPosition(size.width / 2, size.height / 2 - 90);
        button->addChild(label);
    }

    // Turn and growth run side by side for 0.5 s; a full 360 degrees leaves the panel upright at
    // scale 1.
    levelPanel->runAction(lumi::Spawn::create(lumi::RotateBy::create(0.5f, 360), lumi::ScaleTo::create(0.5f, 1)));

    // Needs I5_Width set first: 50.58 - 120 puts the button at x -69.42.
    const float backX = kBackButtonBaseX - static_cast<float>(I5_Width);
    auto back = makeSprite("level_back.png", {backX, kBackButtonStartY}, "backButton");
    backButton = back.get();
    addChild(back);
    backButton->runAction(lumi::EaseBackOut::create(lumi::MoveTo::create(1.0f, {backX, kBackButtonEndY})));
    // Runs beside the slide. The 1.5 s wait outlasts the 1.0 s slide, so the first jump starts
    // from the final place, and a zero offset brings each jump back to where it began.
    backButton->runAction(lumi::RepeatForever::create(
        lumi::Sequence::create(lumi::DelayTime::create(1.5f), lumi::JumpBy::create(1.2f, {0, 0}, 10, 2))));
    // Drawn once per screen, so the sway keeps the same pause before each swing to 5 and back to
    // -5 degrees.
    const float swayDelay = static_cast<float>(lumi::randomInt(1, 3));
    backButton->runAction(lumi::RepeatForever::create(lumi::Sequence::create(
        lumi::DelayTime::create(swayDelay), lumi::RotateTo::create(1.5f, 5), lumi::RotateTo::create(1.5f, -5))));

    schedule(&LevelScreen::Random_Effects, 1.0f);
    return true;
}

void LevelScreen::AdvertisementStep() {
    demoClass::VUKPromotion_ShowMoreButton();
    demoClass::ShowFullScreenAd();
}

void LevelScreen::Random_Effects(float) {
    // The upper bound is kLevelCount - 1 = 4, the last index of levelButtons.
    const int r = lumi::randomInt(0, kLevelCount - 1);
    levelButtons[r]->runAction(lumi::JumpBy::create(1.0f, {0, 0}, 10, 1));
}

void LevelScreen::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    touchLocation = touchPoint(touches);
    // The lowest-numbered button under the finger wins and ends the search; the back button is
    // tried when no level picture was hit.
    for (int k = 1; k <= kLevelCount; ++k) {
        if (levelButtons[k - 1]->getBoundingBox().containsPoint(touchLocation)) {
            LevelTapped(k);
            return;
        }
    }
    if (backButton->getBoundingBox().containsPoint(touchLocation)) BackButtonTapped();
}

void LevelScreen::onTouchesMoved(const std::vector<lumi::Touch>& touches) { touchLocation = touchPoint(touches); }
void LevelScreen::onTouchesEnded(const std::vector<lumi::Touch>& touches) { touchLocation = touchPoint(touches); }

void LevelScreen::LevelTapped(int k) {
    if (!claimExit()) return;
    // Set after the claim, so that onKeyBackClicked can tell a level choice from the other ways
    // out.
    isLeaving = 1;
    TouchOff();
    setKeypadEnabled(false);
    demoClass::VUKPromotion_HideMoreButton();
    // Keeps a random jump from starting on a button while the chosen one wiggles.
    unschedule(&LevelScreen::Random_Effects);

    whichLevel = k;

    lumi::Sprite* button = levelButtons[k - 1];
    // Five degrees one way and five back restore the angle. The wiggle lasts 1.0 s and the scene
    // change is asked for at 0.5 s, so its second half plays during the fade.
    button->runAction(lumi::Sequence::create(lumi::RotateBy::create(0.5f, -5), lumi::RotateBy::create(0.5f, 5)));

    auto burst = lumi::ParticleSystem::create("play_particle.plist");
    burst->setName("levelBurst");
    // The burst has its own point in the layout table because the button's position is its
    // top-right corner, not its middle.
    burst->setPosition(kLevelButtons[k - 1].burst);
    addChild(burst, 10000);
    lumi::AudioEngine::getInstance()->playEffect("PARTICLE 1.mp3", false);

    scheduleOnce(&LevelScreen::OpenChosenLevel, 0.5f);
}

void LevelScreen::OpenChosenLevel() {
    // An empty result starts no transition; otherwise the scene is moved into the fade, and level
    // must not be used after that.
    if (auto level = levelSceneFor(whichLevel)) replaceWithRoundFade(0.5f, std::move(level));
}

void LevelScreen::BackButtonTapped() {
    if (!claimExit()) return;
    TouchOff();
    scheduleOnce(&SceneLayer::Set_Touch_On, 2.0f);
    demoClass::VUKPromotion_HideMoreButton();
    setKeypadEnabled(false);
    // The pulse takes 0.2 + 0.2 = 0.4 s and the fade starts after it. The lambda captures nothing,
    // so it does not depend on this layer's members.
    backButton->runAction(
        lumi::Sequence::create(lumi::ScaleTo::create(0.2f, 1.1f), lumi::ScaleTo::create(0.2f, 1.0f),
                               lumi::CallFunc::create([] { replaceWithRoundFade(1.0f, mainScreenScene()); })));
    lumi::AudioEngine::getInstance()->playEffect("Other button.mp3", false);
}

void LevelScreen::onKeyBackClicked() {
    // After a level tap the key stops here. A tap on the back button leaves isLeaving at 0, and
    // then claimExit below is what refuses the second exit.
    if (isLeaving == 1) return;
    if (!claimExit()) return;
    // Also cancels an AdvertisementStep still waiting for its first second, so no ad or More
    // button comes up while the screen is fading out.
    unscheduleAllCallbacks();
    setKeypadEnabled(false);
    TouchOff();
    demoClass::VUKPromotion_HideMoreButton();
    lumi::AudioEngine::getInstance()->stopAllEffects();
    replaceWithRoundFade(1.0f, mainScreenScene());
}
