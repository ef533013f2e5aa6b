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
#include "kit/PanelTool.hpp"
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

// Checkpoint ranges of one side of the face (indices from 0).
constexpr CheckpointRange kMascaraLeft{0, kMascaraLeftLast};
// The right side starts at the index that closes the left range, so changing kMascaraLeftLast
// moves both ranges together. Its end is left to the default of CheckpointRange.
constexpr CheckpointRange kMascaraRight{kMascaraLeftLast};
constexpr CheckpointRange kBlushLeft{0, kBlushLeftLast};
constexpr CheckpointRange kBlushRight{kBlushLeftLast};

}  // namespace

// Bundles the constants, the snapshot painting and the checkpoints of one stroke, so the move code
// can serve four tools without branching. The pointers lead to members of this scene, not to
// copies. Any number that isn't one of the first three tools yields the blush, so callers must
// pass a stroke tool; onTouchesMoved sorts the others out beforehand.
Phase4::Stroke Phase4::strokeFor(int tool) {
    switch (tool) {
        case kEyeShadow:
            return {&kShadowStroke, &shadowPainting, &shadowCheckpoints};
        case kMascara:
            return {&kMascaraStroke, &mascaraPainting, &mascaraCheckpoints};
        case kLipstick:
            return {&kLipStroke, &lipPainting, &lipCheckpoints};
        default:
            return {&kBlushStroke, &blushPainting, &blushCheckpoints};
    }
}

// --- touch begin ---

void Phase4::pickUpMakeUp(int tool) {
    // Runs from pickUpTool, after currentTool is set. For a stroke it shows the rings over the
    // unfinished places and, on the first pick-up, prepares the snapshot. Hair and dress need just
    // the ring, because their panel icon itself is dragged.
    switch (tool) {
        case kEyeShadow:
            // The eye shadow and the blush each have a separate brush sprite besides the panel
            // icon. It is hidden while the sprite from useTools follows the finger, so that the
            // brush doesn't show twice.
            if (!shadowBrush->isVisible()) return;
            shadowBrush->setVisible(false);
            useTools[kEyeShadow]->setVisible(true);
            useTools[kEyeShadow]->setPosition(touchPoint);
            // A side whose counter stands at 50 gets no ring. The counters rise in
            // updateStrokeHints and survive a lifted finger, so a later pick-up points just to the
            // side that still needs work.
            if (shadowLeftCount != 50) markerHintLeft->RoundHint({461, 442}, 0);
            if (shadowRightCount != 50) markerHintRight->RoundHint({616, 436}, 0);
            // The snapshot is taken once. Taking it again on a later pick-up would cover the
            // shadow already painted, so the flag stays set for good.
            if (!shadowStarted) {
                shadowStarted = 1;
                // The order matters: the made-up lids go onto the eyes, the plain lids are placed
                // there to be captured, and after takeSnapshot the plain ones are parked. From
                // then on their picture covers the made-up lids; parking them earlier would leave
                // them out of place in the picture.
                leftShadowedLid->setPosition(kLeftLidOnEye);
                rightShadowedLid->setPosition(kRightLidOnEye);
                leftClosedLid->setPosition(kLeftLidOnEye);
                rightClosedLid->setPosition(kRightLidOnEye);
                lumi::Node* const lids[] = {leftClosedLid, rightClosedLid};
                shadowPainting.takeSnapshot(lids);
                Park(leftClosedLid);
                Park(rightClosedLid);
            }
            return;
        case kMascara:
            if (mascaraCheckpoints.anyUncovered(kMascaraLeft)) markerHintLeft->RoundHint({464, 413}, 0.1f);
            if (mascaraCheckpoints.anyUncovered(kMascaraRight)) markerHintRight->RoundHint({625, 409}, 0.1f);
            // The lashes are switched on after the face has been captured, so the picture shows
            // the eyes without them and erasing it brings them out.
            if (!mascaraStarted) {
                mascaraStarted = 1;
                lumi::Node* const face[] = {background, faceLayer};
                mascaraPainting.takeSnapshot(face);
                leftLashes->setVisible(true);
                rightLashes->setVisible(true);
            }
            return;
        case kLipstick:
            markerHintLeft->RoundHint({537, 324}, 0.1f);
            if (!lipstickStarted) {
                lipstickStarted = 1;
                // The old lips are captured first and parked afterwards; left in place, they would
                // still be there where the brush has cleared their picture.
                lumi::Node* const oldLips[] = {lips};
                lipPainting.takeSnapshot(oldLips);
                Park(lips);
            }
            return;
        case kBlush:
            if (!blushBrush->isVisible()) return;
            blushBrush->setVisible(false);
            useTools[kBlush]->setVisible(true);
            useTools[kBlush]->setPosition(touchPoint);
            if (blushCheckpoints.anyUncovered(kBlushLeft)) markerHintLeft->RoundHint({438, 353}, 0.1f);
            if (blushCheckpoints.anyUncovered(kBlushRight)) markerHintRight->RoundHint({639, 354}, 0.1f);
            // Works like the mascara: the bare face is captured before the blush sprites become
            // visible, and later pick-ups go on with the partly erased picture.
            if (!blushStarted) {
                blushStarted = 1;
                lumi::Node* const face[] = {background, faceLayer};
                blushPainting.takeSnapshot(face);
                leftBlush->setVisible(true);
                rightBlush->setVisible(true);
            }
            return;
        case kHairStyle:
            markerHintLeft->RoundHint({525, 612}, 0.1f);
            return;
        case kDress:
            markerHintLeft->RoundHint({530, 162}, 0.1f);
            return;
        default:
            return;
    }
}

