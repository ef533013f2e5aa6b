// Level 2: the operation. Touch handlers, the five tool steps with their drops, pulls, taps, reactions,
// voices and hints, and the end of the level.

#include <cmath>

#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ImageChange.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/ZorderChange.hpp"
#include "levels/level2/Phase2.hpp"
#include "scenes/SettingPanel.hpp"

using lumi::DelayTime;
using lumi::MoveBy;
using lumi::MoveTo;
using lumi::Place;
using lumi::RotateBy;
using lumi::Sequence;
using lumi::Spawn;
using lumi::Vec2;

namespace {

// How each tool is held while it is dragged from the panel, and what its drop aims at.
struct ToolGrip {
    Vec2 roundTarget;  // the round hint shown at pick-up
    float roundDelay;
    Vec2 toolOffset;      // use tool from the finger
    bool usesProbe;       // false: the use tool's own box is the tip (the hand)
    Vec2 probeOffset;     // working tip from the finger
    bool aimsAtIncision;  // else at the nostril
};

constexpr ToolGrip kGrips[Phase2::kToolCount + 1] = {
    {},
    {{508.919556f, 652.483826f}, 0.01f, {0, 80}, false, {}, false},             // hand
    {{576.851196f, 534.697937f}, 0.05f, {0, -60}, true, {0, -210}, false},      // retractors
    {{542.966431f, 559.584534f}, 0.05f, {-60, 60}, true, {-120, 120}, true},    // tongs
    {{542.966431f, 559.584534f}, 0.05f, {-40, 40}, true, {-70, 100}, true},     // needle
    {{537.940491f, 540.615601f}, 0.05f, {-100, 60}, true, {-230, 130}, false},  // scalpel
};

// The hand pulls the nose inside this fixed area; the scalpel counts here as well as on itself.
constexpr lumi::Rect kHandPullArea{460.119049f, 589.578186f, 130, 170};
constexpr lumi::Rect kScalpelPullArea{532.91449f, 494.733368f, 120, 80};

constexpr float kPullMinimum = 60;
constexpr float kScalpelPullMinimum = 35;
constexpr float kPullMaximum = 100;

constexpr Vec2 kBurstOnNostril{533.887268f, 561.611145f};

constexpr const char* kNormalFace = "ph2_character_Normal.png";
constexpr const char* kCryFace = "ph2_character_Cry.png";

// One push of the prosthesis with the tongs (the fourth has no slide hint).
struct TongsPush {
    bool slideHint;
    Vec2 hintFrom, hintTo;
    Vec2 prosthesisTo;
    uint8_t shapeOpacity;
    Vec2 toolTo;
};

constexpr TongsPush kTongsPushes[4] = {
    {true, {610.76062f, 390}, {510.76062f, 520}, {533, 610}, 50, {564, 524}},
    {true, {591.76062f, 410}, {491.76062f, 540}, {515, 630}, 100, {543, 556}},
    {true, {561.76062f, 440}, {461.76062f, 620}, {497, 674}, 150, {515, 600}},
    {false, {}, {}, {497, 741}, 255, {491, 641}},
};

void play(const char* file) { lumi::AudioEngine::getInstance()->playEffect(file, false); }

}  // namespace

// --- touch handlers ---

void Phase2::updateTouchPoint(const std::vector<lumi::Touch>& touches) {
    touchPoint = SceneLayer::touchPoint(touches);
}

void Phase2::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    updateTouchPoint(touches);
    touchStart = touchPoint;

    if (canPickUp(kHand)) return pickUpTool(kHand);
    if (canPickUp(kRetractors)) return pickUpTool(kRetractors);
    if (toolState[kNeedle] == 4 && useTools[kRetractors]->getBoundingBox().containsPoint(touchPoint))
        return takeOutRetractors();
    if (canPickUp(kTongs)) return pickUpTool(kTongs);
    if (canPickUp(kNeedle)) return pickUpTool(kNeedle);
    if (useTools[kNeedle]->getBoundingBox().containsPoint(touchPoint) && toolState[kNeedle] == 3)
        return tapNeedle();
    if (canPickUp(kScalpel)) return pickUpTool(kScalpel);
}

