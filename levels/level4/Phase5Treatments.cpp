// Level 4: the ten treatments besides the masks. Cucumber slices on the eyes and the shower that washes
// them off, the pimple remover and the cotton swab, the eye pads, the tweezers, the steamer and the two
// sponges (held on the face for 2 s), and the nose strip (laid on, then tapped off).

#include <algorithm>
#include <utility>

#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ImageChange.hpp"
#include "kit/PanelTool.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/ToolGestures.hpp"
#include "levels/level4/Phase5.hpp"

using namespace phase5;
using lumi::Vec2;

namespace {

lumi::AudioEngine& audio() { return *lumi::AudioEngine::getInstance(); }
void play(const char* file) { audio().playEffect(file, false); }

// Where the peeling tap is taken: the strip itself and the spot the blinking hand points at, which lies
// just below and right of the strip; a child taps where the hand points, and that must peel it.
lumi::Rect peelArea(const lumi::Rect& strip) {
    constexpr float kReach = 25;
    const float left = std::min(strip.minX(), kStripPeelHint.x - kReach);
    const float bottom = std::min(strip.minY(), kStripPeelHint.y - kReach);
    const float right = std::max(strip.maxX(), kStripPeelHint.x + kReach);
    const float top = std::max(strip.maxY(), kStripPeelHint.y + kReach);
    return {left, bottom, right - left, top - bottom};
}

// A tool laid on the face snaps to its place there and rests, wholly on screen, until it is taken off.
void layOnFace(lumi::Sprite* tool, Vec2 place) {
    tool->runAction(
        lumi::Sequence::create(lumi::MoveTo::create(kSnapSeconds, place),
                               lumi::CallFuncN::create([](lumi::Node* n) { clampIntoDesignSpace(n); })));
}

}  // namespace

// --- touch begin (the checks after the masks' icons; a slice or a pad picked up ends the touch's handling) ---

void Phase5::treatmentBegan() {
    for (int slice : {kLeftCucumber, kRightCucumber}) {
        if (!iconHit(slice)) continue;
        hints[0]->RoundHint(leftEyeball->getPosition(), 0.1f);
        hints[1]->RoundHint(rightEyeball->getPosition(), 0.1f);
        play("Cucumber pick out.mp3");
        toolBegan(slice, false);
        return;
    }
    if (iconHit(kCucumberShower)) {
        toolBegan(kCucumberShower, true);
        showerParticle->setPosition(touchPoint + kShowerParticleOffset);
        showerProbe->setPosition(touchPoint + kCucumberShowerProbe);
        toolSound = audio().playEffect("Shower.mp3", true);
    }
    if (iconHit(kPimpleRemover)) {
        for (int k = 0; k < kBlemishCount; ++k) hints[k]->RoundHint(pimples[k]->getPosition(), 0.1f);
        toolBegan(kPimpleRemover, true);
    }
    if (iconHit(kCottonSwab)) {
        for (int k = 0; k < kBlemishCount; ++k) hints[k]->RoundHint(pimpleDots[k]->getPosition(), 0.1f);
        toolBegan(kCottonSwab, true);
    }
    if (iconHit(kLeftEyePad)) {
        hints[0]->RoundHint(kLeftPadHint, 0.1f);
        toolBegan(kLeftEyePad, true);
        return;
    }
    if (iconHit(kRightEyePad)) {
        hints[1]->RoundHint(kRightPadHint, 0.1f);
        toolBegan(kRightEyePad, true);
        return;
    }
    if (iconHit(kTweezers)) toolBegan(kTweezers, true);
    if (iconHit(kSteamer)) {
        toolBegan(kSteamer, true);
        toolSound = audio().playEffect("steam machine.mp3", true);
    }
    if (iconHit(kNoseStrip)) {
        toolBegan(kNoseStrip, true);
        if (noseBlackheads->isVisible()) hints[6]->RoundHint(noseBlackheads->getPosition(), 0.1f);
    }
    lumi::Sprite* strip = useTools[kNoseStrip];
    if (strip->getTag() == 20 && peelArea(strip->getBoundingBox()).containsPoint(touchPoint)) peelNoseStrip();
    if (iconHit(kGlowSponge)) {
        toolSound = audio().playEffect("glow bottle.mp3", true);
        toolBegan(kGlowSponge, true);
        resetAllInNextPrev();
    }
    if (iconHit(kShinerSponge)) {
        toolSound = audio().playEffect("Shiner bottle.mp3", true);
        toolBegan(kShinerSponge, true);
        resetAllInNextPrev();
    }
}

// --- touch move ---