// --- touch move of a stroke ---

void Phase4::strokeMove(int tool, const lumi::Touch& touch) {
    // One step of a stroke: progress first, then the rings, then the completion test, and painting
    // last. On the move that completes the stroke nothing is painted, because the finish method
    // has already cleared the snapshot.
    const Stroke stroke = strokeFor(tool);
    coverNextCheckpoint(tool);
    updateStrokeHints(tool);
    // Progress is tested for equality, which works because coverNextCheckpoint takes at most one
    // checkpoint per move, so the count can't jump past doneAt.
    if (stroke.checkpoints->count() == stroke.values->doneAt) {
        switch (tool) {
            case kEyeShadow:
                return finishEyeShadow();
            case kMascara:
                return finishMascara();
            case kLipstick:
                return finishLipstick();
            default:
                return finishBlush();
        }
    }
    // Both ends of the finger's last step are needed: a fast finger leaves gaps between two
    // events, and stamping just the current point would give separate dots. The touch is passed in
    // because touchPoint holds no previous location.
    paintAlong(stroke, convertToNodeSpace(touch.getLocation()), convertToNodeSpace(touch.getPreviousLocation()));
}

void Phase4::coverNextCheckpoint(int tool) {
    const Stroke stroke = strokeFor(tool);
    // The range stops at the stroke's tested value, so checkpoints from that index on don't take
    // part here. The test uses the box of the painter, not the finger position.
    const std::optional<size_t> covered = stroke.checkpoints->coverFirstMeeting(
        painter->getBoundingBox(), {0, static_cast<size_t>(stroke.values->tested)});
    // Going over ground already covered ends here, without sound and without touching the lipstick
    // ring.
    if (!covered) return;
    // The brush sound starts at most every half second, and only for new ground.
    if (!soundBusy) {
        soundBusy = 1;
        const unsigned id = lumi::AudioEngine::getInstance()->playEffect(stroke.values->brushSound, false);
        // The blush alone keeps its sound id, since finishBlush and returnBrush use it to cut the
        // sound off. The sounds of the other strokes are left to play out.
        if (tool == kBlush) blushSound = id;
        scheduleOnce(&Phase4::SFX_active, 0.5f);
    }
    // The lips have a single ring, which goes with the first checkpoint covered. The two-sided
    // strokes decide for each side in updateStrokeHints.
    if (tool == kLipstick) markerHintLeft->HideRoundHint();
}

