// Level 3: the play. Touch handlers, the eyes and head following the finger, the two rounds of four
// injections, the praise, the clock between the rounds and the end of the level.

#include "app/GameGlobals.hpp"
#include "app/MultiLanguage.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Random.hpp"
#include "kit/AddAnimation.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/PanelTool.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/SetAnimation.hpp"
#include "kit/SoundAction.hpp"
#include "kit/TagChange.hpp"
#include "kit/ToolGestures.hpp"
#include "levels/level3/Phase3.hpp"
#include "levels/level3/Phase3Layout.hpp"
#include "scenes/SettingPanel.hpp"

using lumi::DelayTime;
using lumi::MoveTo;
using lumi::Place;
using lumi::Sequence;
using lumi::Vec2;
using namespace phase3;

namespace {

constexpr int kSpotFadeTag = 3001;  // a shown spot's pending fade-in
constexpr int kBlue = 1;
constexpr int kRed = 2;

void play(const char* file) { lumi::AudioEngine::getInstance()->playEffect(file, false); }

// A square of kHintGrip around p.
lumi::Rect gripAround(Vec2 p) { return {p.x - kHintGrip / 2, p.y - kHintGrip / 2, kHintGrip, kHintGrip}; }

}  // namespace

// --- the spots ---

void Phase3::ShowHint(lumi::Sprite* target, Vec2 point, float delay) {
    if (target->getTag() == kLoadedTag) return;
    target->setPosition(point);
    lumi::Ref<lumi::Action> fade = Sequence::create(DelayTime::create(delay), lumi::FadeTo::create(0, 255));
    fade->setTag(kSpotFadeTag);
    target->runAction(fade);
}

void Phase3::HideHint(lumi::Sprite* target) {
    // A fade-in still waiting would show the spot again after it was hidden (a very short tap on an icon);
    // the pulse goes on.
    target->stopAllActionsByTag(kSpotFadeTag);
    target->setOpacity(0);
}

std::array<lumi::Sprite*, Phase3::kSpotCount + 1>& Phase3::spotsOf(int mode) {
    return mode == kRed ? redTargets : blueTargets;
}

bool Phase3::roundDone(int mode) {
    for (int i = 1; i <= kSpotCount; ++i)
        if (spotsOf(mode)[i]->getTag() != kLoadedTag) return false;
    return true;
}

// --- following the finger ---

void Phase3::fun_eyeRotateInit() {
    unschedule(&Phase3::RandomExpression);
    eyeballL->setPosition(eyeballLHome + (touchPoint - eyeballLHome) * kEyeFollowAtBegin);
    eyeballR->setPosition(eyeballRHome + (touchPoint - eyeballRHome) * kEyeFollowAtBegin);
}

void Phase3::fun_eyeRotateStart() {
    unschedule(&Phase3::RandomExpression);
    const float k = isIphone5 ? kEyeFollowWide : kEyeFollowNarrow;
    eyeballL->setPosition(eyeballLHome + (touchPoint - kEyeFollowCentre) * k);
    eyeballR->setPosition(eyeballRHome + (touchPoint - kEyeFollowCentre) * k);
}

void Phase3::fun_faceRotateStart() {
    unschedule(&Phase3::RandomExpression);
    unschedule(&Phase3::Character_Breathing);
    headLayer->stopAllActions();
    headLayer->setPosition(headLayerHome + (touchPoint - headLayerHome) * kHeadLean);
    faceSprite->stopAllActions();
    faceSprite->setPosition(faceSpriteHome - (touchPoint - faceLayerHome) * kFaceShift);
    earL->stopAllActions();
    earL->setPosition(earLHome - (touchPoint - earLHome) * kEarShift);
    earR->stopAllActions();
    earR->setPosition(earRHome - (touchPoint - earRHome) * kEarShift);
}

void Phase3::fun_eyeRotateStop() {
    eyeballL->stopAllActions();
    eyeballL->runAction(MoveTo::create(0.2f, eyeballLHome));
    eyeballR->stopAllActions();
    eyeballR->runAction(MoveTo::create(0.2f, eyeballRHome));
}

void Phase3::fun_faceRotateStop() {
    headLayer->stopAllActions();
    headLayer->runAction(MoveTo::create(1.0f, headLayerHome));
    faceSprite->stopAllActions();
    faceSprite->runAction(MoveTo::create(1.0f, faceSpriteHome));
    earL->stopAllActions();
    earL->runAction(MoveTo::create(1.0f, earLHome));
    earR->stopAllActions();
    earR->runAction(MoveTo::create(1.0f, earRHome));
    // Counted from now: a pending timer would keep its old due time.
    unschedule(&Phase3::Character_Breathing);
    unschedule(&Phase3::RandomExpression);
    schedule(&Phase3::Character_Breathing, 3.0f);
    schedule(&Phase3::RandomExpression, 8.0f);
}