void Phase5::treatmentMoved() {
    switch (currentTool) {
        case kLeftCucumber:
        case kRightCucumber:
            return placeSlice(currentTool);
        case kCucumberShower:
            return washSlices();
        case kPimpleRemover:
        case kCottonSwab:
            return removeBlemishes(currentTool);
        case kLeftEyePad:
        case kRightEyePad:
            return layEyePad(currentTool);
        case kTweezers:
            return pullBrowHairs();
        case kSteamer:
        case kGlowSponge:
        case kShinerSponge:
            return holdOnFace(currentTool);
        case kNoseStrip:
            return layNoseStrip();
        default:
            return;
    }
}

void Phase5::placeSlice(int tool) {
    lumi::Sprite* slice = useTools[tool];
    slice->setPosition(touchPoint + kRaisedTool);
    if (meets(leftEyeball, slice) && leftEyeball->getTag() == 10) {
        play("Cucumber put.mp3");
        hints[0]->HideRoundHint();
        leftEyeball->setTag(20);
        layOnFace(slice, kLeftSliceOnEye);
    } else if (meets(rightEyeball, slice) && rightEyeball->getTag() == 10) {
        play("Cucumber put.mp3");
        hints[1]->HideRoundHint();
        rightEyeball->setTag(20);
        layOnFace(slice, kRightSliceOnEye);
    } else {
        return;
    }
    // The slice stays on the eye when the finger lifts.
    slice->setTag(20);
    currentTool = kNoTool;
    EyeClose();
}

void Phase5::washSlices() {
    showerParticle->setPosition(touchPoint + kShowerParticleOffset);
    showerProbe->setPosition(touchPoint + kCucumberShowerProbe);
    lumi::Sprite* left = useTools[kLeftCucumber];
    lumi::Sprite* right = useTools[kRightCucumber];
    const std::pair<lumi::Sprite*, lumi::Sprite*> checks[] = {
        {leftEyeball, left}, {leftEyeball, right}, {rightEyeball, left}, {rightEyeball, right}};
    for (const auto& [eyeball, slice] : checks) {
        if (eyeball->getTag() != 20 || !meets(showerProbe, eyeball) || slice->getTag() != 20) continue;
        // Both slices go back; one that never left the panel is already there, and flying it from the
        // parking point would streak it across the screen.
        for (int tool : {kLeftCucumber, kRightCucumber})
            if (useTools[tool]->getTag() == 20) toolEnd(tool, false);
        left->setTag(30);
        right->setTag(30);
        leftEyeball->setTag(10);
        rightEyeball->setTag(10);
    }
    if (left->getTag() == 30 && right->getTag() == 30) {
        left->setTag(0);
        right->setTag(0);
        EyeOpen();
        if (!cucumbersDone) {
            cucumbersDone = true;
            burstAt(kCucumbersBurst, kBurstDelay);
            RandomVocal();
        }
    }
}

void Phase5::removeBlemishes(int tool) {
    const bool remover = tool == kPimpleRemover;
    std::array<lumi::Sprite*, kBlemishCount>& set = remover ? pimples : pimpleDots;
    smallProbe->setPosition(touchPoint + (remover ? kPimpleRemoverProbe : kCottonSwabProbe));
    for (int k = 0; k < kBlemishCount; ++k) {
        lumi::Sprite* blemish = set[k];
        if (blemish->getTag() == 10 || !meets(smallProbe, blemish)) continue;
        play(remover ? "pimple remove.mp3" : "Cotton Swab.mp3");
        hints[k]->HideRoundHint();
        blemish->setTag(10);
        smallBurst(blemish->getPosition());
        // Far outside the view, so it can never be hit again.
        blemish->setPosition(kFarAway);
    }
    for (lumi::Sprite* blemish : set)
        if (blemish->getTag() != 10) return;
    if (remover) panelIcons[kCottonSwab]->setOpacity(kIconReady);
    set[0]->setTag(20);
    toolEnd(tool, true);
    burstAt(dirtMask->getPosition(), kBurstDelay);
    RandomVocal();
}

void Phase5::smallBurst(Vec2 point) {
    lumi::ParticleSystem* burst = AddParticle(this, "EatingView_OrangeFruit.plist", point, false, false, 0);
    burst->setLocalZOrder(100);
    burst->setName("blemishBurst");
}

void Phase5::layEyePad(int tool) {
    const bool left = tool == kLeftEyePad;
    lumi::Sprite* pad = useTools[tool];
    lumi::Sprite* lid = left ? leftEyelid : rightEyelid;
    if (!meets(lid, pad) || lid->getTag() != 10) return;
    if (!left) play("tape apply.mp3");
    hints[left ? 0 : 1]->HideRoundHint();
    lid->setTag(20);
    layOnFace(pad, left ? kLeftPadOnEye : kRightPadOnEye);
    currentTool = kNoTool;
    if (left) play("tape apply.mp3");

    if (leftEyelid->getTag() != 20 || rightEyelid->getTag() != 20) return;
    leftEyelid->setTag(10);
    rightEyelid->setTag(10);
    // Both pads stay on for a moment, then fly back.
    toolEnd(kLeftEyePad, true, 0.5f);
    toolEnd(kRightEyePad, true, 0.5f);
    if (eyePadsDone) return;
    eyePadsDone = true;
    darkCircles->runAction(lumi::Sequence::create(lumi::DelayTime::create(0.5f), lumi::FadeOut::create(0.2f)));
    burstAt(darkCircles->getPosition(), kDarkCirclesBurstDelay);
    RandomVocal();
}

