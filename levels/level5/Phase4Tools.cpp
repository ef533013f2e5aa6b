// Level 5: the touch handling. Taking a tool from the panel, following the finger and going back; the next
// arrow turning the panel to page 2; the eye procedure (eyeStep 0-7): the claw hooked into each outer eye
// corner and tapped to pull the eye open, the lens put on the opened eye, the claw tapped to let go.
// The make-up tools, the hair and the dress branch off to Phase4MakeUp.cpp.

#include "app/SceneHelpers.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ImageChange.hpp"
#include "kit/PanelTool.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/ZorderChange.hpp"
#include "levels/level5/Phase4.hpp"
#include "scenes/SettingPanel.hpp"

using lumi::CallFunc;
using lumi::DelayTime;
using lumi::FadeTo;
using lumi::Hide;
using lumi::MoveTo;
using lumi::Place;
using lumi::Sequence;
using lumi::Show;
using lumi::Vec2;
using namespace phase4;

namespace {

// Tag of an icon's "ready again" fade after its pick-up.
constexpr int kPickUpFadeTag = 4801;

// These tools have a sprite of their own that follows the finger. For the others, the lenses, the
// hair and the dress, the panel icon itself is moved.
bool hasUseTool(int tool) {
    return tool == kClaw || tool == kEyeShadow || tool == kMascara || tool == kLipstick || tool == kBlush;
}

}  // namespace

// --- touch handlers ---

void Phase4::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = SceneLayer::touchPoint(touches);

    // Opacity 255 marks the button as armed: finishMascara sets it and turnToPageTwo lowers it to
    // 150, so a second tap on the arrow does nothing.
    if (contains(nextButton, touchPoint) && nextButton->getOpacity() == 255) turnToPageTwo();

    // Tool numbers start at 1 because 0 in currentTool means an empty hand. The loop stops at the
    // first match, so one touch takes one tool, and the lower number wins where icons overlap.
    for (int i = 1; i <= kToolCount; ++i) {
        if (canPickUp(i)) {
            pickUpTool(i);
            break;
        }
    }

    // A touch that has just taken the claw can get here too, as the claw now lies under the
    // finger. That has no effect, because tapClaw ignores the steps Start and LeftDone, in which
    // the claw is carried.
    if (contains(useTools[kClaw], touchPoint)) tapClaw();
}

void Phase4::onTouchesMoved(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = SceneLayer::touchPoint(touches);
    if (eyesFollow && currentTool != kBlush) fun_eyeRotateStart();
    if (currentTool == 0) return;
    // The panel is out of the way while a tool is dragged. Lifting the finger or completing a step
    // shows it again.
    settingPanel->HideSettingPanel();

    const int tool = currentTool;
    // The sprite must be moved before the switch below, since dragClaw and dragLens read its new
    // position for their hit tests. Icons are held 80 above the finger, so that it doesn't cover
    // them.
    if (hasUseTool(tool))
        useTools[tool]->setPosition(touchPoint);
    else
        panelIcons[tool]->setPosition(touchPoint.x, touchPoint.y + 80);

    switch (tool) {
        case kClaw:
            return dragClaw();
        case kLeftLens:
        case kRightLens:
            return dragLens(tool);
        case kEyeShadow:
        case kMascara:
        case kLipstick:
        case kBlush:
            return strokeMove(tool, touches.front());
        default:
            return dragHairOrDress(tool);
    }
}

void Phase4::onTouchesEnded(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = SceneLayer::touchPoint(touches);
    settingPanel->ShowSettingPanel();
    // The checkpoint tests use the painter's box, so it is taken off the face between strokes.
    Park(painter);
    if (eyesFollow) fun_eyeRotateStop();
    // A step completed during the move has already emptied the hand and dealt with its tool, so
    // there is nothing to return. This is also how a hooked claw stays in the eye.
    if (currentTool == 0) return;

    hintForToolLetGo(currentTool);
    returnTool(currentTool);
    currentTool = 0;
}

// --- the panel ---

bool Phase4::canPickUp(int tool) const {
    // Visibility is tested separately because the position test concerns the icon's area: the
    // claw, mascara and lipstick icons are hidden while their tool is out and must not be taken
    // twice.
    lumi::Sprite* icon = panelIcons[tool];
    return contains(icon, touchPoint) && isReady(icon) && icon->isVisible();
}

