// Level 5: the make-up strokes, the hair and the dress. Each stroke paints into its own snapshot: the
// snapshot (taken at the first pick-up) hides the new make-up below it, and the brush tip, stamped along the
// finger's path with a clearing blend, lets it show through. Checkpoints along the make-up count the
// progress; one short of all of them finishes the stroke. A lifted stroke keeps everything it has done.

#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/ZorderChange.hpp"
#include "levels/level5/Phase4.hpp"
#include "scenes/SettingPanel.hpp"

using lumi::DelayTime;
using lumi::FadeTo;
using lumi::MoveTo;
using lumi::RepeatForever;
using lumi::ScaleTo;
using lumi::Sequence;
using lumi::Show;
using lumi::Vec2;
using namespace phase4;

namespace {

bool anyUncovered(const int* covered, int first, int last) {
    for (int i = first; i <= last; ++i)
        if (!covered[i]) return true;
    return false;
}

}  // namespace

Phase4::Stroke Phase4::strokeFor(int tool) {
    switch (tool) {
        case kEyeShadow: return {&kShadowStroke, shadowTexture, &shadowCount};
        case kMascara: return {&kMascaraStroke, mascaraTexture, &mascaraCount};
        case kLipstick: return {&kLipStroke, lipTexture, &lipCount};
        default: return {&kBlushStroke, blushTexture, &blushCount};
    }
}

void Phase4::snapshot(lumi::RenderTexture* target, std::initializer_list<lumi::Node*> nodes) {
    target->begin();
    for (lumi::Node* node : nodes) target->visitNode(node);
    target->end();
}

// --- touch begin ---

void Phase4::pickUpMakeUp(int tool) {
    switch (tool) {
        case kEyeShadow:
            if (!shadowBrush->isVisible()) return;
            shadowBrush->setVisible(false);
            useTools[kEyeShadow]->setVisible(true);
            useTools[kEyeShadow]->setPosition(touchPoint);
            if (shadowLeftCount != 50) markerHintLeft->RoundHint({461, 442}, 0);
            if (shadowRightCount != 50) markerHintRight->RoundHint({616, 436}, 0);
            if (!shadowStarted) {
                shadowStarted = 1;
                leftShadowedLid->setPosition(kLeftLidOnEye);
                rightShadowedLid->setPosition(kRightLidOnEye);
                leftClosedLid->setPosition(kLeftLidOnEye);
                rightClosedLid->setPosition(kRightLidOnEye);
                snapshot(shadowTexture, {leftClosedLid, rightClosedLid});
                Park(leftClosedLid);
                Park(rightClosedLid);
            }
            return;
        case kMascara:
            if (anyUncovered(mascaraCovered.data(), 1, kMascaraLeftLast)) markerHintLeft->RoundHint({464, 413}, 0.1f);
            if (anyUncovered(mascaraCovered.data(), kMascaraLeftLast + 1, kMascaraCheckpointCount))
                markerHintRight->RoundHint({625, 409}, 0.1f);
            if (!mascaraStarted) {
                mascaraStarted = 1;
                snapshot(mascaraTexture, {background, faceLayer});
                leftLashes->setVisible(true);
                rightLashes->setVisible(true);
            }
            return;
        case kLipstick:
            markerHintLeft->RoundHint({537, 324}, 0.1f);
            if (!lipstickStarted) {
                lipstickStarted = 1;
                snapshot(lipTexture, {lips});
                Park(lips);
            }
            return;
        case kBlush:
            if (!blushBrush->isVisible()) return;
            blushBrush->setVisible(false);
            useTools[kBlush]->setVisible(true);
            useTools[kBlush]->setPosition(touchPoint);
            if (anyUncovered(blushCovered.data(), 1, kBlushLeftLast)) markerHintLeft->RoundHint({438, 353}, 0.1f);
            if (anyUncovered(blushCovered.data(), kBlushLeftLast + 1, kBlushCheckpointCount))
                markerHintRight->RoundHint({639, 354}, 0.1f);
            if (!blushStarted) {
                blushStarted = 1;
                snapshot(blushTexture, {background, faceLayer});
                leftBlush->setVisible(true);
                rightBlush->setVisible(true);
            }
            return;
        case kHairStyle: markerHintLeft->RoundHint({525, 612}, 0.1f); return;
        case kDress: markerHintLeft->RoundHint({530, 162}, 0.1f); return;
        default: return;
    }
}

