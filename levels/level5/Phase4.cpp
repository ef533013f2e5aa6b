// Level 5: building the scene, the doctor and the instruction panel, the praise, the blinking and the
// eyes following the finger, and the way out by the back key. The touches and the eye procedure are in
// Phase4Tools.cpp, the make-up, the hair and the dress in Phase4MakeUp.cpp.

#include "levels/level5/Phase4.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "analytics/GoogleAnalytics.hpp"
#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "app/MultiLanguage.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Random.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ImageChange.hpp"
#include "kit/InstructionText.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/SoundAction.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"
#include "scenes/SettingPanel.hpp"

using lumi::DelayTime;
using lumi::FadeTo;
using lumi::MoveTo;
using lumi::Sequence;
using lumi::Vec2;
using namespace phase4;

namespace {

constexpr const char* kLabelFont = "JandaManateeSolid_0.ttf";
constexpr int kLabelTag = 10;
constexpr float kSentenceBoxHeight = 200;
constexpr lumi::Color3B kNameColour{64, 100, 238};
constexpr lumi::Color3B kMarkerYellow{255, 255, 0};

std::string indexedName(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

}  // namespace

bool Phase4::init() {
    if (!SceneLayer::init()) return false;
    whichLevel = 5;
    if (isIphone5) panelShiftX = 120;

    demoClass::VUKPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(false);
    TouchOn();

    lumi::Ref<SettingPanel> panel = SettingPanel::create();
    settingPanel = panel.get();
    settingPanel->setName("settingPanel");
    addChild(panel, 100);
    lumi::Ref<ParticleSetup> bursts = ParticleSetup::create();
    particles = bursts.get();
    particles->setName("particles");
    addChild(bursts, 100);
    lumi::Ref<HintAnimation> left = HintAnimation::create();
    markerHintLeft = left.get();
    markerHintLeft->setName("markerHintLeft");
    markerHintLeft->roundMarker->setColor(kMarkerYellow);
    addChild(left, 100);
    lumi::Ref<HintAnimation> right = HintAnimation::create();
    markerHintRight = right.get();
    markerHintRight->setName("markerHintRight");
    markerHintRight->roundMarker->setColor(kMarkerYellow);
    addChild(right, 100);
    lumi::Ref<HintAnimation> pointer = HintAnimation::create();
    pointerHint = pointer.get();
    pointerHint->setName("pointerHint");
    addChild(pointer, 210);

    lumi::Ref<lumi::Layer> patientLayer = lumi::Layer::create();
    faceLayer = patientLayer.get();
    faceLayer->setName("faceLayer");
    addChild(patientLayer, 1);

    // One interval drawn once, between 3 and 4 s.
    const float blinkInterval = 3.0f + static_cast<float>(lumi::random32() / 4294967296.0);
    schedule(&Phase4::Eye_Blink, blinkInterval);

    background = createSprite(this, "Phase4_ipad.png", 512, 384, 0);
    background->setName("background");

    // From 8.3 s the hand slides, over and over, from the claw towards the left eye.
    pointerHint->OneWayHintAnimation(8.3f, 86.0f - panelShiftX, 516, 435, 440, -1, 1);

    createPatient();
    followFactor = kFollowFactor;
    restLeft = leftLensEyeball->getPosition();
    restRight = rightLensEyeball->getPosition();

    toolProbe = createSprite(this, "ph4_Eyeball_left_defult.png", kToolProbeStart, 10);
    toolProbe->setName("toolProbe");
    toolProbe->setVisible(false);

    createPanel();
    createPaintingTargets();

    textPanel = createSprite(this, "p1_textpanel.png", kTextPanelStart.x + panelShiftX, kTextPanelStart.y, 5);
    textPanel->setName("textPanel");
    scheduleOnce(&Phase4::HintEntry, 0.5f);

    doctor = createSkeletonAnimation(textPanel, "doctor.json", "doctor.atlas", 1, 1,
                                     {kDoctorInPanel.x + panelShiftX, kDoctorInPanel.y}, 0);
    doctor->setName("doctor");
    doctor->setScale(1, 1);
    doctor->setToSetupPose();
    doctor->setAnimation(1, "Idle_EB", false);
    schedule(&Phase4::randomeAnimationGirl);

    createStepLabels();

    if (isIphone5) applyWideScreenLayout();

    lumi::Ref<GoogleAnalytics> analytics = GoogleAnalytics::create();
    analytics->setName("googleAnalytics");
    addChild(analytics);
    analytics->call_google_analytics("QZT_Phase4");
    scheduleOnce(&SceneLayer::EnabledKeyBack, 2.0f);
    return true;
}

void Phase4::createPatient() {
    lumi::Sprite** members[] = {
        &body,           &dress,          &newDress,        &face,           &newLips,         &lips,
        &nose,           &leftEyeWhite,   &rightEyeWhite,   &leftEyeball,    &rightEyeball,    &leftEye,
        &rightEye,       &leftShadowedLid, &rightShadowedLid, &leftClosedLid, &rightClosedLid, &leftLashes,
        &rightLashes,    &eyebrows,       &hair,            &newHair,        &leftLensEyeball, &rightLensEyeball,
        &leftMadeUpLid,  &rightMadeUpLid, &leftBlush,       &rightBlush,
    };
    static_assert(std::size(kPatient) == 28);
    for (size_t i = 0; i < std::size(kPatient); ++i) {
        const PatientPart& part = kPatient[i];
        lumi::Node* parent = part.inScene ? static_cast<lumi::Node*>(this) : faceLayer;
        lumi::Sprite* sprite = createSprite(parent, part.file, part.position, part.z);
        sprite->setName(part.name);
        if (part.start == PatientPart::Hidden) sprite->setVisible(false);
        if (part.start == PatientPart::ScaleZero) sprite->setScale(0);
        *members[i] = sprite;
    }
}

void Phase4::createPanel() {
    toolPanel = createSprite(this, "phase4_panel.png", kPanelHidden.x - panelShiftX, kPanelHidden.y, 2);
    toolPanel->setName("toolPanel");
    toolPanel->runAction(
        Sequence::create(DelayTime::create(7.0f), MoveTo::create(0.3f, {kPanelShown.x - panelShiftX, kPanelShown.y})));
    runAction(Sequence::create(DelayTime::create(7.0f), SoundAction::create("Panel Entry.mp3", 0.42f)));
    runAction(Sequence::create(DelayTime::create(8.0f), SoundAction::create("Tool Entry & Exit.mp3", 0.16f)));

    nextButton = createSprite(this, "phase4_next.png", kNextButton.x - panelShiftX, kNextButton.y, 2);
    nextButton->setName("nextButton");
    prevButton = createSprite(this, "phase4_prev.png", kPrevButton.x - panelShiftX, kPrevButton.y, 2);
    prevButton->setName("prevButton");
    for (lumi::Sprite* arrow : {nextButton, prevButton}) {
        arrow->setOpacity(0);
        arrow->runAction(Sequence::create(DelayTime::create(7.1f), FadeTo::create(0, 150)));
    }

    char file[40];
    for (int i = 1; i <= kToolCount; ++i) {
        panelSlots[i] = {kPanelSlots[i].x - panelShiftX, kPanelSlots[i].y};
        std::snprintf(file, sizeof file, "phase4_paneltool%d.png", i);
        lumi::Sprite* icon =
            createSprite(this, file, panelSlots[i].x - kIconEntryOffsetX, panelSlots[i].y, 2);
        icon->setName(indexedName("panelIcons", i));
        icon->runAction(Sequence::create(DelayTime::create(8.0f), MoveTo::create(0.3f, panelSlots[i])));
        icon->setScale(i <= kMascara ? 1.0f : 0.0f);
        icon->setOpacity(150);
        panelIcons[i] = icon;
    }
    panelIcons[kClaw]->setOpacity(255);

    shadowBrush = createSprite(panelIcons[kEyeShadow], "phase4_eyeshadow_brush.png", kShadowBrushOnIcon, 1);
    shadowBrush->setName("shadowBrush");
    blushBrush = createSprite(panelIcons[kBlush], "phase4_blush_brush.png", kBlushBrushOnIcon, 1);
    blushBrush->setName("blushBrush");
    for (lumi::Sprite* brush : {shadowBrush, blushBrush}) {
        brush->setScale(1);
        brush->setOpacity(150);
    }

    for (int i : {kClaw, kEyeShadow, kMascara, kLipstick, kBlush}) {
        std::snprintf(file, sizeof file, "phase4_usedtool%d.png", i);
        useTools[i] = createSprite(this, file, kParkingPoint, 202);
        useTools[i]->setName(indexedName("useTools", i));
    }
}

void Phase4::createPaintingTargets() {
    auto target = [this](const char* name) {
        lumi::Ref<lumi::RenderTexture> texture = lumi::RenderTexture::create(1024, 768);
        texture->setName(name);
        texture->setPosition(512, 384);
        lumi::RenderTexture* raw = texture.get();
        addChild(texture, 1);
        return raw;
    };
    // Each checkpoint is only a small box: a hidden brush picture at a tenth of its size.
    auto checkpoints = [this](auto& list, const Vec2* points, int count, const char* member, int tag) {
        for (int i = 1; i <= count; ++i) {
            lumi::Sprite* dot = createSprite(this, "Brush.png", points[i - 1], 5);
            dot->setName(indexedName(member, i));
            dot->setVisible(false);
            dot->setScale(0.1f);
            if (tag != 0) dot->setTag(tag);
            list[i] = dot;
        }
    };

    lipTexture = target("lipTexture");
    painter = createSprite(this, "Brush.png", kParkingPoint, -100);
    painter->setName("painter");
    painter->setScale(0.3f);
    painter->setAnchorPoint({0.5f, 0});
    // Drawn into a snapshot, the brush clears what lies under it.
    painter->setBlendFunc({lumi::BlendFactor::Zero, lumi::BlendFactor::OneMinusSrcColor});
    checkpoints(lipCheckpoints, kLipCheckpoints, kLipCheckpointCount, "lipCheckpoints", 0);
    checkpoints(shadowCheckpoints, kShadowCheckpoints, kShadowCheckpointCount, "shadowCheckpoints",
                kCheckpointFree);
    shadowTexture = target("shadowTexture");
    mascaraTexture = target("mascaraTexture");
    checkpoints(mascaraCheckpoints, kMascaraCheckpoints, kMascaraCheckpointCount, "mascaraCheckpoints", 0);
    blushTexture = target("blushTexture");
    checkpoints(blushCheckpoints, kBlushCheckpoints, kBlushCheckpointCount, "blushCheckpoints", 0);

    for (int i = 1; i <= 2; ++i) {
        redMarks[i] = createSprite(this, "Red_indication.png", kRedMarks[i], 300);
        redMarks[i]->setName(indexedName("redMarks", i));
        redMarks[i]->setVisible(false);
        redMarks[i]->setScale(1);
    }
}

void Phase4::createStepLabels() {
    const InstructionArea area = instructionAreaIn(textPanel, kTextPanelShown.y, doctor);
    for (int step = 1; step <= kStepCount; ++step) {
        const StepLabelSpec& spec = kStepLabels[step];
        lumi::Label* sentence = createLabel(textPanel, VukMultiLanguageString(spec.sentence), kLabelFont,
                                            spec.position.x, spec.position.y, spec.size, {0, 0, 0}, kLabelTag);
        sentence->setDimensions({spec.boxWidth, kSentenceBoxHeight});
        sentence->setName("stepLabels[" + std::to_string(step) + "][1]");
        lumi::Label* name = createLabel(textPanel, spec.name, kLabelFont, spec.namePosition.x, spec.namePosition.y,
                                        spec.size, kNameColour, kLabelTag);
        name->setName("stepLabels[" + std::to_string(step) + "][2]");
        for (lumi::Label* label : {sentence, name}) {
            label->setScale(1);
            label->setVisible(false);
        }
        stepLabels[step] = {sentence, name};
        // Our font wraps differently from the one the places were chosen for: fit the pair to the panel.
        fitInstruction(sentence, {name}, area);
    }
}

void Phase4::applyWideScreenLayout() {
    settingPanel->setPositionX(-110);
    if (lumi::Node* previous = settingPanel->previousLevelButton)
        previous->setPositionX(previous->getPositionX() + 10);
    setScaleX(0.8f);
    background->setScaleX(1.25f);
}

void Phase4::HintEntry() {
    for (auto& pair : stepLabels)
        for (lumi::Label* label : pair)
            if (label) label->setVisible(false);
    ++hintStep;
    if (hintStep >= 1 && hintStep <= kStepCount) {
        const StepVoice& voice = kStepVoices[hintStep];
        playEffect(voice.file);
        doctor->setAnimation(1, "Lipsing", false);
        for (int i = 0; i < voice.moreLipsing; ++i) doctor->addAnimation(1, "Lipsing", false, 0);
        for (lumi::Label* label : stepLabels[hintStep]) label->setVisible(true);
    }
    textPanel->runAction(MoveTo::create(0.3f, kTextPanelShown));
}

void Phase4::HintExit() { textPanel->runAction(MoveTo::create(0.3f, kTextPanelHidden)); }

void Phase4::Appreciation() { playEffect(kPraiseLines[lumi::random32() % 9]); }

void Phase4::SFX_active() { soundBusy = 0; }

void Phase4::Eye_Blink() {
    leftMadeUpLid->runAction(Sequence::create(ImageChange::create("ph4_leftPink_L_2.png"), DelayTime::create(0.1f),
                                              ImageChange::create("ph4_leftPink_L_1.png")));
    rightMadeUpLid->runAction(Sequence::create(ImageChange::create("ph4_rightPink_L_2.png"),
                                               DelayTime::create(0.1f), ImageChange::create("ph4_rightPink_L_1.png")));
}

void Phase4::randomeAnimationGirl() {
    lumi::TrackEntry* current = doctor->getCurrent(1);
    if (current && current->hasNext()) return;
    doctor->addAnimation(1, "Idle", false, 0);
    doctor->addAnimation(1, "Idle", false, 0);
    doctor->addAnimation(1, "Idle", false, 0);
    doctor->addAnimation(1, "Idle_EB", false, 0);
}

void Phase4::fun_eyeRotateStart() {
    leftLensEyeball->setPosition(restLeft + (touchPoint - restLeft) * followFactor);
    rightLensEyeball->setPosition(restRight + (touchPoint - restRight) * followFactor);
}

void Phase4::fun_eyeRotateStop() {
    leftLensEyeball->stopAllActions();
    leftLensEyeball->runAction(MoveTo::create(0.2f, restLeft));
    rightLensEyeball->stopAllActions();
    rightLensEyeball->runAction(MoveTo::create(0.2f, restRight));
}

void Phase4::describe(nlohmann::json& out) const {
    SceneLayer::describe(out);
    out["phase4"] = {
        {"currentTool", currentTool},       {"eyeStep", eyeStep},
        {"hintStep", hintStep},             {"lipCount", lipCount},
        {"shadowCount", shadowCount},       {"mascaraCount", mascaraCount},
        {"blushCount", blushCount},         {"shadowLeftCount", shadowLeftCount},
        {"shadowRightCount", shadowRightCount}, {"lipstickStarted", lipstickStarted},
        {"shadowStarted", shadowStarted},   {"mascaraStarted", mascaraStarted},
        {"blushStarted", blushStarted},     {"soundBusy", soundBusy},
        {"eyesFollow", eyesFollow},
    };
}

void Phase4::TapSound() { playEffect("tap button.mp3"); }

void Phase4::Show_setting() { settingPanel->ShowSettingPanel(); }

void Phase4::Hide_setting() { settingPanel->HideSettingPanel(); }

void Phase4::playEffect(const char* file) { lumi::AudioEngine::getInstance()->playEffect(file, false); }

void Phase4::onKeyBackClicked() {
    if (!claimExit()) return;
    unscheduleAllCallbacks();
    setKeypadEnabled(false);
    TouchOff();
    lumi::AudioEngine::getInstance()->stopAllEffects();
    replaceWithRoundFade(1.0f, levelScreenScene());
}