void Phase4::pickUpTool(int tool) {
    lumi::Sprite* icon = panelIcons[tool];
    currentTool = tool;
    playEffect("tap button.mp3");
    // The icon is locked at once and becomes ready again after 0.8 s, by a fade of zero length. A
    // tool let go immediately needs 0.5 s to fly home, so it has landed 0.3 s before it can be
    // taken again.
    setToolState(icon, PanelToolState::Waiting);
    lumi::Action* fade = icon->runAction(Sequence::create(DelayTime::create(0.8f), FadeTo::create(0, kToolReady)));
    fade->setTag(kPickUpFadeTag);

    switch (tool) {
        case kClaw:
            icon->setVisible(false);
            useTools[kClaw]->setVisible(true);
            useTools[kClaw]->setPosition(touchPoint);
            pointerHint->HideHint();
            // One marker serves both corners: it rings the left corner before the first eye and
            // the right corner once the left eye is done. In the other steps the claw needs no
            // ring.
            if (eyeStep == EyeStep::Start) markerHintLeft->RoundHint({423, 449}, 0.1f);
            if (eyeStep == EyeStep::LeftDone) markerHintLeft->RoundHint({646, 449}, 0.1f);
            return;
        case kMascara:
        case kLipstick:
            icon->setVisible(false);
            useTools[tool]->setVisible(true);
            useTools[tool]->setPosition(touchPoint);
            return pickUpMakeUp(tool);
        case kLeftLens:
            if (eyeStep == EyeStep::LeftLensIn) return;
            // The lens starts right at the finger; the first move lifts it to its dragging height.
            icon->setPosition(touchPoint);
            markerHintLeft->RoundHint({466, 434}, 0.1f);
            pointerHint->HideHint();
            return;
        case kRightLens:
            icon->setPosition(touchPoint);
            markerHintLeft->RoundHint({616, 432}, 0.1f);
            pointerHint->HideHint();
            return;
        default:
            return pickUpMakeUp(tool);
    }
}

// Stops just the tagged fade, so a flight home or any other action on the icon goes on. Steps that
// use a tool up call this, because the fade would otherwise make the icon ready again.
void Phase4::stopPickUpFade(int tool) { panelIcons[tool]->stopActionByTag(kPickUpFadeTag); }

void Phase4::turnToPageTwo() {
    // The pulse can be stopped anywhere between scale 1.0 and 1.1, so the scale has to be reset
    // afterwards.
    nextButton->stopAllActions();
    nextButton->setScale(1);
    setToolState(panelIcons[kLipstick], PanelToolState::Ready);
    playEffect("Other button.mp3");
    nextButton->setOpacity(150);
    // The page is turned by scale: tools numbered up to kMascara vanish and the later ones appear.
    // The tool numbers must therefore keep the order of the pages.
    for (int i = 1; i <= kToolCount; ++i) panelIcons[i]->setScale(i <= kMascara ? 0.0f : 1.0f);
}

void Phase4::hintForToolLetGo(int tool) {
    // The first point of each hint lies on the panel and moves with it, while the second lies on
    // the face and stays. With a panelShiftX of 20, the claw hint would start at x 66 instead of
    // 86 and still lead to 435.
    const float fromX = -static_cast<float>(panelShiftX);
    if (tool == kClaw && eyeStep == EyeStep::Start)
        pointerHint->OneWayHintAnimation(1, 86 + fromX, 516, 435, 440, -1, 1);
    if (tool == kClaw && eyeStep == EyeStep::LeftDone)
        pointerHint->OneWayHintAnimation(1, 86 + fromX, 516, 648, 446, -1, 1);
    if (tool == kLeftLens && eyeStep != EyeStep::LeftLensIn)
        pointerHint->OneWayHintAnimation(0.5f, 96 + fromX, 431, 471, 425, -1, 1);
    if (tool == kRightLens && eyeStep != EyeStep::RightLensIn)
        pointerHint->OneWayHintAnimation(1, 85 + fromX, 344, 632, 430, -1, 1);
}

void Phase4::returnTool(int tool) {
    // Takes back a tool whose step isn't complete. Claw, mascara and lipstick fly home as separate
    // sprites, and their hidden icon reappears after 0.5 s, on arrival. Lenses, hair and dress are
    // the icons themselves, so they just fly back and then drop to their normal order.
    lumi::Sprite* icon = panelIcons[tool];
    switch (tool) {
        case kClaw:
        case kMascara:
        case kLipstick: {
            markerHintLeft->HideRoundHint();
            markerHintRight->HideRoundHint();
            lumi::Sprite* inUse = useTools[tool];
            inUse->runAction(Sequence::create(MoveTo::create(0.5f, panelSlots[tool]), Hide::create(),
                                              Place::create(kParkingPoint)));
            // The claw gets its normal direction back when the flight is over, so it doesn't turn
            // over on the way.
            if (tool == kClaw)
                inUse->runAction(Sequence::create(DelayTime::create(0.5f),
                                                  CallFunc::create([inUse] { inUse->setFlippedX(false); })));
            icon->runAction(Sequence::create(DelayTime::create(0.5f), Show::create()));
            return;
        }
        case kEyeShadow:
        case kBlush:
            return returnBrush(tool);
        default:
            markerHintLeft->HideRoundHint();
            icon->runAction(MoveTo::create(0.5f, panelSlots[tool]));
            icon->runAction(Sequence::create(DelayTime::create(0.5f), ZorderChange::create(2)));
            return;
    }
}

