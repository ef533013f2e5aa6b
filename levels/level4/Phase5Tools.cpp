// Level 4: the touch handling. Picking a tool from the panel and sending it back, the page arrows, the
// per-frame washing and the three masks: painting by erasing the snapshot along the stroke, washing with
// the showers, drying the drops with the towels. The other treatments' branches are in
// Phase5Treatments.cpp.

#include <algorithm>

#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Random.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/PanelTool.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "levels/level4/Phase5.hpp"
#include "scenes/SettingPanel.hpp"

using namespace phase5;
using lumi::Vec2;

namespace {

// A touch picks a tool from the panel, moves steer it and lifting the finger sends it back, with
// currentTool deciding which handler a move reaches. Brushes and the spray collect checkpoints
// until their mask is complete; the showers then fade a brushed mask in update, and the towels
// wipe off the drops the water brought out. The stages hand over through sprite tags: 10 on a
// brush mask means it can be washed, and a drop goes from 0 (hidden) to 20 (wet) to 10 (wiped) and
// back to 0. Finished work calls toolEnd itself, so a tool can fly home while the finger is still
// down.
lumi::AudioEngine& audio() { return *lumi::AudioEngine::getInstance(); }

bool meets(const lumi::Node* a, const lumi::Rect& b) { return a->getBoundingBox().intersectsRect(b); }

}  // namespace

// Lets callers of toolBegan choose silence: the cucumber slices pass false because they play a
// pick-up sound of their own.
void Phase5::TapSound(bool tap) {
    if (tap) TapSound();
}

// Tests the stored touchPoint, so that must be updated before the first call in a touch. The index
// is used unchecked and must be a valid icon number.
bool Phase5::iconHit(int icon) const {
    const lumi::Sprite* sprite = panelIcons[icon];
    return isReady(sprite) && contains(sprite, touchPoint);
}

// --- touch begin ---

void Phase5::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = SceneLayer::touchPoint(touches);
    unscheduleUpdate();
    scheduleUpdate();

    // An arrow still running its tap animation ignores touches, so a quick double tap turns one
    // page, not two.
    if (nextButton->isVisible() && nextButton->getNumberOfRunningActions() == 0 &&
        nextButton->getBoundingBox().containsPoint(touchPoint)) {
        TapSound(true);
        resetAllInNextPrev();
        ScaleInOutEffectOnce(nextButton);
        turnPage(+1);
    }
    if (prevButton->isVisible() && prevButton->getNumberOfRunningActions() == 0 &&
        prevButton->getBoundingBox().containsPoint(touchPoint)) {
        TapSound(true);
        resetAllInNextPrev();
        ScaleInOutEffectOnce(prevButton);
        turnPage(-1);
    }

    if (iconHit(kDirtBrush)) pickUpMaskTool(kDirtBrush);
    if (iconHit(kDirtShower)) pickUpShower(kDirtShower);
    if (iconHit(kDirtTowel)) toolBegan(kDirtTowel, true);
    if (iconHit(kDotBrush)) pickUpMaskTool(kDotBrush);
    if (iconHit(kDotShower)) pickUpShower(kDotShower);
    if (iconHit(kDotTowel)) toolBegan(kDotTowel, true);
    if (iconHit(kSpray)) pickUpMaskTool(kSpray);
    treatmentBegan();
}

// The new page is not range-checked: hiding the arrows at both ends is what keeps it between 1 and
// kPageCount. A step must be +1 or -1, since the arrow updates below look only at the pages next
// to the ends.
void Phase5::turnPage(int step) {
    for (int i = 1; i <= kIconCount; ++i) {
        // Stopping comes first: a grow or a delayed return from toolEnd that was still running
        // would scale the icon up again on a page it does not belong to.
        panelIcons[i]->stopAllActions();
        panelIcons[i]->setScale(0);
    }
    page += step;
    for (int i = 1; i <= kIconCount; ++i)
        if (kIcons[i].page == page) panelIcons[i]->runAction(lumi::ScaleTo::create(kIconGrowSeconds, 1));
    // Going from page 1 to 2 brings the previous arrow back, and reaching kPageCount hides the
    // next one. Going back, arriving at kPageCount - 1 means the last page was just left, so the
    // next arrow returns.
    if (step > 0) {
        if (page == 2) prevButton->setVisible(true);
        if (page == kPageCount) nextButton->setVisible(false);
    } else {
        if (page == 1) prevButton->setVisible(false);
        if (page == kPageCount - 1) nextButton->setVisible(true);
    }
}