void Phase2::onTouchesMoved(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    updateTouchPoint(touches);

    auto onTool = [this](int tool) { return useTools[tool]->getBoundingBox().containsPoint(touchPoint); };
    const int hand = toolState[kHand], retractors = toolState[kRetractors], tongs = toolState[kTongs];
    const int scalpel = toolState[kScalpel];

    if (hand == 1) return dragTool(kHand);
    if (kHandPullArea.containsPoint(touchPoint) && readyForPull(kHand) && (hand == 3 || hand == 4))
        return handPull();
    if (retractors == 1) return dragTool(kRetractors);
    if (onTool(kRetractors) && readyForPull(kRetractors) && (retractors == 3 || retractors == 4))
        return retractorsPull();
    if (tongs == 1) return dragTool(kTongs);
    if (onTool(kTongs) && readyForPull(kTongs) && tongs >= 3 && tongs <= 6) return tongsPull();
    if (toolState[kNeedle] == 1) return dragTool(kNeedle);
    if (scalpel == 1) return dragTool(kScalpel);
    if ((onTool(kScalpel) || kScalpelPullArea.containsPoint(touchPoint)) && readyForPull(kScalpel) &&
        (scalpel == 3 || scalpel == 4))
        return scalpelPull();
}

void Phase2::onTouchesEnded(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    updateTouchPoint(touches);
    Park(probeDot);

    // A tool let go off its target goes back to the panel.
    int tool = 0;
    for (int n : {kHand, kRetractors, kTongs, kNeedle, kScalpel}) {
        if (toolState[n] == 1) {
            tool = n;
            break;
        }
    }
    if (tool == 0) return;
    roundHint->HideRoundHint();
    toolState[tool] = 0;
    Park(useTools[tool]);
    panelIcons[tool]->setPosition(toolHome);
    Show_setting();
    Gate(0.15f);
}

// --- picking up, dragging, dropping ---

bool Phase2::canPickUp(int tool) const {
    return panelIcons[tool]->getBoundingBox().containsPoint(touchPoint) && panelIcons[tool]->getOpacity() == 255 &&
           toolState[tool] == 0;
}

void Phase2::pickUpTool(int tool) {
    TapSound();
    hint->HideHint();
    Round(kGrips[tool].roundTarget, kGrips[tool].roundDelay);
    toolHome = panelIcons[tool]->getPosition();
    useTools[tool]->setPosition(touchPoint);
    Park(panelIcons[tool]);
    Hide_setting();
    toolState[tool] = 1;
}

void Phase2::dragTool(int tool) {
    const ToolGrip& grip = kGrips[tool];
    useTools[tool]->setPosition(touchPoint + grip.toolOffset);
    lumi::Rect tip = useTools[tool]->getBoundingBox();
    if (grip.usesProbe) {
        probeDot->setPosition(touchPoint + grip.probeOffset);
        tip = probeDot->getBoundingBox();
    }
    // Hidden sprites keep their boxes: the nostril and the incision are targets before they show.
    lumi::Sprite* target = grip.aimsAtIncision ? incision : openNostril;
    if (tip.intersectsRect(target->getBoundingBox())) dropTool(tool);
}