// --- the eye procedure ---

void Phase4::dragClaw() {
    // Hooks the claw into a corner when either the probe at its hook or the finger reaches the
    // zone. The step decides which corner counts: the left one at Start, the right one at
    // LeftDone; otherwise the claw just follows the finger.
    lumi::Sprite* claw = useTools[kClaw];
    toolProbe->setPosition(claw->getPosition() + kClawHookOffset);
    const lumi::Rect probe = toolProbe->getBoundingBox();
    // The hook hangs below the finger; the pointing hand leads the finger itself to the corner, so that
    // counts too.
    const bool left = probe.intersectsRect(kLeftHookZone) || kLeftCornerByFinger.containsPoint(touchPoint);
    const bool right = probe.intersectsRect(kRightHookZone) || kRightCornerByFinger.containsPoint(touchPoint);

    if (left && eyeStep == EyeStep::Start) {
        markerHintLeft->HideRoundHint();
        redMarks[1]->setVisible(true);
        Appreciation();
        settingPanel->ShowSettingPanel();
        pointerHint->OneWayHintAnimation(0.2f, 405, 509, 400, 546, -1, 1);
        claw->setPosition(kClawHookedLeft);
        claw->setFlippedX(true);
        eyeStep = EyeStep::LeftHooked;
        currentTool = 0;  // hooked: lifting the finger leaves it in the eye
    } else if (right && eyeStep == EyeStep::LeftDone) {
        // The ring at the right corner was shown with the left marker in pickUpTool, so that is
        // the one to hide.
        markerHintLeft->HideRoundHint();
        redMarks[2]->setVisible(true);
        settingPanel->ShowSettingPanel();
        Appreciation();
        pointerHint->OneWayHintAnimation(0.2f, 667, 467, 681, 511, -1, 1);
        claw->setPosition(kClawHookedRight);
        eyeStep = EyeStep::RightHooked;
        // As on the left, the claw stays hooked, and the next change comes from a tap on it.
        currentTool = 0;
    }
}

void Phase4::tapClaw() {
    lumi::Sprite* claw = useTools[kClaw];
    const float fromX = -static_cast<float>(panelShiftX);
    // The wait of 0.6 s lets the claw's 0.5 s move back to the corner finish first; two moves at
    // once would pull the sprite both ways. Hiding comes before the jump to the parking point, so
    // the jump isn't seen.
    auto sendClawHome = [this, claw] {
        claw->runAction(Sequence::create(DelayTime::create(0.6f), MoveTo::create(0.5f, panelSlots[kClaw]),
                                         Hide::create(), Place::create(kParkingPoint)));
    };
    switch (eyeStep) {
        case EyeStep::LeftHooked:  // pull the left eye open
            claw->runAction(MoveTo::create(0.5f, kClawPullLeft));
            pointerHint->HideHint();
            redMarks[1]->setVisible(false);
            settingPanel->ShowSettingPanel();
            playEffect("Skin pull With Claw.mp3");
            pointerHint->OneWayHintAnimation(0.5f, 96 + fromX, 431, 471, 425, -1, 1);
            leftEye->runAction(ImageChange::create("ph4_left_eye2.png", 0.3f));
            // The lens becomes available just now, with the eye open. dragLens doesn't check the
            // step itself, so it relies on this order.
            setToolState(panelIcons[kLeftLens], PanelToolState::Ready);
            eyeStep = EyeStep::LeftOpen;
            return;
        case EyeStep::LeftLensIn:  // let the left eye go, the claw back to the panel
            claw->runAction(MoveTo::create(0.5f, kClawHookedLeft));
            pointerHint->HideHint();
            settingPanel->ShowSettingPanel();
            playEffect("Skin pull With Claw.mp3");
            leftEye->runAction(ImageChange::create("ph4_left_eye1.png", 0.3f));
            eyeStep = EyeStep::LeftDone;
            particles->ResetParticle(false, {464.9829f, 432.8005f}, 0.3f);
            pointerHint->OneWayHintAnimation(1.5f, 86 + fromX, 516, 648, 446, -1, 1);
            // The claw turns back at 0.6 s, between the move to the corner and the flight home.
            // The icon appears at 1.1 s, which is 0.6 s of waiting plus 0.5 s of flight.
            claw->runAction(
                Sequence::create(DelayTime::create(0.6f), CallFunc::create([claw] { claw->setFlippedX(false); })));
            sendClawHome();
            panelIcons[kClaw]->runAction(Sequence::create(DelayTime::create(1.1f), Show::create()));
            currentTool = 0;
            return;
        case EyeStep::RightHooked:  // pull the right eye open
            claw->runAction(MoveTo::create(0.5f, kClawPullRight));
            pointerHint->HideHint();
            redMarks[2]->setVisible(false);
            settingPanel->ShowSettingPanel();
            playEffect("Skin pull With Claw.mp3");
            pointerHint->OneWayHintAnimation(0.2f, 85 + fromX, 344, 632, 430, -1, 1);
            setToolState(panelIcons[kRightLens], PanelToolState::Ready);
            rightEye->runAction(ImageChange::create("ph4_right_eye2.png", 0.3f));
            eyeStep = EyeStep::RightOpen;
            return;
        case EyeStep::RightLensIn:  // let the right eye go: the eyes close, the claw is finished
            claw->runAction(MoveTo::create(0.5f, kClawHookedRight));
            markerHintLeft->HideHint();
            pointerHint->HideHint();
            settingPanel->ShowSettingPanel();
            // The closed lids wait 0.5 s, until the claw has moved back to the corner. They are
            // the lids that pickUpMakeUp captures for the eye shadow.
            leftClosedLid->runAction(Sequence::create(DelayTime::create(0.5f), Place::create(kLeftLidOnEye)));
            rightClosedLid->runAction(Sequence::create(DelayTime::create(0.5f), Place::create(kRightLidOnEye)));
            rightEye->runAction(ImageChange::create("ph4_right_eye1.png", 0.3f));
            HintExit();
            scheduleNextStep();
            playEffect("Skin pull With Claw.mp3");
            particles->ResetParticle(false, {614.7891f, 428.82837f}, 0.3f);
            sendClawHome();
            // The claw is used up, so a fade still pending from its pick-up must not make it ready
            // again.
            stopPickUpFade(kClaw);
            panelIcons[kClaw]->runAction(
                Sequence::create(DelayTime::create(1.0f), Show::create(), FadeTo::create(0, kToolUsed)));
            shadowBrush->setOpacity(255);
            setToolState(panelIcons[kEyeShadow], PanelToolState::Ready);
            currentTool = 0;
            return;
        default:
            return;  // hanging in the eye while it waits for its lens, or not out at all
    }
}

