// Level 1: building the scene, the patient's face, the doctor's panel and the voice prompts.
// The tools (touches, the dip, the rubs, the pulls, the injection, the end) are in Phase1Tools.cpp.

#include "levels/level1/Phase1.hpp"

#include <cstdio>
#include <string>

#include "app/GameGlobals.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Random.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ImageChange.hpp"
#include "kit/SoundAction.hpp"
#include "levels/level1/Phase1Layout.hpp"

using lumi::Vec2;
using namespace phase1;

namespace {

lumi::AudioEngine* audio() { return lumi::AudioEngine::getInstance(); }

lumi::Sprite* namedSprite(lumi::Node* parent, const char* name, const std::string& file, Vec2 position, int z) {
    lumi::Sprite* sprite = createSprite(parent, file, position, z);
    sprite->setName(name);
    return sprite;
}

}  // namespace

lumi::Ref<Phase1> Phase1::create() { return createSceneLayer<Phase1>(); }

lumi::Ref<lumi::Scene> Phase1::scene() { return sceneWithLayer<Phase1>(); }

// ---------------------------------------------------------------------------------------------------- build

bool Phase1::init() {
    LevelSetup setup;
    setup.whichLevel = 1;
    setup.screenName = "QZT_Phase1";
    setup.touchDelay = 0;  // touches on at once; the goggles wait for the first instruction
    setUpLevel(setup);

    for (const HintSlot& slot : kHintSlots) {
        HintAnimation* indicator = addHint(slot.name, slot.z);
        indicator->roundMarker->setColor(kRoundMarkerColour);
        // The row's member pointer picks the field to fill, so one more hint takes a row in
        // kHintSlots and no change here.
        this->*slot.member = indicator;
    }

    // The reference keeps the layer alive until addChild hands it to the scene; the member is only
    // a plain pointer.
    lumi::Ref<lumi::Layer> holder = lumi::Layer::create();
    patientLayer = holder.get();
    patientLayer->setName("patientLayer");
    addChild(holder, 1);
    toolStep = 1;
    // PlaySound reads this when its timer fires, so it has to be 1 by then for the goggles prompt
    // to play.
    taskNumber = 1;
    scheduleOnce(&Phase1::PlaySound, 1.0f);

    buildPanelAndTools();
    // The panel's slide also lasts 1 second, so the icons' entry falls due as the panel arrives.
    scheduleOnce(&Phase1::ToolEntry, 1.0f);

    buildPatient();
    // Expressions start from these points and animationNormal returns to them, so they must match
    // the positions the patient table gives the eyeballs.
    eyeballHomeL = kEyeballHomeL;
    eyeballHomeR = kEyeballHomeR;

    buildProps();

    buildTextPanel();
    // HintEntry runs at 0.5 s and takes 0.5 s to raise the panel, so the raised panel, the
    // doctor's talking and the first prompt meet at 1.0 s.
    scheduleOnce(&Phase1::HintEntry, 0.5f);

    buildPointers();

    schedule(&Phase1::animationRandom, 3.5f, kRepeatForever, 2.0f);
    schedule(&Phase1::eyeBlink, 5.0f, kRepeatForever, 2.0f);

    if (isIphone5) placeBarForWideScreen(kWideBar);

    finishLevel();
    return true;
}

void Phase1::buildPanelAndTools() {
    background = namedSprite(this, "background", "p1_bgIpad.png", {512, 384}, 0);

    toolPanel = namedSprite(this, "toolPanel", "p1_panel.png", kToolPanelStart, 0);
    // The icons are children of the panel and inherit this stretch, so they are not scaled
    // themselves.
    toolPanel->setScaleX(scaleX);

    for (int i = 1; i <= 4; ++i) {
        toolHomes[i] = kToolHomes[i];
        char file[32], name[32];
        std::snprintf(file, sizeof file, "p1_PanelTool%d.png", i);
        std::snprintf(name, sizeof name, "panelTools[%d]", i);
        // Each icon starts 200 left of its home: the tongs, at home at x 83, begin at x -117.
        panelTools[i] = namedSprite(toolPanel, name, file, toolHomes[i] - kIconSlideFrom, 0);
        setToolState(panelTools[i], PanelToolState::Waiting);
    }

    toolPanel->runAction(lumi::Spawn::create(SoundAction::create("Panel Entry.mp3", 0.42f),
                                             lumi::MoveTo::create(1.0f, kToolPanelPlace)));
}

void Phase1::buildPatient() {
    for (const PatientPart& part : kPatientParts) {
        lumi::Sprite* sprite = namedSprite(patientLayer, part.name, part.file, part.position, part.z);
        sprite->setScaleX(scaleX);
        this->*part.member = sprite;
    }
    noseLiquid->setVisible(false);
}