// --- touch move of a stroke ---

void Phase4::strokeMove(int tool, const lumi::Touch& touch) {
    const Stroke stroke = strokeFor(tool);
    coverNextCheckpoint(tool);
    updateStrokeHints(tool);
    if (*stroke.count == stroke.spec->doneAt) {
        switch (tool) {
            case kEyeShadow: return finishEyeShadow();
            case kMascara: return finishMascara();
            case kLipstick: return finishLipstick();
            default: return finishBlush();
        }
    }
    paintAlong(stroke, convertToNodeSpace(touch.getLocation()), convertToNodeSpace(touch.getPreviousLocation()));
}

bool Phase4::coverNextCheckpoint(int tool) {
    const Stroke stroke = strokeFor(tool);
    const lumi::Rect brush = painter->getBoundingBox();
    for (int i = 1; i <= stroke.spec->tested; ++i) {
        lumi::Sprite* checkpoint = nullptr;
        bool covered = false;
        switch (tool) {
            case kEyeShadow:
                checkpoint = shadowCheckpoints[i];
                covered = checkpoint->getTag() != kCheckpointFree;
                break;
            case kMascara:
                checkpoint = mascaraCheckpoints[i];
                covered = mascaraCovered[i] != 0;
                break;
            case kLipstick:
                checkpoint = lipCheckpoints[i];
                covered = lipCovered[i] != 0;
                break;
            default:
                checkpoint = blushCheckpoints[i];
                covered = blushCovered[i] != 0;
                break;
        }
        if (covered || !checkpoint->getBoundingBox().intersectsRect(brush)) continue;

        // The brush sound starts at most every half second, and only for new ground.
        if (!soundBusy) {
            soundBusy = 1;
            const unsigned id = lumi::AudioEngine::getInstance()->playEffect(stroke.spec->brushSound, false);
            if (tool == kBlush) blushSound = id;
            scheduleOnce(&Phase4::SFX_active, 0.5f);
        }
        switch (tool) {
            case kEyeShadow: checkpoint->setTag(kCheckpointCovered); break;
            case kMascara: mascaraCovered[i] = 1; break;
            case kLipstick: lipCovered[i] = 1; break;
            default: blushCovered[i] = 1; break;
        }
        ++*stroke.count;
        if (tool == kLipstick) markerHintLeft->HideRoundHint();
        return true;
    }
    return false;
}

void Phase4::updateStrokeHints(int tool) {
    const lumi::Rect brush = painter->getBoundingBox();
    auto coveredMet = [&brush](const auto& checkpoints, const auto& covered, int first, int last) {
        for (int i = first; i <= last; ++i)
            if (covered[i] && checkpoints[i]->getBoundingBox().intersectsRect(brush)) return true;
        return false;
    };
    switch (tool) {
        case kEyeShadow:
            if (brush.intersectsRect(kShadowLeftArea)) markerHintLeft->HideRoundHint();
            if (brush.intersectsRect(kShadowRightArea)) markerHintRight->HideRoundHint();
            for (int i = 1; i <= kShadowCheckpointCount; ++i) {
                lumi::Sprite* checkpoint = shadowCheckpoints[i];
                if (checkpoint->getTag() != kCheckpointCovered || !checkpoint->getBoundingBox().intersectsRect(brush))
                    continue;
                checkpoint->setTag(kCheckpointCountedForSide);
                ++(i <= kShadowLeftLast ? shadowLeftCount : shadowRightCount);
            }
            return;
        case kMascara:
            if (coveredMet(mascaraCheckpoints, mascaraCovered, 1, kMascaraLeftLast)) markerHintLeft->HideRoundHint();
            if (coveredMet(mascaraCheckpoints, mascaraCovered, kMascaraLeftLast + 1, kMascaraCheckpointCount))
                markerHintRight->HideRoundHint();
            return;
        case kBlush:
            if (coveredMet(blushCheckpoints, blushCovered, 1, kBlushLeftLast)) markerHintLeft->HideRoundHint();
            if (coveredMet(blushCheckpoints, blushCovered, kBlushLeftLast + 1, kBlushCheckpointCount))
                markerHintRight->HideRoundHint();
            return;
        default: return;
    }
}

