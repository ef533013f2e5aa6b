// Level 5: building the scene, the doctor and the instruction panel, the praise, the blinking and the
// eyes following the finger, and the way out by the back key. The touches and the eye procedure are in
// Phase4Tools.cpp, the make-up, the hair and the dress in Phase4MakeUp.cpp.

#include "levels/level5/Phase4.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "app/GameGlobals.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Random.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ImageChange.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/SoundAction.hpp"
#include "scenes/SettingPanel.hpp"

using lumi::DelayTime;
using lumi::FadeTo;
using lumi::MoveTo;
using lumi::Sequence;
using lumi::Vec2;
using namespace phase4;

namespace {

constexpr lumi::Color3B kNameColour{64, 100, 238};
constexpr lumi::Color3B kMarkerYellow{255, 255, 0};

// Builds the name a node carries in the dump, so indexedName("panelIcons", 3) gives
// "panelIcons[3]". The number is the real array index, which starts at 1 for tools and marks.
std::string indexedName(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

}  // namespace

bool Phase4::init() {
    // Must be settled before anything is placed: the tool panel and the pointer's path subtract
    // this shift, the text panel adds it. With 120 the tool panel's shown x goes from 85.6 to
    // -34.4. On other screens it stays 0.
    if (isIphone5) panelShiftX = 120;
    // The scene layer, whichLevel 5, the promotion pop-up away, back key off and touches on, the bar and
    // the particle layer.
    setUpLevel({.whichLevel = 5, .screenName = "QZT_Phase4", .touchDelay = 0});

    markerHintLeft = addHint("markerHintLeft", 100);
    markerHintLeft->roundMarker->setColor(kMarkerYellow);
    markerHintRight = addHint("markerHintRight", 100);
    markerHintRight->roundMarker->setColor(kMarkerYellow);
    pointerHint = addHint("pointerHint", 210);

    // The local Ref holds the new layer until addChild() hands it to the tree. After that
    // faceLayer is a plain pointer which stays good only as long as the tree keeps the layer.
    lumi::Ref<lumi::Layer> patientLayer = lumi::Layer::create();
    faceLayer = patientLayer.get();
    faceLayer->setName("faceLayer");
    addChild(patientLayer, 1);

    // One interval drawn once, between 3 and 4 s.
    const float blinkInterval = 3.0f + static_cast<float>(lumi::random32() / 4294967296.0);
    // The lids that the callback animates are created further down in this same call, well before
    // the first interval of at least 3 s can run out.
    schedule(&Phase4::Eye_Blink, blinkInterval);

    background = createSprite(this, "Phase4_ipad.png", 512, 384, 0);
    background->setName("background");

    // From 8.3 s the hand slides, over and over, from the claw towards the left eye.
    pointerHint->OneWayHintAnimation(8.3f, 86.0f - panelShiftX, 516, 435, 440, -1, 1);

    createPatient();
    followFactor = kFollowFactor;
    // The rest places are read from the sprites, so this must come after createPatient() and
    // before anything moves the lens eyeballs. Both eye-following methods measure from these two
    // points.
    restLeft = leftLensEyeball->getPosition();
    restRight = rightLensEyeball->getPosition();

    toolProbe = createSprite(this, "ph4_Eyeball_left_defult.png", kToolProbeStart, 10);
    toolProbe->setName("toolProbe");
    toolProbe->setVisible(false);

    createPanel();
    createPaintingTargets();

    instructionPanel.build(this, {.panelFile = "p1_textpanel.png",
                                  .panelAt = {kTextPanelStart.x + panelShiftX, kTextPanelStart.y},
                                  .panelZ = 5,
                                  .raisedAt = kTextPanelShown,
                                  .loweredAt = kTextPanelHidden,
                                  .doctorAt = {kDoctorInPanel.x + panelShiftX, kDoctorInPanel.y},
                                  .doctorZ = 0});
    // The panel and the doctor exist only once build() has run. These members are shortcuts to
    // nodes that instructionPanel created, and the lines below already use the doctor.
    textPanel = instructionPanel.panel();
    doctor = instructionPanel.doctor();
    // hintStep is still 0 here, so this first call raises it to 1 and announces the eye procedure.
    scheduleOnce(&Phase4::HintEntry, 0.5f);
    doctor->setScale(1, 1);
    doctor->setToSetupPose();
    doctor->setAnimation(1, "Idle_EB", false);
    schedule(&Phase4::randomeAnimationGirl);

    instructionPanel.addInstructions(
        kStepLabels,
        {.sentenceColour = {0, 0, 0}, .wordColour = kNameColour, .namePrefix = "stepLabels", .hidden = true});
    // Needs the labels that addInstructions() has just made, since it measures and moves them.
    fitStepLabels();

    // Comes after the building because it changes nodes that must exist by now: the bar, the
    // background and the layer's own scale.
    if (isIphone5) applyWideScreenLayout();

    // The analytics reporter with "QZT_Phase4", the back key on after 2 s.
    finishLevel();
    return true;
}

void Phase4::createPatient() {
    // Runs parallel to kPatient: entry i receives the sprite built from row i, so index 4 is
    // newLips in both. A changed order still compiles but puts a picture behind the wrong member,
    // so move rows and entries together.
    lumi::Sprite** members[] = {
        &body,          &dress,           &newDress,
        &face,          &newLips,         &lips,
        &nose,          &leftEyeWhite,    &rightEyeWhite,
        &leftEyeball,   &rightEyeball,    &leftEye,
        &rightEye,      &leftShadowedLid, &rightShadowedLid,
        &leftClosedLid, &rightClosedLid,  &leftLashes,
        &rightLashes,   &eyebrows,        &hair,
        &newHair,       &leftLensEyeball, &rightLensEyeball,
        &leftMadeUpLid, &rightMadeUpLid,  &leftBlush,
        &rightBlush,
    };
    // A row added to or taken from kPatient stops the build here, as a reminder to change the
    // member list as well. The order is not checked.
    static_assert(std::size(kPatient) == 28);
    for (size_t i = 0; i < std::size(kPatient); ++i) {
        const PatientPart& part = kPatient[i];
        // The two made-up lids go straight into the scene at z 2 while faceLayer sits at z 1. They
        // are therefore drawn over the whole face, whatever z its parts have inside their own
        // layer.
        lumi::Node* parent = part.inScene ? static_cast<lumi::Node*>(this) : faceLayer;
        lumi::Sprite* sprite = createSprite(parent, part.file, part.position, part.z);
        sprite->setName(part.name);
        // The two ways of starting unseen are undone differently: a Hidden part needs
        // setVisible(true), a ScaleZero part needs a new scale. The closed and shadowed lids use
        // neither and simply wait far off screen at (10000, 10000).
        if (part.start == PatientPart::Hidden) sprite->setVisible(false);
        if (part.start == PatientPart::ScaleZero) sprite->setScale(0);
        *members[i] = sprite;
    }
}

void Phase4::createPanel() {
    // The entry runs on fixed times: the panel slides in from 7.0 to 7.3 s, the arrows appear at
    // 7.1 s and the icons arrive from 8.0 to 8.3 s, just when the pointer hint starts. Change one
    // delay and the sounds and the hint need the same change.
    toolPanel = createSprite(this, "phase4_panel.png", kPanelHidden.x - panelShiftX, kPanelHidden.y, 2);
    toolPanel->setName("toolPanel");
    toolPanel->runAction(Sequence::create(DelayTime::create(7.0f),
                                          MoveTo::create(0.3f, {kPanelShown.x - panelShiftX, kPanelShown.y})));
    runAction(Sequence::create(DelayTime::create(7.0f), SoundAction::create("Panel Entry.mp3", 0.42f)));
    runAction(Sequence::create(DelayTime::create(8.0f), SoundAction::create("Tool Entry & Exit.mp3", 0.16f)));

    nextButton = createSprite(this, "phase4_next.png", kNextButton.x - panelShiftX, kNextButton.y, 2);
    nextButton->setName("nextButton");
    prevButton = createSprite(this, "phase4_prev.png", kPrevButton.x - panelShiftX, kPrevButton.y, 2);
    prevButton->setName("prevButton");
    // The arrows are not children of the panel and do not slide with it. They stay transparent
    // and, with a fade of 0 s, jump to the dim 150 while the panel is moving in.
    for (lumi::Sprite* arrow : {nextButton, prevButton}) {
        arrow->setOpacity(0);
        arrow->runAction(Sequence::create(DelayTime::create(7.1f), FadeTo::create(0, 150)));
    }

    char file[40];
    for (int i = 1; i <= kToolCount; ++i) {
        // Keeps the shifted home of each icon, the place its entry move ends at. Icon 1 on a
        // normal screen starts at 71.66 - 150 = -78.34 and slides to 71.66.
        panelSlots[i] = {kPanelSlots[i].x - panelShiftX, kPanelSlots[i].y};
        std::snprintf(file, sizeof file, "phase4_paneltool%d.png", i);
        lumi::Sprite* icon = createSprite(this, file, panelSlots[i].x - kIconEntryOffsetX, panelSlots[i].y, 2);
        icon->setName(indexedName("panelIcons", i));
        icon->runAction(Sequence::create(DelayTime::create(8.0f), MoveTo::create(0.3f, panelSlots[i])));
        // Tools 6 to 9 belong to page two, and their slots lie over those of page one. Scale 0
        // keeps them out of sight until the page is turned.
        icon->setScale(i <= kMascara ? 1.0f : 0.0f);
        icon->setOpacity(150);
        panelIcons[i] = icon;
    }
    // The claw alone starts at 255, the value for an icon that can be picked up, because the eye
    // procedure is the first step.
    panelIcons[kClaw]->setOpacity(255);

    // As children of their icons the brushes slide and scale with them, so the blush brush stays
    // unseen while icon 7 has scale 0. Their places are measured inside the icon, which is why no
    // panel shift is applied.
    shadowBrush = createSprite(panelIcons[kEyeShadow], "phase4_eyeshadow_brush.png", kShadowBrushOnIcon, 1);
    shadowBrush->setName("shadowBrush");
    blushBrush = createSprite(panelIcons[kBlush], "phase4_blush_brush.png", kBlushBrushOnIcon, 1);
    blushBrush->setName("blushBrush");
    for (lumi::Sprite* brush : {shadowBrush, blushBrush}) {
        brush->setScale(1);
        brush->setOpacity(150);
    }

    // Only these five tools have a separate picture for use. The entries for 2, 3, 8 and 9 stay
    // null, so check the tool number before using useTools.
    for (int i : {kClaw, kEyeShadow, kMascara, kLipstick, kBlush}) {
        std::snprintf(file, sizeof file, "phase4_usedtool%d.png", i);
        useTools[i] = createSprite(this, file, kParkingPoint, 202);
        useTools[i]->setName(indexedName("useTools", i));
    }
}

void Phase4::createPaintingTargets() {
    // Creates one render target, gives it to the tree and ties the painting to it. The painting
    // gets a raw pointer, so the target must stay in the tree for as long as it is painted on.
    auto target = [this](const char* name, RevealPainting& painting) {
        lumi::Ref<lumi::RenderTexture> texture = RevealPainting::createTarget();
        texture->setName(name);
        lumi::RenderTexture* raw = texture.get();
        addChild(texture, 1);
        painting.attach(raw);
        return raw;
    };
    // Each checkpoint is only a small box: a hidden brush picture at a tenth of its size.
    auto checkpoints = [this](CheckpointSet& set, std::span<const Vec2> points, const char* member,
                              const StrokeValues& stroke, bool stateInTag) {
        // doneAt is one less than the number of tested points in each stroke, so a single missed
        // spot does not hold up the level. For the lips 60 points are built, 44 are tested and 43
        // finish the stroke.
        set.build(this, "Brush.png", points, 5,
                  {.name = member,
                   .firstNumber = 1,
                   .stateInTag = stateInTag,
                   .freeTag = kCheckpointFree,
                   .coveredTag = kCheckpointCovered,
                   .doneAt = stroke.doneAt});
        for (size_t i = 0; i < set.size(); ++i) set.at(i)->setScale(0.1f);
    };

    lipTexture = target("lipTexture", lipPainting);
    // One brush serves all four targets. It waits at the parking point, behind everything at z
    // -100.
    painter = createSprite(this, "Brush.png", kParkingPoint, -100);
    painter->setName("painter");
    painter->setScale(0.3f);
    // The brush's position is the middle of its lower edge, so the stroke's stampOffset leads from
    // the finger to that point and not to the picture's centre.
    painter->setAnchorPoint({0.5f, 0});
    // Drawn into a snapshot, the brush clears what lies under it. The snapshot holds premultiplied colour
    // and our brush picture straight alpha, so colour and alpha are both scaled by one minus the brush's
    // alpha (one minus its colour would blacken the colour at the brush's soft rim and leave dark lines).
    painter->setBlendFunc({lumi::BlendFactor::Zero, lumi::BlendFactor::OneMinusSrcAlpha});
    checkpoints(lipCheckpoints, kLipCheckpoints, "lipCheckpoints", kLipStroke, false);
    // Eye shadow keeps its state in the tags because it has a third value,
    // kCheckpointCountedForSide, beside free and covered. Points 1 to 50 belong to the left lid,
    // the rest to the right.
    checkpoints(shadowCheckpoints, kShadowCheckpoints, "shadowCheckpoints", kShadowStroke, true);
    shadowTexture = target("shadowTexture", shadowPainting);
    mascaraTexture = target("mascaraTexture", mascaraPainting);
    checkpoints(mascaraCheckpoints, kMascaraCheckpoints, "mascaraCheckpoints", kMascaraStroke, false);
    blushTexture = target("blushTexture", blushPainting);
    checkpoints(blushCheckpoints, kBlushCheckpoints, "blushCheckpoints", kBlushStroke, false);

    for (int i = 1; i <= 2; ++i) {
        redMarks[i] = createSprite(this, "Red_indication.png", kRedMarks[i], 300);
        redMarks[i]->setName(indexedName("redMarks", i));
        redMarks[i]->setVisible(false);
        redMarks[i]->setScale(1);
    }
}

void Phase4::fitStepLabels() {
    // Our font wraps differently from the one the places were chosen for: each step is fitted to the panel
    // and its make-up name put over the same words in the sentence. The fitting finds single words, so a
    // two-word name ("Eye Shadow") is fitted by its first word and then given its whole text again, its
    // left edge staying where the first word begins.
    struct Held {
        lumi::Label* label;
        std::string text;
    };
    std::vector<Held> held;
    for (int step = 1; step <= kStepCount; ++step) {
        const std::vector<lumi::Label*>& labels = instructionPanel.group(step);
        // A group holds the sentence first and the make-up name second. Without a second label
        // there is no name to shorten.
        if (labels.size() < 2) continue;
        lumi::Label* name = labels[1];
        const std::string text = name->getString();
        const size_t space = text.find(' ');
        if (space == std::string::npos) continue;
        // The full text is kept as a copy, since the next line cuts the label's own. With the
        // present steps only "Eye Shadow" and "Hair Style" get here.
        held.push_back({name, text});
        name->setString(text.substr(0, space));
    }
    // Must run while the two-word names are still shortened, as it looks for single words.
    instructionPanel.fitInstructions(kTextPanelShown.y);
    for (const Held& h : held) {
        const float firstWidth = h.label->getContentSize().width;
        h.label->setString(h.text);
        const float wholeWidth = h.label->getContentSize().width;
        // A label grows around its anchor, so the left edge would move by the anchor's share of
        // the extra width. With anchor 0.5 and a width going from 60 to 130, the label moves 35 to
        // the right and its left edge stays put. With anchor 0 nothing moves.
        h.label->setPositionX(h.label->getPositionX() + h.label->getAnchorPoint().x * (wholeWidth - firstWidth));
    }
}

void Phase4::applyWideScreenLayout() {
    placeBarForWideScreen({.x = -110});
    // The button may be absent, while settingPanel itself must already exist.
    if (lumi::Node* previous = settingPanel->previousLevelButton)
        previous->setPositionX(previous->getPositionX() + 10);
    // Squeezes everything in the layer, so the 120 of panelShiftX comes out as 96. The background
    // gets 1.25 in return, and 0.8 x 1.25 = 1 keeps its full width.
    setScaleX(0.8f);
    background->setScaleX(1.25f);
}

// Each call moves on by one step: it clears the old text, raises hintStep, then speaks and shows
// the new instruction and lifts the panel. Calling it twice for one step would skip an
// instruction.
void Phase4::HintEntry() {
    instructionPanel.hideAll();
    ++hintStep;
    // Slot 0 of kStepVoices is empty and 7 is its last entry, so the range check guards the table.
    // An eighth call would still raise the panel, but without voice or text.
    if (hintStep >= 1 && hintStep <= kStepCount) {
        const StepVoice& voice = kStepVoices[hintStep];
        playEffect(voice.file);
        instructionPanel.speak(voice.moreLipsing);
        instructionPanel.showGroup(hintStep);
    }
    instructionPanel.raise(0.3f);
}

// The doctor slides out of view.
void Phase4::HintExit() { instructionPanel.lower(0.3f); }

// Picks one of the nine lines, index 0 to 8. The 9 is the length of kPraiseLines and must change
// with it.
void Phase4::Appreciation() { playEffect(kPraiseLines[lumi::random32() % 9]); }

void Phase4::SFX_active() { soundBusy = 0; }

// Shows the second picture of each lid for 0.1 s and then the first again. Both sequences have the
// same length, so the eyes blink together, and the interval of at least 3 s leaves no overlap. It
// also runs while the lids have scale 0, where nothing is seen.
void Phase4::Eye_Blink() {
    leftMadeUpLid->runAction(Sequence::create(ImageChange::create("ph4_leftPink_L_2.png"), DelayTime::create(0.1f),
                                              ImageChange::create("ph4_leftPink_L_1.png")));
    rightMadeUpLid->runAction(Sequence::create(ImageChange::create("ph4_rightPink_L_2.png"),
                                               DelayTime::create(0.1f),
                                               ImageChange::create("ph4_rightPink_L_1.png")));
}

void Phase4::randomeAnimationGirl() { instructionPanel.queueIdle(); }

void Phase4::fun_eyeRotateStart() {
    // The offset is always taken from the rest place, never from the current one, so repeated
    // calls cannot add up. With a factor of 0.015 a finger 200 to the right and 100 above moves
    // the eye by 3 and 1.5.
    leftLensEyeball->setPosition(restLeft + (touchPoint - restLeft) * followFactor);
    rightLensEyeball->setPosition(restRight + (touchPoint - restRight) * followFactor);
}

void Phase4::fun_eyeRotateStop() {
    // Ends a return that is still running before a new one starts, so two moves never pull at the
    // same eyeball. It stops every other action on the sprite as well.
    leftLensEyeball->stopAllActions();
    leftLensEyeball->runAction(MoveTo::create(0.2f, restLeft));
    rightLensEyeball->stopAllActions();
    rightLensEyeball->runAction(MoveTo::create(0.2f, restRight));
}

void Phase4::describe(nlohmann::json& out) const {
    // The base class writes its part first, then this level adds its own.
    LevelLayer::describe(out);
    // Assigns the whole "phase4" object at once, so a new value belongs in this list; one stored
    // under the key earlier would be lost.
    out["phase4"] = {
        {"currentTool", currentTool},
        {"eyeStep", static_cast<int>(eyeStep)},
        {"hintStep", hintStep},
        {"lipCount", lipCheckpoints.count()},
        {"shadowCount", shadowCheckpoints.count()},
        {"mascaraCount", mascaraCheckpoints.count()},
        {"blushCount", blushCheckpoints.count()},
        {"shadowLeftCount", shadowLeftCount},
        {"shadowRightCount", shadowRightCount},
        {"lipstickStarted", lipstickStarted},
        {"shadowStarted", shadowStarted},
        {"mascaraStarted", mascaraStarted},
        {"blushStarted", blushStarted},
        {"soundBusy", soundBusy},
        {"eyesFollow", eyesFollow},
    };
}

// Plays once without looping. No handle is passed back, so a sound that must be stopped later
// cannot be started through here.
void Phase4::playEffect(const char* file) { lumi::AudioEngine::getInstance()->playEffect(file, false); }