void Phase1::buildProps() {
    for (const Prop& prop : kProps) {
        lumi::Sprite* sprite = namedSprite(this, prop.name, prop.file, prop.position, prop.z);
        // dipArea shares the bowl's picture and place but has scale 0.5 against 0.9, so its box
        // covers only the middle of the bowl.
        sprite->setScale(scaleX * prop.scale, prop.scale);
        sprite->setVisible(false);
        this->*prop.member = sprite;
    }
    // Turned by the same angle constant that is named for the full needle. The sprite stays
    // hidden, yet its opacity still carries a tool state.
    injectZone->setRotation(kFullNeedleTurn);
    setToolState(injectZone, PanelToolState::Waiting);
    // Both halves hang from their top middle, so giving them the same position keeps them aligned.
    tongsBack->setAnchorPoint({0.5f, 1.0f});
    tongsFront->setAnchorPoint({0.5f, 1.0f});
    setToolState(barrel, PanelToolState::Waiting);

    // As a child of tongsBack the cotton moves with the tongs and lies between the halves, whose
    // z-orders are 500 and 502. It is hidden separately so that the tongs can be shown empty.
    cotton = namedSprite(tongsBack, "cotton", "p1_cotton1.png", kCottonOnTongs, 0);
    cotton->setVisible(false);

    // The liquid level inside the barrel grows from the top edge down.
    lumi::Ref<lumi::ProgressTimer> meter = lumi::ProgressTimer::create(lumi::Sprite::create("p1_lProgress.png"));
    fillBar = meter.get();
    fillBar->setName("fillBar");
    fillBar->setType(lumi::ProgressTimer::Type::Bar);
    // The fixed edge is the top and only the height changes: at 50 percent the upper half of the
    // picture shows.
    fillBar->setMidpoint({0, 1});
    fillBar->setBarChangeRate({0, 1});
    fillBar->setPercentage(0);
    lumi::Size barrelSize = barrel->getContentSize();
    // In the barrel's own coordinates: its centre, raised by 30.
    fillBar->setPosition(barrelSize.width / 2, barrelSize.height / 2 + 30);
    barrel->addChild(meter, 0);
}

void Phase1::buildTextPanel() {
    DoctorPanelLook look;
    look.panelFile = "p1_textpanel.png";
    look.panelAt = kTextPanelDown;
    look.panelZ = 2;
    look.panelScaleX = scaleX;
    look.raisedAt = kTextPanelUp;
    look.loweredAt = kTextPanelDown;
    look.doctorAt = kDoctorInPanel;
    look.doctorZ = 0;
    doctorPanel.build(this, look);
    // Both pointers come from doctorPanel and exist only after build, so the calls on the doctor
    // below must follow it.
    textPanel = doctorPanel.panel();
    doctor = doctorPanel.doctor();
    doctor->setToSetupPose();
    doctor->setAnimation(1, "Idle_EB", true);

    InstructionStyle style;
    style.boxHeight = 200;
    style.sentenceAlign = lumi::TextHAlign::Center;
    style.wordColour = {64, 100, 238};
    // All three instructions start hidden; HintEntry shows one group at a time.
    style.hidden = true;
    doctorPanel.addInstructions(kTaskLines, style);
    // Fitted to the panel as it stands once raised.
    doctorPanel.fitInstructions(kTextPanelUp.y);
}

void Phase1::buildPointers() {
    arrow = namedSprite(this, "arrow", "p1_arrow1.png", kArrowHome, 20);
    arrow->setScaleX(scaleX);
    arrow->setRotation(50);
    // Bobs towards the goggles.
    arrow->runAction(lumi::RepeatForever::create(lumi::Sequence::create(
        lumi::MoveTo::create(0.2f, kArrowTowardsGoggles), lumi::MoveTo::create(0.2f, kArrowHome))));

    pullIndicator = namedSprite(this, "pullIndicator", "p1indication.png", kPullIndicatorStart, 20);
    pullIndicator->setScaleX(scaleX);
    pullIndicator->setVisible(false);
}

// ----------------------------------------------------------------------------------------------------- face

void Phase1::showExpression(int browJumps, Vec2 eyeMoveL, Vec2 eyeMoveR, const char* browFile,
                            const char* lipsFile) {
    // Stop first, then reset: a glance still running would carry the eyes on from the reset
    // position. The reset matters because the moves below are relative; without it, two happy
    // faces in a row would leave the left eye 10 right and 10 up instead of 5 and 5.
    eyebrow->stopAllActions();
    eyeballL->stopAllActions();
    eyeballR->stopAllActions();
    eyeballL->setPosition(eyeballHomeL);
    eyeballR->setPosition(eyeballHomeR);
    // A jump over no distance hops in place: 5 high, browJumps times within half a second.
    eyebrow->runAction(lumi::JumpBy::create(0.5f, {0, 0}, 5, browJumps));
    lips->runAction(lumi::JumpBy::create(0.2f, {0, 0}, 3, 1));
    // The eyes stay turned after this move, until another expression or animationNormal moves
    // them.
    eyeballL->runAction(lumi::MoveBy::create(0.1f, eyeMoveL));
    eyeballR->runAction(lumi::MoveBy::create(0.1f, eyeMoveR));
    eyebrow->setTexture(browFile);
    lips->setTexture(lipsFile);
}

