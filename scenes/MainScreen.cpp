/*
 * Builds the title screen, keeps it in idle motion and routes touches to its controls until play
 * leads on to the story view. Much of the state sits in the nodes themselves: an opacity of 255 or
 * 254 says whether a switch or the girl accepts a tap, a running action on the share button makes
 * the screen busy, and one on the background means a voice is playing. Timed callbacks and action
 * ends release these locks. The girl and her shadow are two skeletons that must be given the same
 * animations at the same moments.
 */
#include "scenes/MainScreen.hpp"

#include <algorithm>
#include <cctype>

#include "analytics/GoogleAnalytics.hpp"
#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/EaseActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/storage/FileUtils.hpp"
#include "kit/SoundAction.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"

namespace {

constexpr const char* kTapEffect = "Other button.mp3";
constexpr const char* kTitleVoice = "lumivessa.mp3";
constexpr const char* kGirlVoice = "I AM LOOKING SO BEAUTIFUL .mp3";

// The title may be spun again this long after its voice starts.
constexpr float kTitleLockTime = 2.15f;
// A share keeps the whole screen busy this long.
constexpr float kShareBusyTime = 3.5f;

// Readiness of the switches and the girl (see the header).
constexpr uint8_t kReady = 255;
// One step below full opacity: the eye cannot tell the difference, but the touch test can.
constexpr uint8_t kBusy = 254;

// The zero offset ends each jump where it started, so endless repeats do not make a node drift.
lumi::Ref<lumi::FiniteTimeAction> jumpInPlace() { return lumi::JumpBy::create(1.2f, {0, 0}, 10, 2); }

lumi::Ref<lumi::Action> forever(lumi::ActionList steps) {
    return lumi::RepeatForever::create(lumi::Sequence::create(std::move(steps)));
}

// Up to 1.1 and back in 0.4 s; the switch is ready again at the end.
lumi::Ref<lumi::Action> switchPulse(lumi::Node* button) {
    // The lambda keeps a plain pointer, so the pulse has to run on the very node passed in, as
    // both switches do; the action then works on its own target.
    return lumi::Sequence::create(lumi::ScaleTo::create(0.2f, 1.1f), lumi::ScaleTo::create(0.2f, 1.0f),
                                  lumi::CallFunc::create([button] { button->setOpacity(kReady); }));
}

float randomSeconds(int lo, int hi) { return static_cast<float>(lumi::randomInt(lo, hi)); }

bool isIdleOrLipSync(const std::string& name) {
    // Works on a lower-case copy, so "Idle_EB" and "Lipsing" both match. The unsigned char
    // parameter matters because tolower is undefined for negative values other than EOF.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("idle") != std::string::npos || lower.find("lipsing") != std::string::npos;
}

}  // namespace

// Follows music and sfx as they stand at the call: with music 1 the list holds
// "mainscreen_soundon.png" and not its counterpart. The names have to agree with the ones init
// loads, or the lookup there finds nothing to hold.
std::vector<std::string> MainScreen::pictures() {
    return {"mainscreen_bg.png", "mainscreen_rays.png",
            music == 1 ? "mainscreen_soundon.png" : "mainscreen_soundof.png", "mainscreen_play.png",
            // The girl's atlas page, named as the skeleton asks for it: by its path beside the atlas.
            lumi::FileUtils::getInstance()->fullPathForFilename("Girl.png"),
            sfx == 1 ? "mainscreen_micon.png" : "mainscreen_micof.png", "MS_Title13.png", "Setting_5_1.png"};
}