void Phase4::updateStrokeHints(int tool) {
    // Hides the ring of the side being worked on. The eye shadow reacts as soon as the brush
    // enters a side's area, while mascara and blush wait until a covered checkpoint of that side
    // lies under the brush.
    const lumi::Rect brush = painter->getBoundingBox();
    switch (tool) {
        case kEyeShadow:
            if (brush.intersectsRect(kShadowLeftArea)) markerHintLeft->HideRoundHint();
            if (brush.intersectsRect(kShadowRightArea)) markerHintRight->HideRoundHint();
            // Covered checkpoints under the brush count once more, for their side.
            for (size_t i = 0; i < shadowCheckpoints.size(); ++i) {
                lumi::Node* checkpoint = shadowCheckpoints.at(i);
                if (checkpoint->getTag() != kCheckpointCovered ||
                    !checkpoint->getBoundingBox().intersectsRect(brush))
                    continue;
                // The new tag keeps a checkpoint from being counted again on the next move over
                // it. Indices below kShadowLeftLast raise the left counter and the rest the right
                // one; these counters steer the rings at pick-up, not the completion of the
                // stroke.
                checkpoint->setTag(kCheckpointCountedForSide);
                ++(i < kShadowLeftLast ? shadowLeftCount : shadowRightCount);
            }
            return;
        case kMascara:
            if (mascaraCheckpoints.anyCoveredMeeting(brush, kMascaraLeft)) markerHintLeft->HideRoundHint();
            if (mascaraCheckpoints.anyCoveredMeeting(brush, kMascaraRight)) markerHintRight->HideRoundHint();
            return;
        case kBlush:
            if (blushCheckpoints.anyCoveredMeeting(brush, kBlushLeft)) markerHintLeft->HideRoundHint();
            if (blushCheckpoints.anyCoveredMeeting(brush, kBlushRight)) markerHintRight->HideRoundHint();
            return;
        default:
            return;
    }
}

void Phase4::paintAlong(const Stroke& stroke, Vec2 current, Vec2 previous) {
    stroke.painting->eraseAlong(painter, current, previous, {.stampOffset = stroke.values->stampOffset});
}

// --- completions ---

void Phase4::finishEyeShadow() {
    // Replaces the layered painting by plain sprites: the snapshot is cleared, the shadowed lids
    // are parked, and the closed lids return with a texture that includes the shadow. The finish
    // methods share this pattern and then unlock or lead on to the next tool.
    particles->ResetParticle(false, {538, 425}, 0.1f);
    shadowPainting.clear();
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
    setToolState(panelIcons[kMascara], PanelToolState::Ready);
    sendToolHome(useTools[kEyeShadow], kEyeShadow, 0.5f);
    // The timing follows sendToolHome: 0.5 s of delay plus 0.5 s of flight bring the brush home
    // after 1.0 s, and that is when the panel brush reappears and both panel parts fade to the
    // used look.
    shadowBrush->runAction(Sequence::create(DelayTime::create(1.0f), Show::create()));
    // A stroke finished 0.3 s after its pick-up would still have the fade from pickUpTool pending;
    // 0.5 s later it would make the icon ready again.
    stopPickUpFade(kEyeShadow);
    panelIcons[kEyeShadow]->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0, kToolUsed)));
    shadowBrush->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0, kToolUsed)));
    // With no tool in hand, further moves of the same finger do nothing and onTouchesEnded skips
    // returnTool, which would otherwise start a second flight home.
    currentTool = 0;
}

void Phase4::finishMascara() {
    particles->ResetParticle(false, lips->getPosition(), 0.1f);
    mascaraPainting.clear();
    markerHintLeft->HideRoundHint();
    markerHintRight->HideRoundHint();
    HintExit();
    // From here on onTouchesMoved turns the eyes after the finger, with or without a tool, except
    // while the blush is in use.
    eyesFollow = true;
    scheduleNextStep();
    // The eyes open with their make-up; from now on they blink.
    for (lumi::Sprite* s : {leftLashes, rightLashes, leftClosedLid, rightClosedLid}) s->setScale(0);
    leftMadeUpLid->setScale(1);
    rightMadeUpLid->setScale(1);
    Appreciation();
    // Full opacity is what onTouchesBegan checks before it turns the page, so this line arms the
    // button. The lipstick isn't made ready here but in turnToPageTwo, which also ends the endless
    // pulse.
    nextButton->setOpacity(255);
    nextButton->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f))));
    settingPanel->ShowSettingPanel();
    sendToolHome(useTools[kMascara], kMascara, 0.5f);
    stopPickUpFade(kMascara);
    panelIcons[kMascara]->runAction(
        Sequence::create(DelayTime::create(1.0f), Show::create(), FadeTo::create(0, kToolUsed)));
    currentTool = 0;
}