// A brush or the spray: a painting starts (or goes on, while its snapshot is in use).
void Phase5::pickUpMaskTool(int tool) {
    if (tool != kSpray) {
        // A new coat of a brush mask cancels the wet stage: drops vanish and the matching towel is
        // locked until the shower has run again. The spray has no shower or towel, so it leaves
        // both alone.
        hideAllDrops();
        panelIcons[tool == kDirtBrush ? kDirtTowel : kDotTowel]->setOpacity(kIconLocked);
    }
    toolBegan(tool, true);
    const Vec2 tip = tool == kDirtBrush ? kDirtBrushProbe : tool == kDotBrush ? kDotBrushProbe : kSprayProbe;
    // The stroke starts at the tool's tip, not at the finger, and is set anew here; otherwise the
    // first move would draw a line from where the previous stroke ended.
    brushFrom = touchPoint + tip;
    (tool == kDirtBrush ? dirtMask : tool == kDotBrush ? dotMask : sprayMask)->setVisible(true);
    reset();
}

void Phase5::pickUpShower(int tool) {
    // The handle is kept in toolSound so that moveProbesAway can stop the sound when the shower is
    // put down.
    toolSound = audio().playEffect("Shower.mp3", true);
    toolBegan(tool, true);
    showerParticle->setPosition(touchPoint + kShowerParticleOffset);
    showerProbe->setPosition(touchPoint + kShowerProbeAtPickUp);
}

void Phase5::hideAllDrops() {
    for (lumi::Sprite* drop : waterDrops) {
        // Tag 0 also makes the drop eligible for showerMask again, which brings out only drops
        // with that tag.
        drop->setTag(0);
        drop->setOpacity(0);
        drop->setVisible(false);
    }
}

void Phase5::toolBegan(int tool, bool tap) {
    lumi::Sprite* inUse = useTools[tool];
    if (!inUse) return;
    TapSound(tap);
    settingPanel->HideSettingPanel();
    currentTool = tool;
    inUse->setPosition(touchPoint);
    // Re-inserted, it draws above the other tools of its z-order.
    reorderChild(inUse, inUse->getLocalZOrder());
    // The icon is shrunk away while its tool is in hand; toolEnd scales it back to 1 once the tool
    // has flown home.
    panelIcons[tool]->setScale(0);
}

// --- sending a tool back ---

void Phase5::toolEnd(int tool, bool park) {
    lumi::Sprite* inUse = tool >= 1 && tool <= kIconCount ? useTools[tool] : nullptr;
    if (inUse) {
        // A cucumber slice with a tag other than 0 is still in play on an eye, so the eyes stay
        // shut until both tags are back to 0.
        if (useTools[kLeftCucumber]->getTag() == 0 && useTools[kRightCucumber]->getTag() == 0) EyeOpen();
        // The tool glides to its icon's place, then jumps to the parking point in a move of zero
        // length. The icon waits the same kToolReturnSeconds, so it appears just as the tool
        // vanishes.
        inUse->runAction(lumi::Sequence::create(lumi::MoveTo::create(kToolReturnSeconds, kIcons[tool].position),
                                                lumi::MoveTo::create(0, kParkingPoint)));
        panelIcons[tool]->runAction(
            lumi::Sequence::create(lumi::DelayTime::create(kToolReturnSeconds), lumi::ScaleTo::create(0, 1)));
    }
    if (park) moveProbesAway(false);
}