void Phase2::dropTool(int tool) {
    roundHint->HideRoundHint();
    Show_setting();
    Park(probeDot);
    toolState[tool] = 3;
    lumi::Sprite* used = useTools[tool];

    switch (tool) {
        case kHand:
            PutSound();
            // From here on the arrow points down.
            directionArrow->setFlippedY(true);
            moveArrowLater({516.863831f, 677.451538f});
            OneWay({520.917053f, 587.551636f}, {520.917053f, 387.551636f});
            used->runAction(MoveTo::create(0.3f, {473, 518}));
            Gate(0.4f);
            break;
        case kRetractors:
            PutSound();
            OneWay({560.85498f, 500.675751f}, {560.85498f, 600});
            moveArrowLater({563.88092f, 575.554138f});
            used->runAction(MoveTo::create(0.4f, {559, 713}));
            Gate(0.4f);
            Face("ph2_character_Sad.png", 0.3f);
            break;
        case kTongs:
            PutSound();
            OneWay({641.76062f, 390}, {541.76062f, 520});
            moveArrowLater({551.883484f, 556.585205f});
            // Under the nose front and the prosthesis once in place.
            used->runAction(Sequence::create(MoveTo::create(0.25f, {609, 495}), ZorderChange::create(4)));
            Gate(0.4f);
            break;
        case kNeedle:
            Face(kCryFace, 0);
            play("stitches.mp3");
            roundHint->setLocalZOrder(50);
            Round({569.8797f, 564.610535f}, 0.6f);
            used->runAction(Sequence::create(MoveTo::create(0.2f, {579, 483}), RotateBy::create(0.2f, -30),
                                             DelayTime::create(0.2f), RotateBy::create(0.2f, 30),
                                             MoveTo::create(0.2f, {593, 505})));
            appearLater(stitches[1], 0.3f);
            appearLater(stitches[2], 0.4f);
            appearLater(stitches[3], 0.5f);
            Gate(1.0f);
            break;
        case kScalpel:
            PutSound();
            OneWay({580, 480}, {580, 540});
            moveArrowLater({561, 552});
            used->runAction(MoveTo::create(0.4f, {687, 483}));
            Gate(0.4f);
            break;
        default:
            break;
    }
}

// --- pulls ---

bool Phase2::pullCounts(float minimum) {
    const float distance = std::fabs(touchStart.y - touchPoint.y);
    if (!(distance > minimum && distance < kPullMaximum)) return false;
    dragDelta = {0, touchStart.y - touchPoint.y};
    return true;
}

bool Phase2::readyForPull(int tool) const { return useTools[tool]->getNumberOfRunningActions() == 0; }

void Phase2::handPull() {
    if (!pullCounts(kPullMinimum) || dragDelta.y <= 0) return;  // downwards
    lumi::Sprite* hand = useTools[kHand];
    if (toolState[kHand] == 3) {
        play("Nose Pull Down.mp3");
        hint->HideHint();
        OneWay({520.917053f, 587.551636f}, {520.917053f, 387.551636f});
        Gate(0.3f);
        hand->runAction(Spawn::create(RotateBy::create(0.25f, -12), MoveBy::create(0.25f, {40, -80})));
        toolState[kHand] = 4;
        return;
    }
    expression->runAction(Sequence::create(DelayTime::create(0.5f),
                                           ImageChange::create("ph2_character_Happy_1.png"),
                                           DelayTime::create(1.5f), ImageChange::create(kNormalFace)));
    play("Nose Pull Down.mp3");
    hint->HideHint();
    Park(directionArrow);
    Gate(0.6f);
    hand->runAction(
        Sequence::create(MoveBy::create(0.25f, {0, -50}), DelayTime::create(0.1f), Place::create(kParkingPoint)));
    toolState[kHand] = 5;
    scheduleOnce(&Phase2::visible_false, 0.35f);
}