bool MainScreen::init() {
    if (!SceneLayer::init()) return false;

    // 1-2. The title stays locked until its entry voice has played.
    titleLocked = true;
    scheduleOnce(&MainScreen::PopupStep, 1.0f);
    // Entry_Sound starts the unlock timer itself, so the title first reacts about 1.0 + 2.15 =
    // 3.15 s after the build.
    scheduleOnce(&MainScreen::Entry_Sound, 1.0f);

    // 3.
    auto particles = ParticleSetup::create();
    particleLayer = particles.get();
    particleLayer->setName("particleLayer");
    addChild(particles, 100);
    auto analytics = GoogleAnalytics::create();
    addChild(analytics);
    analytics->call_google_analytics("QZT_MainScreen");

    // 4.
    scheduleOnce(&SceneLayer::EnabledKeyBack, 1.5f);
    setKeypadEnabled(false);
    setTouchEnabled(true);

    // 5. Wide layout: the layer is squeezed horizontally and the background widened to fill the screen.
    background = createSprite(this, "mainscreen_bg.png", 512, 384);
    background->setName("background");
    I5_Width = 120;
    // Read after I5_Width is set. With 120 the rays move from x 784.54 to 904.54 and the sound
    // button from 143.48 to 23.48.
    const auto inset = static_cast<float>(I5_Width);
    setScaleX(0.8f);
    background->setScaleX(1.3f);

    // 6. Right-hand items sit I5_Width further right, left-hand ones I5_Width further left.
    rays = createSprite(this, "mainscreen_rays.png", 784.54f + inset, 206.23f);
    rays->setName("rays");
    rays->setScale(0);
    // Growth and rotation are separate actions on one node: the first ends after 0.5 s, the second
    // never does.
    rays->runAction(lumi::ScaleTo::create(0.5f, 1));
    rays->runAction(lumi::RepeatForever::create(lumi::RotateBy::create(7.0f, 360)));

    // Starts on the same point as the play button and slides out to its own place, with the
    // overshoot of the easing.
    musicButton = createSprite(this, music == 1 ? "mainscreen_soundon.png" : "mainscreen_soundof.png",
                               790.54f + inset, 192.28f);
    musicButton->setName("musicButton");
    musicButton->runAction(lumi::EaseBackOut::create(lumi::MoveTo::create(1.0f, {941.31f + inset, 117.38f})));

    playButton = createSprite(this, "mainscreen_play.png", 790.54f + inset, 192.28f);
    playButton->setName("playButton");
    playButton->setScale(0);
    playButton->runAction(lumi::ScaleTo::create(0.5f, 1));

    // The shadow is the same skeleton in black, a little behind and below the girl; it repeats her moves.
    girlShadow = createSkeletonAnimation(this, "Girl.json", "Girl.atlas", 1, 1, {310 - inset - 600, -130}, 0);
    girlShadow->setName("girlShadow");
    girlShadow->runAction(lumi::MoveTo::create(0.5f, {310 - inset, -130}));
    girlShadow->setSlotsToSetupPose();
    girlShadow->setColor({0, 0, 0});
    girlShadow->setOpacity(150);
    girlShadow->setAnimation(1, "Idle_EB", false);

    girl = createSkeletonAnimation(this, "Girl.json", "Girl.atlas", 1, 1, {320 - inset - 600, -120}, 0);
    girl->setName("girl");
    girl->runAction(lumi::MoveTo::create(0.5f, {320 - inset, -130}));
    girl->setAnimation(1, "Idle_EB", false);
    // This is the girl's ready mark as well as her opacity; onTouchesBegan ignores her at any
    // other value.
    girl->setOpacity(kReady);

    soundButton =
        createSprite(this, sfx == 1 ? "mainscreen_micon.png" : "mainscreen_micof.png", 143.48f - inset, 1200);
    soundButton->setName("soundButton");
    soundButton->runAction(lumi::EaseBackOut::create(lumi::MoveTo::create(1.0f, {143.48f - inset, 717.34f})));

    title = createSprite(this, "MS_Title13.png", 630.55f + inset, 1200.62f);
    title->setName("title");
    title->runAction(lumi::EaseBackInOut::create(lumi::MoveTo::create(1.0f, {630.55f + inset, 537.62f})));

    // The girl's atlas page is asked for at her first draw, after the splash has gone and the scene swap
    // has let go of every picture nothing holds: the one the splash had decoded ahead is held here.
    for (const std::string& file : pictures())
        if (lumi::TexturePtr picture = lumi::TextureCache::getInstance()->getTextureForKey(file))
            picturesDecodedAhead.push_back(std::move(picture));

    // 7.
    schedule(&MainScreen::GirlIdleAnimation);
    StartIdleMotions();

    // 8.
    musicButton->setTexture(music == 1 ? "mainscreen_soundon.png" : "mainscreen_soundof.png");
    soundButton->setTexture(sfx == 1 ? "mainscreen_micon.png" : "mainscreen_micof.png");

    // 9.
    auto item = lumi::MenuItemImage::create("Setting_5_1.png", "Setting_5_1.png",
                                            [this](lumi::MenuItem*) { ShareAction(); });
    // The member is a plain pointer; the menu takes the item and this layer takes the menu, so
    // both stay reachable after the local references end.
    shareButton = item.get();
    shareButton->setName("shareButton");
    shareButton->setPosition(0, 0);
    auto menu = lumi::Menu::create();
    shareMenu = menu.get();
    shareMenu->setName("shareMenu");
    shareMenu->setPosition(635, 216);
    shareMenu->addItem(item);
    addChild(menu);
    return true;
}