// The same return after a pause, for tools that rest on the face first. With a delay of 0.5 the
// icon reappears at 0.5 + kToolReturnSeconds. Parking does not wait for the delay: probes, sound
// and currentTool are dealt with at once, and only the steam is left where it is.
void Phase5::toolEnd(int tool, bool park, float delay) {
    lumi::Sprite* inUse = tool >= 1 && tool <= kIconCount ? useTools[tool] : nullptr;
    if (inUse) {
        if (useTools[kLeftCucumber]->getTag() == 0 && useTools[kRightCucumber]->getTag() == 0) EyeOpen();
        inUse->runAction(lumi::Sequence::create(lumi::DelayTime::create(delay),
                                                lumi::MoveTo::create(kToolReturnSeconds, kIcons[tool].position),
                                                lumi::MoveTo::create(0, kParkingPoint)));
        panelIcons[tool]->runAction(lumi::Sequence::create(lumi::DelayTime::create(delay + kToolReturnSeconds),
                                                           lumi::ScaleTo::create(0, 1)));
    }
    if (park) moveProbesAway(true);
}

// Hit tests go by position, so an idle probe must be far from the face or it would still touch
// things. This also stops the tool's sound and clears currentTool, which makes further moves of
// the same touch do nothing.
void Phase5::moveProbesAway(bool keepSteam) {
    for (lumi::Node* node : {static_cast<lumi::Node*>(smallProbe), static_cast<lumi::Node*>(brushProbe),
                             static_cast<lumi::Node*>(eraserDot), static_cast<lumi::Node*>(showerParticle),
                             static_cast<lumi::Node*>(showerProbe), static_cast<lumi::Node*>(glowParticle),
                             static_cast<lumi::Node*>(shinerParticle)})
        node->setPosition(kFarAway);
    if (!keepSteam) steamParticle->setPosition(kFarAway);
    audio().stopEffect(toolSound);
    currentTool = kNoTool;
}

// --- touch move ---

void Phase5::onTouchesMoved(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = SceneLayer::touchPoint(touches);
    // Slices and the nose strip ride above the finger by kRaisedTool, so the child can see where
    // they will land.
    if (currentTool != kNoTool) {
        const bool raised =
            currentTool == kLeftCucumber || currentTool == kRightCucumber || currentTool == kNoseStrip;
        useTools[currentTool]->setPosition(raised ? touchPoint + kRaisedTool : touchPoint);
    }
    // The flags are set before scheduling, so a prompt is requested once however many moves
    // follow. The shower's prompt also cuts off a spoken line that is still playing.
    if (!prompt3Played && currentTool == kDirtShower) {
        audio().stopEffect(vocalSound);
        prompt3Played = true;
        schedulePrompt(3, 0);
    } else if (!prompt4Played && currentTool == kDirtTowel) {
        prompt4Played = true;
        schedulePrompt(4, 0);
    }

    switch (currentTool) {
        case kDirtBrush:
        case kDotBrush:
        case kSpray:
            return paintMask(currentTool);
        case kDirtShower:
        case kDotShower:
            return showerMask(currentTool);
        case kDirtTowel:
        case kDotTowel:
            return dryFace(currentTool);
        default:
            return treatmentMoved();
    }
}

// --- painting a mask ---

void Phase5::paintMask(int tool) {
    // This looks at the probe where the last move left it. On the first move after a pick-up it is
    // still parked far away, so the sound can start from the second move on. loopSoundBusy keeps
    // clips from piling up while the stroke goes on.
    if (meets(brushProbe, faceArea()) && !loopSoundBusy) {
        loopSoundBusy = true;
        toolSound = audio().playEffect(tool == kSpray ? "spray.mp3" : "Mask Spread.mp3", false);
        scheduleOnce(&Phase5::startSound, tool == kSpray ? kSpraySoundSeconds : kBrushSoundSeconds);
        if (tool != kDirtBrush) EyeClose();
    }
    // The dirt brush shuts the eyes on every move, even off the face; the other two do so only
    // when a sound starts.
    if (tool == kDirtBrush) EyeClose();

    const Vec2 offset = tool == kDirtBrush ? kDirtBrushProbe : tool == kDotBrush ? kDotBrushProbe : kSprayProbe;
    brushProbe->setPosition(touchPoint + offset);
    brushTo = brushProbe->getPosition();
    // A move of less than a unit paints nothing and keeps the stroke's start.
    if (reveal.eraseAlong(eraserDot, brushFrom, brushTo, {.alphaOnly = true, .randomRotation = true}) > 0)
        brushFrom = brushTo;
    coverCheckpoints(tool);
    // Completion sends the tool back and clears currentTool, so later moves of this touch cannot
    // complete the mask a second time.
    if (checkpointCount == kCheckpointCount) completeMask(tool);
}