// --- touch handlers ---

void Phase3::updateTouchPoint(const std::vector<lumi::Touch>& touches) {
    touchPoint = SceneLayer::touchPoint(touches);
}

void Phase3::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    updateTouchPoint(touches);
    fun_eyeRotateInit();

    if (canPickUp(blueNeedleIcon))
        pickUpNeedle(kBlue);
    else if (canPickUp(redNeedleIcon))
        pickUpNeedle(kRed);

    if (onLoadedNeedle()) inject();
}

void Phase3::onTouchesMoved(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    updateTouchPoint(touches);
    fun_eyeRotateStart();
    fun_faceRotateStart();

    const int mode = needleMode;
    if (mode != kBlue && mode != kRed) return;
    needle->setPosition(touchPoint);
    probeDot->setPosition(touchPoint + kProbeFromFinger);
    // Every spot is tried, even after one was reached in this move.
    for (int i = 1; i <= kSpotCount; ++i)
        if (probeDot->getBoundingBox().intersectsRect(spotsOf(mode)[i]->getBoundingBox())) landOnSpot(mode, i);
}

void Phase3::onTouchesEnded(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    updateTouchPoint(touches);
    settingPanel->ShowSettingPanel();
    fun_eyeRotateStop();
    fun_faceRotateStop();
    touchEndMethod();
}

// --- picking up, landing, taking back ---

bool Phase3::canPickUp(const lumi::Sprite* icon) const {
    // A hidden icon (scale 0: its needle is out) keeps a box of no size on its centre.
    if (!isReady(icon) || icon->getScaleX() == 0) return false;
    if (icon->getBoundingBox().containsPoint(touchPoint)) return true;
    // The slide hints start right of the icons in the wide layout; a finger put where the hand starts
    // takes the needle too.
    const Vec2 hand{kHintHandShift, 0};
    if (icon == blueNeedleIcon) return gripAround(kBlueHintFrom + hand).containsPoint(touchPoint);
    const Vec2 afterBlueRound{(63.0f - static_cast<float>(I5_Width)) * 2, kRedHintAfterBlueRoundY};
    for (Vec2 from : {kRedHintFromTakeBack, kRedHintFromAfterInjection, afterBlueRound})
        if (gripAround(from + hand).containsPoint(touchPoint)) return true;
    return false;
}

void Phase3::pickUpNeedle(int mode) {
    settingPanel->HideSettingPanel();
    TapSound();
    needleMode = mode;
    (mode == kBlue ? blueNeedleIcon : redNeedleIcon)->setScale(0);
    needle->setPosition(touchPoint);
    plunger->setPosition(kPlungerHome);
    liquid->setScale(1);
    if (mode == kRed) liquid->setTexture("Phase3_red.png");
    hint->HideHint();
    const Vec2* points = mode == kBlue ? kBlueSpots : kRedSpots;
    for (int i = 1; i <= kSpotCount; ++i) ShowHint(spotsOf(mode)[i], points[i], 0.1f);
}

void Phase3::landOnSpot(int mode, int spot) {
    play("injection suck.mp3");
    lumi::Sprite* target = spotsOf(mode)[spot];
    target->setPosition(kSpotDone);
    target->setTag(kLoadedTag);
    for (int i = 1; i <= kSpotCount; ++i) HideHint(spotsOf(mode)[i]);
    // It stays in the room until the tap, so wholly on screen: the resting point is clamped before the
    // instant move is made, or that move would put it back off the edge on the next frame.
    needle->setPosition((mode == kBlue ? kBlueNeedleRests : kRedNeedleRests)[spot]);
    clampIntoDesignSpace(needle);
    const Vec2 rest = needle->getPosition();
    needle->runAction(Sequence::create(Place::create(rest), TagChange::create(kLoadedTag)));
    hint->BlinkHint(rest + kTapHintOffset, 1.0f);
    needleMode = 0;
}

void Phase3::takeNeedleBack(int mode) {
    lumi::Sprite* icon = mode == kBlue ? blueNeedleIcon : redNeedleIcon;
    slideHint(0.5f, mode == kBlue ? kBlueHintFrom : kRedHintFromTakeBack);
    icon->runAction(Sequence::create(DelayTime::create(0.5f), lumi::ScaleTo::create(0, 1)));
    needle->runAction(Sequence::create(MoveTo::create(0.5f, icon->getPosition()), Place::create(kParkingPoint)));
    for (int i = 1; i <= kSpotCount; ++i) HideHint(spotsOf(mode)[i]);
    Park(probeDot);
}

void Phase3::touchEndMethod() {
    if (needleMode == kBlue || needleMode == kRed) takeNeedleBack(needleMode);
    needleMode = 0;
}

// --- the injection ---