// Needs the nodes that init has made. No first wait is shorter than 1.0 s, the length of the
// slide-ins, so a jump or sway does not begin before its node has arrived. Each node gets separate
// endless actions for jumping and swaying, which lets the two drift in and out of step.
void MainScreen::StartIdleMotions() {
    // Random waits are whole seconds, drawn once for this screen.
    title->runAction(forever({lumi::DelayTime::create(1.2f), jumpInPlace()}));
    title->runAction(forever({lumi::DelayTime::create(1.2f), lumi::RotateTo::create(randomSeconds(1, 3), 3),
                              lumi::RotateTo::create(randomSeconds(1, 3), -3)}));

    musicButton->runAction(forever({lumi::DelayTime::create(1.2f), jumpInPlace()}));
    musicButton->runAction(forever({lumi::DelayTime::create(randomSeconds(2, 4)), lumi::RotateTo::create(1.5f, 5),
                                    lumi::RotateTo::create(1.5f, -5)}));

    playButton->runAction(forever({lumi::DelayTime::create(randomSeconds(4, 6)), jumpInPlace()}));

    soundButton->runAction(forever({lumi::DelayTime::create(1.5f), jumpInPlace()}));
    soundButton->runAction(forever({lumi::DelayTime::create(randomSeconds(1, 3)), lumi::RotateTo::create(1.5f, 5),
                                    lumi::RotateTo::create(1.5f, -5)}));
}

void MainScreen::PopupStep() {
    demoClass::VUKPromotion_ShowMoreButton();
    demoClass::VUKPromotion_ShowHomeScreenPopup(true);
}

void MainScreen::Entry_Sound() {
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic("main screen.mp3", true);
    audio->playEffect(kTitleVoice, false);
    // The 2.15 s lock is a little longer than the 2.11 s TitleTapped gives the same voice, so a
    // tap cannot start the voice over itself.
    scheduleOnce(&MainScreen::TitleUnlock, kTitleLockTime);
}

void MainScreen::TitleUnlock() { titleLocked = false; }

void MainScreen::GirlIdleAnimation(float) {
    // An action on the girl is either her slide-in or the 1.9 s wait after a tap; no moves are
    // queued during these.
    if (girl->getNumberOfRunningActions() > 0) return;
    lumi::TrackEntry* current = girl->getCurrent(1);
    // A next entry means that the last batch is still being played. Once its final entry is
    // current, or the track is empty, a new batch is added, so the queue does not grow with each
    // call.
    if (current && current->hasNext()) return;
    const lumi::SkeletonData* data = girl->getSkeletonData();
    if (!data) return;
    for (const lumi::Animation& animation : data->animations) {
        // Each remaining animation is queued with a rest after it, so two such moves give four
        // entries: move, rest, move, rest. If the filter leaves none, nothing is queued.
        if (isIdleOrLipSync(animation.name)) continue;
        girl->addAnimation(1, animation.name, false, 0);
        girlShadow->addAnimation(1, animation.name, false, 0);
        // One random bit chooses the rest for both skeletons; a draw for each would let the shadow
        // part from the girl.
        const char* rest = (lumi::random32() & 1u) ? "Idle" : "Idle_EB";
        girl->addAnimation(1, rest, false, 0);
        girlShadow->addAnimation(1, rest, false, 0);
    }
}

// ShareAction's 3.5 s delay is what keeps this true, as the squash is over after 0.3 s. An endless
// idle motion on the share button would therefore lock the screen for good.
bool MainScreen::ShareBusy() const { return shareButton->getNumberOfRunningActions() > 0; }