void Phase4::finishLipstick() {
    particles->ResetParticle(false, {538, 323}, 0.1f);
    lipPainting.clear();
    setToolState(panelIcons[kBlush], PanelToolState::Ready);
    // The blush has two parts on the panel, the icon and its brush, and both have to be brought to
    // the ready look.
    blushBrush->setOpacity(255);
    HintExit();
    scheduleNextStep();
    settingPanel->ShowSettingPanel();
    markerHintLeft->HideRoundHint();
    markerHintRight->HideRoundHint();
    Appreciation();
    // The lips sprite parked at the first pick-up comes back with the painted texture and takes
    // over from newLips, so one sprite remains on the face.
    Park(newLips);
    lips->setPosition(kLipsPosition);
    lips->setTexture("ph4_lips2_.png");
    sendToolHome(useTools[kLipstick], kLipstick, 0.5f);
    stopPickUpFade(kLipstick);
    panelIcons[kLipstick]->runAction(
        Sequence::create(DelayTime::create(1.0f), Show::create(), FadeTo::create(0, kToolUsed)));
    currentTool = 0;
}

void Phase4::finishBlush() {
    markerHintLeft->HideRoundHint();
    markerHintRight->HideRoundHint();
    settingPanel->ShowSettingPanel();
    particles->ResetParticle(false, {538, 370}, 0.1f);
    blushPainting.clear();
    Appreciation();
    setToolState(panelIcons[kHairStyle], PanelToolState::Ready);
    lumi::AudioEngine::getInstance()->stopEffect(blushSound);
    HintExit();
    scheduleNextStep();
    sendToolHome(useTools[kBlush], kBlush, 0.5f);
    // The brush was hidden at pick-up, so it must be shown before the fade to the used look can be
    // seen.
    blushBrush->runAction(Sequence::create(DelayTime::create(1.0f), Show::create(), FadeTo::create(0, kToolUsed)));
    stopPickUpFade(kBlush);
    panelIcons[kBlush]->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0, kToolUsed)));
    currentTool = 0;
}

// --- touch end of the two brushes ---

void Phase4::returnBrush(int tool) {
    // Sends an unfinished brush home. Snapshot, checkpoints and started flag stay untouched, which
    // lets the next pick-up resume the stroke. The icon needs no Show here, since these two tools
    // never hide it.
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
    // Lifts the icon above the scene while it is dragged; ZorderChange puts it back to 2 once it
    // is home. The zone is tested against the finger, not the icon, which is drawn 80 higher.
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
    // Two actions run side by side: the flight takes 0.5 s, and the other waits just as long, so
    // the icon keeps its raised order until it has landed.
    icon->runAction(MoveTo::create(0.5f, panelSlots[kHairStyle]));
    icon->runAction(
        Sequence::create(DelayTime::create(0.5f), ZorderChange::create(2), FadeTo::create(0, kToolUsed)));
    Appreciation();
    playEffect("Hair Put.mp3");
    setToolState(panelIcons[kDress], PanelToolState::Ready);
    particles->ResetParticle(false, {520.91705f, 604.5751f}, 0.1f);
    hair->setScale(0);
    newHair->setScale(1);
    currentTool = 0;
}

void Phase4::putOnDress() {
    lumi::Sprite* icon = panelIcons[kDress];
    markerHintLeft->HideRoundHint();
    settingPanel->ShowSettingPanel();
    // Unlike the other steps, no scheduleNextStep follows, because no tool comes after the dress.
    HintExit();
    Appreciation();
    stopPickUpFade(kDress);
    icon->runAction(MoveTo::create(0.5f, panelSlots[kDress]));
    icon->runAction(
        Sequence::create(DelayTime::create(0.5f), ZorderChange::create(2), FadeTo::create(0, kToolUsed)));
    playEffect("Dress Put.mp3");
    // The end of the level and of the game: the celebration, and only the button bar answers from now on.
    particles->ResetParticle(true, {384, 512}, 0.1f);
    TouchOff();
    dress->setScale(0);
    newDress->setScale(1);
    currentTool = 0;
}