void Phase5::coverCheckpoints(int tool) {
    // For the spray this picks dotMask, but the tag is then left alone. The covering call must
    // stay on the left of the && below: it has to run for the spray too, or its checkpoints would
    // never be counted.
    lumi::Sprite* mask = tool == kDirtBrush ? dirtMask : dotMask;
    // A brush mask counts as painted from its first covered checkpoint on.
    if (checkpoints.coverAllMeeting(brushProbe->getBoundingBox()) > 0 && tool != kSpray) mask->setTag(10);
    checkpointCount = checkpoints.count();
}

// The brush masks give their burst and voice only the first time, while the spray repeats them at
// each completion. Only the brushes set maskComplete, a single flag shared by both, which tells
// washMask that a full coat is being washed off and not a partial one.
void Phase5::completeMask(int tool) {
    switch (tool) {
        case kDirtBrush:
            maskComplete = true;
            toolEnd(kDirtBrush, true);
            clear();
            if (!dirtMaskDone) {
                dirtMaskDone = true;
                burstAt(dirtMask->getPosition(), kBurstDelay);
                EyeOpen();
                if (!prompt2Played) {
                    prompt2Played = true;
                    schedulePrompt(2, 1);
                }
            }
            break;
        case kDotBrush:
            toolEnd(kDotBrush, true);
            clear();
            maskComplete = true;
            if (!dotMaskDone) {
                dotMaskDone = true;
                burstAt(dotMask->getPosition(), kBurstDelay);
                EyeOpen();
                RandomVocal();
            }
            break;
        case kSpray:
            toolEnd(kSpray, true);
            clear();
            sprayMask->setTag(10);
            sprayDone = true;
            EyeOpen();
            burstAt(sprayMask->getPosition(), kBurstDelay);
            RandomVocal();
            break;
        default:
            break;
    }
}

// --- washing ---

void Phase5::showerMask(int tool) {
    showerParticle->setPosition(touchPoint + kShowerParticleOffset);
    showerProbe->setPosition(touchPoint + kShowerProbeWhileWashing);
    lumi::Sprite* mask = tool == kDirtShower ? dirtMask : dotMask;
    // Only contact with the mask's area counts, not whether it was painted, so water brings out
    // drops on a bare face as well.
    if (!meets(showerProbe, mask)) return;
    EyeClose();
    for (lumi::Sprite* drop : waterDrops) {
        // Moves arrive many times a second; changing the tag to 20 makes a drop start its fade-in
        // once.
        if (drop->getTag() != 0) continue;
        drop->setVisible(true);
        drop->runAction(lumi::FadeIn::create(1));
        drop->setTag(20);
    }
    // Over a complete mask the towel stays locked until washMask has removed it. With a partial
    // coat or none, it is unlocked as soon as the water lands.
    if (!maskComplete) panelIcons[tool == kDirtShower ? kDirtTowel : kDotTowel]->setOpacity(kIconReady);
}

// Washing runs per frame, not per move, so a shower held still keeps working. At most one of the
// two calls gets past its first check, as currentTool matches one shower at a time.
void Phase5::update(float) {
    washMask(kDirtShower, dirtMask, grimeOverlay, dirtWashed, "FEELING FRESH .mp3", kDirtTowel);
    washMask(kDotShower, dotMask, dotOverlay, dotWashed, "FEELING COOL .mp3", kDotTowel);
}