void MainScreen::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    touchLocation = touchPoint(touches);
    if (ShareBusy()) return;

    // A locked title does not swallow the touch; it falls through to the controls after it. Title
    // and play taps go on to the girl test at the end, so one touch can also reach her where the
    // boxes overlap, while the two switches return before it.
    if (title->getBoundingBox().containsPoint(touchLocation) && !titleLocked) {
        TitleTapped();
    } else if (playButton->getBoundingBox().containsPoint(touchLocation)) {
        PlayTapped();
    } else if (musicButton->getBoundingBox().containsPoint(touchLocation) && musicButton->getOpacity() == kReady) {
        MusicTapped();
        return;
    } else if (soundButton->getBoundingBox().containsPoint(touchLocation) && soundButton->getOpacity() == kReady) {
        SoundTapped();
        return;
    }
    if (girl->getBoundingBox().containsPoint(touchLocation) && girl->getOpacity() == kReady) GirlTapped();
}

void MainScreen::onTouchesMoved(const std::vector<lumi::Touch>& touches) { touchLocation = touchPoint(touches); }
void MainScreen::onTouchesEnded(const std::vector<lumi::Touch>& touches) { touchLocation = touchPoint(touches); }

void MainScreen::TitleTapped() {
    titleLocked = true;
    // The steps add up to 0.3 + 0.5 + 0.2 + 0.5 = 1.5 s and end at scale 1 and angle 0, well
    // inside the 2.15 s lock.
    title->runAction(lumi::Sequence::create(
        lumi::ScaleTo::create(0.3f, 1.1f), lumi::EaseExponentialIn::create(lumi::RotateTo::create(0.5f, -360)),
        lumi::ScaleTo::create(0.2f, 1.0f), lumi::EaseExponentialOut::create(lumi::RotateTo::create(0.5f, 0))));
    // The background serves as the voice channel: the title and the girl both run their sound
    // there, so whichever is tapped second stays silent while the first still speaks.
    if (background->getNumberOfRunningActions() == 0)
        background->runAction(SoundAction::create(kTitleVoice, 2.11f));
    scheduleOnce(&MainScreen::TitleUnlock, kTitleLockTime);
}

void MainScreen::PlayTapped() {
    if (!claimExit()) return;
    // The cache is emptied before the transition's mask is asked for, so this purge cannot come
    // after that request.
    lumi::TextureCache::getInstance()->removeAllTextures();
    RoundFadeTransition::askForMask();
    // Play can be tapped within the first second. Without this, Entry_Sound would still start the
    // main screen's music and PopupStep would still bring up the pop-up during the fade.
    unscheduleAllCallbacks();
    demoClass::VUKPromotion_HideMoreButton();
    setTouchEnabled(false);
    setKeypadEnabled(false);
    playButton->runAction(lumi::RotateBy::create(0.5f, 360));
    particleLayer->ResetParticle(false, playButton->getPosition(), 0.05f);
    replaceWithRoundFade(1.0f, storyViewScene());
}

void MainScreen::MusicTapped() {
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();
    // Set before the pulse, whose last step restores 255; until then, for 0.4 s, further taps on
    // this switch are ignored.
    musicButton->setOpacity(kBusy);
    musicButton->runAction(switchPulse(musicButton));
    if (music == 1) {
        music = 0;
        musicButton->setTexture("mainscreen_soundof.png");
        audio->playEffect(kTapEffect, false);
        // Only the volume changes. The track is not stopped here, so switching music on again
        // needs no restart.
        audio->setBackgroundMusicVolume(0);
    } else {
        music = 1;
        audio->playEffect(kTapEffect, false);
        musicButton->setTexture("mainscreen_soundon.png");
        audio->setBackgroundMusicVolume(1);
    }
}

void MainScreen::SoundTapped() {
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();
    soundButton->setOpacity(kBusy);
    soundButton->runAction(switchPulse(soundButton));
    if (sfx == 1) {
        sfx = 0;
        soundButton->setTexture("mainscreen_micof.png");
        // The tap sound is started before the volume drops; in the other order it would start at
        // volume 0.
        audio->playEffect(kTapEffect, false);
        audio->setEffectsVolume(0);
    } else {
        sfx = 1;
        audio->playEffect(kTapEffect, false);
        soundButton->setTexture("mainscreen_micon.png");
        audio->setEffectsVolume(1);
    }
}