void Phase4::paintAlong(const Stroke& stroke, Vec2 current, Vec2 previous) {
    const float d = current.distance(previous);
    stroke.texture->begin();
    if (d > 1) {
        const int stamps = static_cast<int>(d);
        for (int i = 0; i < stamps; ++i) {
            painter->setPosition(current + (previous - current) * (static_cast<float>(i) / d) +
                                 stroke.spec->stampOffset);
            stroke.texture->visitNode(painter);
        }
    }
    stroke.texture->end();
}

// --- completions ---

void Phase4::finishEyeShadow() {
    particles->ResetParticle(false, {538, 425}, 0.1f);
    shadowTexture->clear(0, 0, 0, 0);
    HintExit();
    scheduleNextStep();
    settingPanel->ShowSettingPanel();
    markerHintLeft->HideRoundHint();
    markerHintRight->HideRoundHint();
    Appreciation();
    Park(leftShadowedLid);
    Park(rightShadowedLid);
    // The shadow now belongs to the closed lids.
    leftClosedLid->setPosition(kLeftLidOnEye);
    rightClosedLid->setPosition(kRightLidOnEye);
    leftClosedLid->setTexture("ph4_Close_lefteyeshadow.png");
    rightClosedLid->setTexture("ph4_Close_righteyeshadow.png");
    panelIcons[kMascara]->setOpacity(255);
    sendToolHome(useTools[kEyeShadow], kEyeShadow, 0.5f);
    shadowBrush->runAction(Sequence::create(DelayTime::create(1.0f), Show::create()));
    stopPickUpFade(kEyeShadow);
    panelIcons[kEyeShadow]->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0, 150)));
    shadowBrush->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0, 150)));
    currentTool = 0;
}

void Phase4::finishMascara() {
    particles->ResetParticle(false, lips->getPosition(), 0.1f);
    mascaraTexture->clear(0, 0, 0, 0);
    markerHintLeft->HideRoundHint();
    markerHintRight->HideRoundHint();
    HintExit();
    eyesFollow = true;
    scheduleNextStep();
    // The eyes open with their make-up; from now on they blink.
    for (lumi::Sprite* s : {leftLashes, rightLashes, leftClosedLid, rightClosedLid}) s->setScale(0);
    leftMadeUpLid->setScale(1);
    rightMadeUpLid->setScale(1);
    Appreciation();
    nextButton->setOpacity(255);
    nextButton->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f))));
    settingPanel->ShowSettingPanel();
    sendToolHome(useTools[kMascara], kMascara, 0.5f);
    stopPickUpFade(kMascara);
    panelIcons[kMascara]->runAction(
        Sequence::create(DelayTime::create(1.0f), Show::create(), FadeTo::create(0, 150)));
    currentTool = 0;
}

void Phase4::finishLipstick() {
    particles->ResetParticle(false, {538, 323}, 0.1f);
    lipTexture->clear(0, 0, 0, 0);
    panelIcons[kBlush]->setOpacity(255);
    blushBrush->setOpacity(255);
    HintExit();
    scheduleNextStep();
    settingPanel->ShowSettingPanel();
    markerHintLeft->HideRoundHint();
    markerHintRight->HideRoundHint();
    Appreciation();
    Park(newLips);
    lips->setPosition(kLipsPosition);
    lips->setTexture("ph4_lips2_.png");
    sendToolHome(useTools[kLipstick], kLipstick, 0.5f);
    stopPickUpFade(kLipstick);
    panelIcons[kLipstick]->runAction(
        Sequence::create(DelayTime::create(1.0f), Show::create(), FadeTo::create(0, 150)));
    currentTool = 0;
}