bool Phase3::onLoadedNeedle() const {
    if (needle->getTag() != kLoadedTag) return false;
    const Vec2 corner = needle->getPosition() + kInjectAreaOffset;
    const lumi::Rect area{corner.x, corner.y, kInjectAreaSize, kInjectAreaSize};
    // The blink hint points a little right of and below that square: a tap where it points counts too.
    return area.containsPoint(touchPoint) ||
           gripAround(needle->getPosition() + kTapHintOffset).containsPoint(touchPoint);
}

void Phase3::sendNeedleHome(lumi::Sprite* icon) {
    needle->runAction(Sequence::create(DelayTime::create(0.6f), MoveTo::create(0.5f, icon->getPosition()),
                                       Place::create(kParkingPoint)));
    icon->runAction(Sequence::create(DelayTime::create(1.1f), lumi::ScaleTo::create(0, 1)));
}

void Phase3::inject() {
    play("injection give.mp3");
    hint->HideHint();
    needle->setTag(0);
    plunger->runAction(lumi::MoveBy::create(0.5f, {0, 60}));
    liquid->runAction(lumi::ScaleTo::create(0.5f, 1, 0.2f));
    WeiredExpression();
    scheduleOnce(&Phase3::NormalExpression, 2.0f);
    scheduleOnce(&Phase3::appreciations, 1.0f);

    if (isReady(blueNeedleIcon)) {
        sendNeedleHome(blueNeedleIcon);
        slideHint(1.2f, kBlueHintFrom);
        if (roundDone(kBlue)) endBlueRound();
    }
    if (isReady(redNeedleIcon)) {
        slideHint(1.1f, kRedHintFromAfterInjection);
        sendNeedleHome(redNeedleIcon);
        if (roundDone(kRed)) endLevel();
    }
}

void Phase3::endBlueRound() {
    hint->HideHint();
    HappyExpression();
    scheduleOnce(&Phase3::NormalExpression, 2.0f);

    // The red needle becomes active once the clock has run.
    redNeedleIcon->runAction(Sequence::create(DelayTime::create(3.2f), lumi::FadeTo::create(0, 255)));
    for (lumi::Sprite* part : {clockFace, clockRim, hourHand, minuteHand})
        part->runAction(Sequence::create(DelayTime::create(1.2f), lumi::Show::create(), DelayTime::create(1.7f),
                                         lumi::Hide::create()));
    minuteHand->runAction(Sequence::create(DelayTime::create(1.2f), lumi::RotateBy::create(1.64f, 360)));
    runAction(Sequence::create(DelayTime::create(1.2f), SoundAction::create("Clock Timer.mp3", 1.64f)));
    scheduleOnce(&Phase3::faceChange, 3.2f);

    setToolState(blueNeedleIcon, PanelToolState::Used);
    particles->ResetParticle(false, {512, 384}, 1.2f);
    slideHint(3.2f, {(63.0f - static_cast<float>(I5_Width)) * 2, kRedHintAfterBlueRoundY});

    if (instructionLabel) instructionLabel->setString(VukMultiLanguageString("now use the red needle to inject"));
    if (instructionParts[1]) {
        instructionParts[1]->setString("Now use the");
        instructionParts[2]->setString("red");
    }
    fitInstructionParts();

    textPanel->runAction(MoveTo::create(0.5f, kTextPanelAway));
    textPanel->runAction(Sequence::create(DelayTime::create(3.2f), MoveTo::create(0.5f, kTextPanel),
                                          SoundAction::create("NOW USE THE RED NEEDLE .mp3", 2.71f)));
    runAction(Sequence::create(DelayTime::create(3.2f), SetAnimation::create(doctor, "Lipsing", false, 1),
                               AddAnimation::create(doctor, "Lipsing", false, 1)));
}

void Phase3::endLevel() {
    hint->HideHint();
    HappyExpression();
    scheduleOnce(&Phase3::NormalExpression, 2.0f);
    setToolState(redNeedleIcon, PanelToolState::Used);
    particles->ResetParticle(false, {512, 384}, 1.2f);
    scheduleOnce(&Phase3::viewDone, 2.0f);
}

void Phase3::viewDone() {
    particles->ResetParticle(true, {0, 0}, 0.3f);
    settingPanel->NextZoominZoomOut();
}

void Phase3::appreciations() {
    // Nothing while the doctor's panel slides or plays its voice line (both run on it): no praise over it.
    if (textPanel->getNumberOfRunningActions() > 0) return;
    static constexpr const char* kPraise[] = {"GOOD JOB .mp3", "GREAT .mp3", "PERFCT .mp3", "WELL DONE .mp3"};
    play(kPraise[lumi::random32() % 4]);
}

void Phase3::slideHint(float delay, Vec2 from) {
    hint->OneWayHintAnimation(delay, from.x, from.y, kHintToFace.x, kHintToFace.y, kRepeatUntilReplaced, 1);
}