void Phase1::animationHappy() {
    // The left eye goes right and the right eye goes left, so both turn inwards, and both rise by
    // 5.
    showExpression(2, {5, 5}, {-5, 5}, "phase 1 3_eyeBrow_Happy.png", "phase 1 3_lips_happy.png");
}

void Phase1::animationSad() {
    showExpression(1, {10, 5}, {-10, 5}, "phase 1 3_eyeBrow_Sad.png", "phase 1 3_lips_Sad.png");
}

void Phase1::animationCry() {
    // Unlike happy and sad, both eyes move the same way, straight down by 10.
    showExpression(1, {0, -10}, {0, -10}, "phase 1 3_eyeBrow_Cry.png", "phase 1 3_lips_Cry.png");
}

void Phase1::animationNormal() {
    eyebrow->stopAllActions();
    eyeballL->stopAllActions();
    eyeballR->stopAllActions();
    // An absolute move, so it brings the eyes home from a glance or an expression alike, without
    // the jump that setting the position would make.
    eyeballL->runAction(lumi::MoveTo::create(0.2f, eyeballHomeL));
    eyeballR->runAction(lumi::MoveTo::create(0.2f, eyeballHomeR));
    eyebrow->setTexture("phase 1 3_eyeBrow_Normal.png");
    lips->setTexture("phase 1 3_lips_Normal.png");
}

void Phase1::animationRandom() {
    // Drawn before the early return, so every call uses up one random number whether or not the
    // eyes are busy. Moving it below the check would change the numbers that later draws get.
    uint32_t draw = lumi::random32();
    // Never over an expression's eye move.
    if (eyeballL->getNumberOfRunningActions() > 0) return;
    // An even draw looks right, an odd one left. The way back is the exact opposite, so a glance
    // made during an expression ends at that expression's eye position, not at home.
    float d = draw % 2 == 0 ? 10.0f : -10.0f;
    for (lumi::Sprite* eye : {eyeballL, eyeballR})
        eye->runAction(lumi::Sequence::create(lumi::MoveBy::create(0.2f, {d, 0}), lumi::DelayTime::create(0.7f),
                                              lumi::MoveBy::create(0.2f, {-d, 0})));
}

void Phase1::eyeBlink() {
    // The test is on the eyeball, not the lid: a blink due during a glance, which lasts 1.1 s, is
    // dropped, and the next chance comes 5 s later.
    if (eyeballL->getNumberOfRunningActions() > 0) return;
    eyelidL->runAction(lumi::Sequence::create(ImageChange::create("Phase3_eye_LClose.png", 0.1f),
                                              lumi::DelayTime::create(0.2f),
                                              ImageChange::create("Phase3_eye_LOpen.png", 0.1f)));
    eyelidR->runAction(lumi::Sequence::create(ImageChange::create("Phase3_eye_RClose.png", 0.1f),
                                              lumi::DelayTime::create(0.2f),
                                              ImageChange::create("Phase3_eye_ROpen.png", 0.1f)));
}

// ------------------------------------------------------------------------------------- panel, doctor, voice

void Phase1::HintEntry() {
    // Clears the previous instruction before the step advances. The first call shows group 1 and
    // the third group 3; from the fourth on the panel still rises, but with no instruction.
    doctorPanel.hideAll();
    ++labelStep;
    if (labelStep >= 1 && labelStep <= 3) doctorPanel.showGroup(labelStep);
    // The same half second as the raise, so she starts talking once the panel is up.
    scheduleOnce(&Phase1::GirlSpeekanimation, 0.5f);
    doctorPanel.raise(0.5f);
}

// labelStep stays as it is, so the next HintEntry goes on to the following instruction.
void Phase1::HintExit() { doctorPanel.lower(0.3f); }

bool Phase1::textPanelMoving() const { return doctorPanel.isMoving(); }

void Phase1::PlaySound() {
    // The old prompt is cut off before the next starts, so two never overlap. With taskNumber
    // outside 1 to 3 this only silences, and the null entry at index 0 is never played.
    audio()->stopEffect(promptSoundId);
    if (taskNumber >= 1 && taskNumber <= 3) promptSoundId = audio()->playEffect(kPrompts[taskNumber], false);
}

void Phase1::GirlSpeekanimation() {
    // The idle timer must not queue idles into the talk; NormalAnimstart starts it again.
    unschedule(&Phase1::randomeAnimationGirl);
    // A prompt that follows quickly finds the last talk's end still pending; a pending timer keeps its first
    // due time, so the doctor would fall silent in the middle of this prompt.
    unschedule(&Phase1::NormalAnimstart);
    doctorPanel.startTalking();
    // Talks as long as the prompt lasts; past the third step there is no prompt and she keeps talking.
    if (labelStep >= 1 && labelStep <= 3) scheduleOnce(&Phase1::NormalAnimstart, kTalkSeconds[labelStep]);
}

void Phase1::NormalAnimstart() {
    // Talking ends before the idle timer starts, and that timer then runs on until the next
    // GirlSpeekanimation removes it.
    doctorPanel.stopTalking();
    schedule(&Phase1::randomeAnimationGirl);
}

void Phase1::randomeAnimationGirl() { doctorPanel.queueIdle(); }