void Phase4::finishBlush() {
    markerHintLeft->HideRoundHint();
    markerHintRight->HideRoundHint();
    settingPanel->ShowSettingPanel();
    particles->ResetParticle(false, {538, 370}, 0.1f);
    blushTexture->clear(0, 0, 0, 0);
    Appreciation();
    panelIcons[kHairStyle]->setOpacity(255);
    lumi::AudioEngine::getInstance()->stopEffect(blushSound);
    HintExit();
    scheduleNextStep();
    sendToolHome(useTools[kBlush], kBlush, 0.5f);
    blushBrush->runAction(Sequence::create(DelayTime::create(1.0f), Show::create(), FadeTo::create(0, 150)));
    stopPickUpFade(kBlush);
    panelIcons[kBlush]->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0, 150)));
    currentTool = 0;
}

// --- touch end of the two brushes ---

void Phase4::returnBrush(int tool) {
    markerHintLeft->HideRoundHint();
    lumi::AudioEngine::getInstance()->stopEffect(blushSound);
    markerHintRight->HideRoundHint();
    lumi::Sprite* inUse = useTools[tool];
    inUse->runAction(Sequence::create(MoveTo::create(0.5f, panelSlots[tool]), lumi::Hide::create(),
                                      lumi::Place::create(kParkingPoint)));
    lumi::Sprite* brush = tool == kEyeShadow ? shadowBrush : blushBrush;
    brush->runAction(Sequence::create(DelayTime::create(0.5f), Show::create()));
}

// --- hair and dress ---

void Phase4::dragHairOrDress(int tool) {
    panelIcons[tool]->setLocalZOrder(200);
    const lumi::Rect& zone = tool == kHairStyle ? kHairZone : kDressZone;
    if (!zone.containsPoint(touchPoint)) return;
    if (tool == kHairStyle)
        putOnHair();
    else
        putOnDress();
}

void Phase4::putOnHair() {
    lumi::Sprite* icon = panelIcons[kHairStyle];
    markerHintLeft->HideRoundHint();
    settingPanel->ShowSettingPanel();
    HintExit();
    scheduleNextStep();
    // Placed: its "ready again" fade must not make it available once more.
    stopPickUpFade(kHairStyle);
    icon->runAction(MoveTo::create(0.5f, panelSlots[kHairStyle]));
    icon->runAction(Sequence::create(DelayTime::create(0.5f), ZorderChange::create(2), FadeTo::create(0, 150)));
    Appreciation();
    playEffect("Hair Put.mp3");
    panelIcons[kDress]->setOpacity(255);
    particles->ResetParticle(false, {520.91705f, 604.5751f}, 0.1f);
    hair->setScale(0);
    newHair->setScale(1);
    currentTool = 0;
}

void Phase4::putOnDress() {
    lumi::Sprite* icon = panelIcons[kDress];
    markerHintLeft->HideRoundHint();
    settingPanel->ShowSettingPanel();
    HintExit();
    Appreciation();
    stopPickUpFade(kDress);
    icon->runAction(MoveTo::create(0.5f, panelSlots[kDress]));
    icon->runAction(Sequence::create(DelayTime::create(0.5f), ZorderChange::create(2), FadeTo::create(0, 150)));
    playEffect("Dress Put.mp3");
    // The end of the level and of the game: the celebration, and only the button bar answers from now on.
    particles->ResetParticle(true, {384, 512}, 0.1f);
    TouchOff();
    dress->setScale(0);
    newDress->setScale(1);
    currentTool = 0;
}