void Phase5::pullBrowHairs() {
    lumi::Sprite* tweezers = useTools[kTweezers];
    brushProbe->setPosition(touchPoint + kTweezersProbe);
    for (int k = 0; k < kBlemishCount; ++k) {
        lumi::Sprite* hairK = browHairs[k];
        if (hairK->getTag() == 10 || !meets(brushProbe, hairK)) continue;
        // One pinch at a time; a hair caught during a pinch is still pulled, silently.
        if (tweezers->getNumberOfRunningActions() == 0) {
            play("tweezer.mp3");
            tweezers->runAction(
                lumi::Sequence::create(ImageChange::create("Phase5_eye_brow_animation_2.png", 0.1f),
                                       ImageChange::create("Phase5_eye_brow_animation_1.png", 0.1f)));
        }
        hints[k]->HideRoundHint();
        hairK->setTag(10);
        // It flips and falls out of the screen.
        hairK->runAction(lumi::Sequence::create(
            lumi::Spawn::create(lumi::JumpBy::create(0.5f, {0, 0}, 100, 1), lumi::RotateBy::create(0.5f, 360)),
            lumi::MoveBy::create(1, {0, -2000})));
    }
    for (lumi::Sprite* hairK : browHairs)
        if (hairK->getTag() != 10) return;
    browHairs[0]->setTag(20);
    toolEnd(kTweezers, true);
    EyeOpen();
    burstAt(dirtMask->getPosition(), kBurstDelay);
    RandomVocal();
}

void Phase5::holdOnFace(int tool) {
    lumi::ParticleSystem* effect = tool == kSteamer      ? steamParticle
                                   : tool == kGlowSponge ? glowParticle
                                                         : shinerParticle;
    const Vec2 offset = tool == kSteamer ? kSteamOffset : tool == kGlowSponge ? kGlowOffset : kShineOffset;
    effect->setPosition(touchPoint + offset);
    void (Phase5::*completion)() = tool == kSteamer      ? &Phase5::steamComplition
                                   : tool == kGlowSponge ? &Phase5::powerComplition1
                                                         : &Phase5::powerComplition2;
    if (useTools[tool]->getBoundingBox().intersectsRect(faceArea())) {
        EyeClose();
        // A completion already waiting keeps its time: the 2 s count from the first move in contact.
        scheduleOnce(completion, kHeldTreatmentSeconds);
    } else {
        unschedule(completion);
    }
}

void Phase5::steamComplition() {
    toolEnd(kSteamer, true);
    if (steamDone) return;
    steamDone = true;
    EyeOpen();
    burstAt(kScreenCentre, kBurstDelay);
    RandomVocal();
}

void Phase5::powerComplition1() {
    toolEnd(kGlowSponge, true);
    if (glowDone) return;
    glowDone = true;
    EyeOpen();
    burstAt(kScreenCentre, kBurstDelay);
    RandomVocal();
}

void Phase5::powerComplition2() {
    toolEnd(kShinerSponge, true);
    if (shinerDone) return;
    shinerDone = true;
    EyeOpen();
    burstAt(kScreenCentre, kBurstDelay);
    RandomVocal();
}

void Phase5::layNoseStrip() {
    lumi::Sprite* strip = useTools[kNoseStrip];
    strip->setPosition(touchPoint + kRaisedTool);
    if (!strip->getBoundingBox().intersectsRect(kNoseSquare) || !noseBlackheads->isVisible()) return;
    layOnFace(strip, kStripOnNose);
    strip->setTag(20);
    currentTool = kNoTool;
    hints[6]->HideRoundHint();
    // The blinking hand invites the tap that peels the strip off.
    hints[6]->BlinkHint(kStripPeelHint, 0.1f);
    hints[6]->setLocalZOrder(30);
}

void Phase5::peelNoseStrip() {
    play("tape release.mp3");
    useTools[kNoseStrip]->setTag(0);
    hints[6]->HideHint();
    burstAt(noseBlackheads->getPosition(), kBurstDelay);
    RandomVocal();
    toolEnd(kNoseStrip, true, 0.2f);
    if (noseStripDone) return;
    noseStripDone = true;
    noseBlackheads->setVisible(false);
}