void Phase4::dragLens(int tool) {
    // Moves the probe along with the lens and, at the first contact with the eyeball, swaps the
    // dragged icon for the eyeball sprite that wears the lens. Until then each move ends at the
    // contact test.
    lumi::Sprite* icon = panelIcons[tool];
    const bool isLeft = tool == kLeftLens;
    lumi::Sprite* eyeball = isLeft ? leftEyeball : rightEyeball;
    toolProbe->setPosition(icon->getPosition());
    icon->setLocalZOrder(205);
    // The probe under the lens touching the eyeball places it; so does the finger on the eyeball, where the
    // pointing hand leads it.
    const lumi::Rect eyeBox = eyeball->getBoundingBox();
    if (!meets(toolProbe, eyeball) && !eyeBox.containsPoint(touchPoint)) return;

    settingPanel->ShowSettingPanel();
    (isLeft ? leftLensEyeball : rightLensEyeball)->setScale(1);
    if (isLeft) {
        particles->ResetParticle(false, {463, 436}, 0.1f);
        playEffect("Lance put.mp3");
        pointerHint->OneWayHintAnimation(0.1f, 390, 530, 390, 494, -1, 1);
        Appreciation();
    } else {
        particles->ResetParticle(false, {618, 429}, 0.1f);
        Appreciation();
        playEffect("Lance put.mp3");
        pointerHint->OneWayHintAnimation(0.1f, 670, 475, 670, 465, -1, 1);
    }
    markerHintLeft->HideRoundHint();
    // Used up: its "ready again" fade must not bring it back.
    stopPickUpFade(tool);
    // Scale 0 and the parking point remove the lens from the panel, and the Waiting state keeps it
    // from being picked up.
    icon->setScale(0);
    icon->setPosition(kParkingPoint);
    setToolState(icon, PanelToolState::Waiting);
    // This step opens the release branch in tapClaw; until it is set, tapping the claw in the open
    // eye does nothing.
    eyeStep = isLeft ? EyeStep::LeftLensIn : EyeStep::RightLensIn;
    currentTool = 0;
}

// Called right after HintExit in the steps that lead on to another one; the 0.7 s leave a pause
// before HintEntry.
void Phase4::scheduleNextStep() { scheduleOnce(&Phase4::HintEntry, 0.7f); }

// Sends a tool sprite to its slot after a delay, then hides and parks it. The whole trip takes the
// delay plus 0.5 s; callers pass 0.5 and so time the return of the panel icon to 1.0 s.
void Phase4::sendToolHome(lumi::Sprite* tool, int slot, float delay) {
    tool->runAction(Sequence::create(DelayTime::create(delay), MoveTo::create(0.5f, panelSlots[slot]),
                                     Hide::create(), Place::create(kParkingPoint)));
}