void MainScreen::GirlTapped() {
    girl->setOpacity(kBusy);
    // A local copy lets the lambda capture just the node instead of this.
    lumi::SkeletonAnimation* g = girl;
    // Three times interlock: the voice action is given 1.19 s, the lips stop at 1.7 s and the next
    // tap is accepted at 1.9 s. The wait also counts as a running action, which holds
    // GirlIdleAnimation back.
    girl->runAction(lumi::Sequence::create(lumi::DelayTime::create(1.9f),
                                           lumi::CallFunc::create([g] { g->setOpacity(kReady); })));
    if (background->getNumberOfRunningActions() == 0)
        background->runAction(SoundAction::create(kGirlVoice, 1.19f));
    // Looped, because the clip has to go on until LipSyncEnd replaces it.
    girl->setAnimation(1, "Lipsing", true);
    girlShadow->setAnimation(1, "Lipsing", true);
    scheduleOnce(&MainScreen::LipSyncEnd, 1.7f);
}

void MainScreen::LipSyncEnd() {
    for (lumi::SkeletonAnimation* skeleton : {girl, girlShadow}) {
        // Replaces the looping "Lipsing", then queues "Idle_EB" behind one "Idle". When "Idle_EB"
        // is current nothing follows it, and GirlIdleAnimation takes that as its cue to queue
        // moves again.
        skeleton->setAnimation(1, "Idle", false);
        skeleton->addAnimation(1, "Idle_EB", true, 0);
    }
}

void MainScreen::ShareAction() {
    // 1-2. The screen is busy for 3.5 s; the share button itself comes back after 2.5 s.
    demoClass::VUKPromotion_HideMoreButton();
    // The delay changes nothing on the button; it exists as a running action for ShareBusy to
    // find.
    shareButton->runAction(lumi::DelayTime::create(kShareBusyTime));
    // At 2.0 s the button is enabled and the host's More button returns, but the menu around it
    // stays disabled until 2.5 s.
    scheduleOnce(&MainScreen::ShareSettled, 2.0f);
    shareButton->setEnabled(false);
    shareMenu->setEnabled(false);
    scheduleOnce(&MainScreen::ShareEnabled, 2.5f);

    // 3. It stays squashed to (0.8, 1.0) afterwards.
    shareButton->runAction(
        lumi::Sequence::create(lumi::ScaleTo::create(0.2f, 0.6f, 0.8f), lumi::ScaleTo::create(0.1f, 0.8f, 1.0f)));
    lumi::AudioEngine::getInstance()->playEffect(kTapEffect, false);

    // 4.
    lumi::TextureCache::getInstance()->removeAllTextures();

    // 5-6. Only a picture that was really written goes to the host.
    if (!CaptureScreen()) {
        lumi::logLine("MainScreen: %s could not be written; nothing to share", kSharedPictureFile);
        // The timers started above run on, so the menu and the More button come back after a
        // failed write too.
        return;
    }
    lumi::logLine("Image Captured Successfully");
    demoClass::Open_Share_Sheet();
}

bool MainScreen::CaptureScreen() {
    lumi::Scene* running = lumi::Director::getInstance()->getRunningScene();
    // Checked before anything is hidden, so this early return leaves the screen as it was.
    if (!running) return false;
    auto picture = lumi::RenderTexture::create(1024, 768);
    picture->setPosition(512, 384);

    // Hidden just for the drawing between begin and end. No return may be placed between the two
    // loops, or the buttons would stay invisible.
    lumi::Node* buttons[] = {playButton, shareButton, musicButton, soundButton};
    for (lumi::Node* button : buttons) button->setVisible(false);
    // The picture shows the screen unsqueezed; the scene keeps scale 1 until the next scene change.
    running->setScaleY(1);
    picture->begin();
    picture->visitNode(running);
    picture->end();
    for (lumi::Node* button : buttons) button->setVisible(true);

    // The buttons are visible again by now, so a failed write affects nothing but the result,
    // which tells ShareAction whether to open the share sheet.
    return picture->saveToFile(kSharedPictureFile);
}

void MainScreen::ShareSettled() {
    demoClass::VUKPromotion_ShowMoreButton();
    shareButton->setEnabled(true);
}

void MainScreen::ShareEnabled() {
    shareButton->setEnabled(true);
    shareMenu->setEnabled(true);
}

void MainScreen::onKeyBackClicked() {
    // While a share is running the key is dropped, just as touches are.
    if (ShareBusy()) return;
    // The host decides what the back key does on the title screen.
    demoClass::getInstance();
}