void Phase2::retractorsPull() {
    if (!pullCounts(kPullMinimum) || dragDelta.y >= 0) return;  // upwards
    lumi::Sprite* retractors = useTools[kRetractors];
    if (toolState[kRetractors] == 3) {
        play("Skin pull With Claw.mp3");
        hint->HideHint();
        OneWay({550.85498f, 520.675751f}, {550.85498f, 620});
        moveArrowLater({553.88092f, 575.554138f});
        Gate(0.6f);
        retractors->runAction(Spawn::create(RotateBy::create(0.2f, -5), MoveTo::create(0.2f, {530, 724})));
        openNostril->setVisible(true);
        toolState[kRetractors] = 4;
        return;
    }
    Speak("NOW USE THE SCALE PILL TO MAKE AN INSISION .mp3", 3, 2);
    play("Skin pull With Claw.mp3");
    hint->HideHint();
    Park(directionArrow);
    BlinkAtIcon(kScalpel);
    Burst(0, kBurstOnNostril, 0.2f);
    Gate(0.6f);
    // The retractors stay in the nostril until the stitches are done.
    retractors->runAction(Spawn::create(RotateBy::create(0.1f, -5), MoveTo::create(0.1f, {493, 745})));
    openNostril->setTexture("ph3_character_nose_open2.png");
    panelIcons[kScalpel]->setOpacity(255);
    panelIcons[kRetractors]->setOpacity(150);
    Face(kNormalFace, 0.3f);
    toolState[kRetractors] = 5;
}

void Phase2::scalpelPull() {
    if (!pullCounts(kScalpelPullMinimum) || dragDelta.y >= 0) return;  // upwards
    lumi::Sprite* scalpel = useTools[kScalpel];
    if (toolState[kScalpel] == 3) {
        Face(kCryFace, 0);
        play("Knife.mp3");
        hint->HideHint();
        OneWay({580, 480}, {580, 540});
        Gate(0.6f);
        scalpel->runAction(MoveTo::create(0.25f, {691, 500}));
        incision->setVisible(true);
        toolState[kScalpel] = 4;
        return;
    }
    Face(kNormalFace, 0.3f);
    Speak("LET'S PUT THE PROSTESIS INTO THE NOSE TRILL WITH THE HELP OF TONGS .mp3", 4, 3);
    play("Knife.mp3");
    hint->HideHint();
    Park(directionArrow);
    BlinkAtIcon(kTongs);
    Burst(0, kBurstOnNostril, 0.2f);
    Gate(0.6f);
    scalpel->runAction(Sequence::create(MoveTo::create(0.1f, {698, 515}), Place::create(kParkingPoint)));
    incision->setTexture("ph3_character_cut_2.png");
    panelIcons[kScalpel]->runAction(Sequence::create(DelayTime::create(0.1f), Place::create(toolHome)));
    panelIcons[kScalpel]->setOpacity(150);
    panelIcons[kTongs]->setOpacity(255);
    toolState[kScalpel] = 5;
}

void Phase2::tongsPull() {
    if (!pullCounts(kPullMinimum) || dragDelta.y >= 0) return;  // upwards
    const int state = toolState[kTongs];
    const TongsPush& push = kTongsPushes[state - 3];
    const bool last = state == 6;
    if (state == 3) Face("ph2_character_Scary.png", 0);
    if (last) {
        Face(kNormalFace, 0.3f);
        Speak("STITCH THE WOUND WITH STU NEEDLE .mp3", 2, 4);
    }
    play("New Tongs Push in Nose.mp3");
    hint->HideHint();
    if (push.slideHint) OneWay(push.hintFrom, push.hintTo);
    Gate(0.6f);
    prosthesis->runAction(MoveTo::create(0.2f, push.prosthesisTo));
    useTools[kTongs]->runAction(MoveTo::create(0.2f, push.toolTo));
    noseShape->runAction(lumi::FadeTo::create(0.2f, push.shapeOpacity));
    if (state == 3) {
        prosthesis->setVisible(true);
        noseFront->setVisible(true);
    }
    if (last) {
        Park(directionArrow);
        BlinkAtIcon(kNeedle);
        Burst(0, kBurstOnNostril, 0.2f);
        panelIcons[kNeedle]->setOpacity(255);
        panelIcons[kScalpel]->setOpacity(150);
        // The tongs stay on the face and their icon never comes back; dim it so that the needle's is the
        // only active icon.
        panelIcons[kTongs]->setOpacity(150);
    }
    toolState[kTongs] = state + 1;
}