void Phase5::washMask(int tool, lumi::Sprite* mask, lumi::Sprite* overlay, bool& washedFlag, const char* line,
                      int towelIcon) {
    if (currentTool != tool || mask->getTag() != 10 || !meets(showerProbe, mask)) return;
    if (mask->getOpacity() > 0) {
        // The subtraction is done in int and held at 0 before the cast: opacity 3 less a step of 5
        // gives 0, where a bare cast of -2 would wrap to 254 and bring the mask back. The step is
        // per frame and ignores elapsed time.
        mask->setOpacity(static_cast<uint8_t>(std::max(0, mask->getOpacity() - kWashStep)));
        // The next brush pick-up takes a new snapshot.
        reveal.setState(RevealState::Cleared);
        return;
    }
    // Reached on the frame after opacity hits 0. Only a full coat hides the overlay and earns
    // praise; a partly painted mask is just removed, leaving the overlay in place.
    if (maskComplete) {
        maskComplete = false;
        scheduleOnce(&Phase5::APPRECIATION, 0.3f);
        overlay->setVisible(false);
        if (!washedFlag) {
            washedFlag = true;
            burstAt(mask->getPosition(), kBurstDelay);
            EyeOpen();
            playLine(line);
        }
    }
    // Tag 0 shuts the guard at the top until the mask is painted again, and toolEnd takes the
    // shower out of the child's hand.
    mask->setTag(0);
    mask->setVisible(false);
    mask->setOpacity(0);
    panelIcons[towelIcon]->setOpacity(kIconReady);
    toolEnd(tool, true);
}

// --- drying ---

void Phase5::dryFace(int tool) {
    // The towel has no probe node; its wiping area is a rectangle placed relative to the finger.
    const lumi::Rect wipe{touchPoint.x + kWipeOffset.x, touchPoint.y + kWipeOffset.y, kWipeSize.width,
                          kWipeSize.height};
    if (faceArea().intersectsRect(wipe) && !loopSoundBusy) {
        EyeClose();
        loopSoundBusy = true;
        toolSound = audio().playEffect("towel RUB.mp3", false);
        scheduleOnce(&Phase5::startSound, kTowelSoundSeconds);
    }
    // Only wet drops can be wiped. Their tags outlast the touch, so lifting the towel keeps the
    // progress and a later pick-up continues from there.
    for (lumi::Sprite* drop : waterDrops) {
        if (drop->getTag() != 20 || !drop->getBoundingBox().intersectsRect(wipe)) continue;
        drop->setTag(10);
        drop->setOpacity(0);
        drop->setVisible(false);
    }
    // A single drop that is still wet, or was never brought out (tag 0), holds back the finish, so
    // rubbing a dry face completes nothing.
    for (lumi::Sprite* drop : waterDrops)
        if (drop->getTag() != 10) return;

    // Back to 0, so the next shower can bring the drops out again.
    for (lumi::Sprite* drop : waterDrops) drop->setTag(0);
    (tool == kDirtTowel ? towel1Done : towel2Done) = true;
    burstAt((tool == kDirtTowel ? dirtMask : dotMask)->getPosition(), kBurstDelay);
    EyeOpen();
    RandomVocal();
    toolEnd(tool, true);
    // With no drops left the towel is locked again; the next shower unlocks it.
    panelIcons[tool]->setOpacity(kIconLocked);
    if (tool == kDirtTowel && !prompt4Played) {
        prompt4Played = true;
        schedulePrompt(4, 1);
    }
}

// --- touch end ---

void Phase5::onTouchesEnded(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = SceneLayer::touchPoint(touches);
    touchEnd();
}

// Lifting early cancels a waiting steamer or sponge completion, so those treatments need an
// unbroken hold. A tool laid on the face has already set currentTool to kNoTool, so the toolEnd
// call leaves it there and only parks the probes.
void Phase5::touchEnd() {
    settingPanel->ShowSettingPanel();
    for (HintAnimation* hint : hints) hint->HideRoundHint();
    unschedule(&Phase5::steamComplition);
    unschedule(&Phase5::powerComplition1);
    unschedule(&Phase5::powerComplition2);
    toolEnd(currentTool, true);
}

void Phase5::burstAt(Vec2 point, float delay) { particles->ResetParticle(false, point, delay); }