// --- the needle's tap and the retractors' removal ---

void Phase2::tapNeedle() {
    Face(kNormalFace, 0.5f);
    play("stitches.mp3");
    hint->HideHint();
    roundHint->HideRoundHint();
    Round({526.915771f, 616.491455f}, 0.6f);  // on the retractors, to take them out next
    Burst(0, kBurstOnNostril, 0.2f);
    toolState[kNeedle] = 4;
    useTools[kNeedle]->runAction(Sequence::create(RotateBy::create(0.2f, -30), DelayTime::create(0.2f),
                                                  RotateBy::create(0.2f, 30),
                                                  MoveTo::create(0.2f, kParkingPoint)));
    panelIcons[kNeedle]->runAction(Sequence::create(DelayTime::create(0.8f), Place::create(toolHome)));
    appearLater(stitches[4], 0.2f);
    appearLater(stitches[5], 0.25f);
    appearLater(stitches[6], 0.3f);
    appearLater(stitches[7], 0.35f);
    Gate(1.0f);
    panelIcons[kNeedle]->setOpacity(150);
}

void Phase2::takeOutRetractors() {
    Speak("WELLDONE USE YOUR HAND TO FIX THE NOSE.mp3", 3, 5);
    TapSound();
    hint->HideHint();
    roundHint->HideRoundHint();
    roundHint->setLocalZOrder(19);
    BlinkAtIcon(kHand);
    Park(useTools[kRetractors]);
    panelIcons[kRetractors]->setPosition(78.0f - panelShiftX, 442);
    panelIcons[kRetractors]->setOpacity(150);
    panelIcons[kHand]->setOpacity(255);
}

// --- the end of the level ---

void Phase2::visible_false() {
    for (int i = 1; i <= kStitchCount; ++i) stitches[i]->setVisible(false);
    noseFront->setVisible(false);
    openNostril->setVisible(false);
    incision->setVisible(false);
    Park(useTools[kTongs]);
    Park(noseShape);
    Park(prosthesis);
    nose->setTexture("ph3_character_nose2.png");
    Burst(0, {529.996216f, 591.523743f}, 0);
    Burst(1, {512, 384}, 0.8f);
    settingPanel->NextZoominZoomOut();
}

// --- building blocks of the reactions ---

void Phase2::OneWay(Vec2 from, Vec2 to) { hint->OneWayHintAnimation(0.3f, from.x, from.y, to.x, to.y, -2, 1); }

void Phase2::Blink(Vec2 point) { hint->BlinkHint(point, 0.6f); }

void Phase2::BlinkAtIcon(int tool) { Blink(panelIcons[tool]->getPosition() + Vec2(40, -40)); }

void Phase2::Round(Vec2 point, float delay) { roundHint->RoundHint(point, delay); }

void Phase2::Burst(int kind, Vec2 point, float delay) { particles->ResetParticle(kind == 1, point, delay); }

void Phase2::Gate(float seconds) { Touch_Method(seconds); }

void Phase2::Face(const std::string& file, float delay) {
    expression->runAction(Sequence::create(DelayTime::create(delay), ImageChange::create(file)));
}

void Phase2::Speak(const std::string& voice, int moreLipsing, int group) {
    hide_all_lbl();
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();
    audio->stopAllEffects();
    audio->playEffect(voice, false);
    doctor->setAnimation(1, "Lipsing", false);
    for (int i = 0; i < moreLipsing; ++i) doctor->addAnimation(1, "Lipsing", false, 0);
    showLabelGroup(group);
}

void Phase2::moveArrowLater(Vec2 point) {
    directionArrow->runAction(Sequence::create(DelayTime::create(0.3f), Place::create(point)));
}

void Phase2::appearLater(lumi::Node* node, float delay) {
    node->runAction(Sequence::create(DelayTime::create(delay), lumi::Show::create()));
}
