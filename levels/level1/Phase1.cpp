#include "levels/level1/Phase1.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "analytics/GoogleAnalytics.hpp"
#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "app/MultiLanguage.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Actions.hpp"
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

using lumi::Vec2;

namespace {

// Where the hints point.
const Vec2 kTongsHintPoint{76.686508f, 532.671326f};
const Vec2 kCottonHintPoint{83.658012f, 271.077911f};
const Vec2 kVialHintPoint{84.630775f, 403.860657f};
const Vec2 kNeedleHintPoint{84.792908f, 157.345154f};
const Vec2 kBowlHintPoint{288.425598f, 130.409119f};
const Vec2 kNoseHintPoint{529.996216f, 400.861298f};
const Vec2 kInjectionSpot{854.414185f, 514.67511f};

const Vec2 kTextPanelUp{872.57251f, 77.499046f};
const Vec2 kTextPanelDown{872.57251f, -500.0f};
const Vec2 kFullNeedleHome{249.352753f, 349.953125f};
const Vec2 kFullNeedleOnNose{688.719421f, 462.794159f};

constexpr int kHintHandZ = 400;
constexpr int kFullNeedleZ = 338;
constexpr int kToolInHandZ = 502;
constexpr float kFullNeedleTurn = -110.0f;

// The three prompts and how long the doctor talks for each.
constexpr const char* kPrompts[] = {
    nullptr,
    "TAP ON THE GLASSE  AND TAKE IT OFF.mp3",
    "PICK UP THE TONGS AND CLEAN THE AREA WITH HELP OF COTTON .mp3",
    "CHOOSE THE NEEDLE AND GIVE ANESTHESIA TO THE PATIENT .mp3",
};
constexpr float kTalkSeconds[] = {0, 1.87f, 3.65f, 3.05f};

// Hint hands repeat until replaced or hidden.
constexpr int kRepeatUntilReplaced = 2147483647;

bool meets(const lumi::Node* a, const lumi::Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

bool contains(const lumi::Node* node, Vec2 p) { return node->getBoundingBox().containsPoint(p); }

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
    whichLevel = 1;
    demoClass::VUKPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(false);
    setTouchEnabled(true);

    lumi::Ref<SettingPanel> bar = SettingPanel::create();
    settingPanel = bar.get();
    settingPanel->setName("settingPanel");
    settingPanel->setOwner(this);
    addChild(bar, 100);
    lumi::Ref<ParticleSetup> burst = ParticleSetup::create();
    particles = burst.get();
    particles->setName("particles");
    addChild(burst, 100);
    struct HintSlot {
        HintAnimation** member;
        const char* name;
        int z;
    };
    for (HintSlot slot : {HintSlot{&hint, "hint", kHintHandZ}, HintSlot{&pullHint, "pullHint", 559},
                          HintSlot{&carryHint, "carryHint", kHintHandZ}}) {
        lumi::Ref<HintAnimation> indicator = HintAnimation::create();
        *slot.member = indicator.get();
        indicator->setName(slot.name);
        indicator->roundMarker->setColor({221, 209, 111});
        addChild(indicator, slot.z);
    }

    lumi::Ref<lumi::Layer> holder = lumi::Layer::create();
    patientLayer = holder.get();
    patientLayer->setName("patientLayer");
    addChild(holder, 1);
    toolStep = 1;
    taskNumber = 1;
    scheduleOnce(&Phase1::PlaySound, 1.0f);

    buildPanelAndTools();
    scheduleOnce(&Phase1::ToolEntry, 1.0f);

    buildPatient();
    eyeballHomeL = {431.098175f, 441.798615f};
    eyeballHomeR = {615.761902f, 439.853058f};

    buildProps();

    buildTextPanel();
    scheduleOnce(&Phase1::HintEntry, 0.5f);

    buildPointers();

    schedule(&Phase1::animationRandom, 3.5f, kRepeatForever, 2.0f);
    schedule(&Phase1::eyeBlink, 5.0f, kRepeatForever, 2.0f);

    if (isIphone5) {
        // The wide layout: a narrower bar, shifted left, its next-level button further right.
        settingPanel->setScaleX(0.83f);
        settingPanel->setPositionX(-80.0f);
        if (lumi::MenuItemImage* next = settingPanel->nextLevelButton)
            next->setPositionX(next->getPositionX() + 180.0f);
    }

    lumi::Ref<GoogleAnalytics> reporter = GoogleAnalytics::create();
    reporter->setName("googleAnalytics");
    addChild(reporter);
    reporter->call_google_analytics("QZT_Phase1");

    scheduleOnce(&SceneLayer::EnabledKeyBack, 2.0f);
    return true;
}

void Phase1::buildPanelAndTools() {
    background = namedSprite(this, "background", "p1_bgIpad.png", {512, 384}, 0);

    toolPanel = namedSprite(this, "toolPanel", "p1_panel.png", {-500, 345.00824f}, 0);
    toolPanel->setScaleX(scaleX);

    toolHomes[1] = {83.00253f, 530.608f};
    toolHomes[2] = {89.00127f, 395.87967f};
    toolHomes[3] = {88.028496f, 263.0969f};
    toolHomes[4] = {90.13616f, 144.33818f};
    for (int i = 1; i <= 4; ++i) {
        char file[32], name[32];
        std::snprintf(file, sizeof file, "p1_PanelTool%d.png", i);
        std::snprintf(name, sizeof name, "panelTools[%d]", i);
        panelTools[i] = namedSprite(toolPanel, name, file, toolHomes[i] - Vec2(200, 0), 0);
        panelTools[i]->setOpacity(kToolWaiting);
    }

    toolPanel->runAction(lumi::Spawn::create(SoundAction::create("Panel Entry.mp3", 0.42f),
                                             lumi::MoveTo::create(1.0f, {89.656746f, 345.00824f})));
}

void Phase1::buildPatient() {
    struct Part {
        lumi::Sprite** member;
        const char* name;
        const char* file;
        Vec2 position;
        int z;
    };
    const Part parts[] = {
        {&dress, "dress", "p1_dress.png", {526.105103f, 25.535149f}, 0},
        {&face, "face", "p1_face.png", {518.971497f, 411.886017f}, 5},
        {&hair, "hair", "p1_hair.png", {512, 550.667542f}, 7},
        {&eyebrow, "eyebrow", "phase 1 3_eyeBrow_Normal.png", {523.997437f, 502.677643f}, 6},
        {&nose, "nose", "p1_nose.png", {522.051941f, 435.799866f}, 5},
        {&noseLiquid, "noseLiquid", "p1_liquidonnose.png", {526.915771f, 407.913879f}, 5},
        {&lips, "lips", "phase 1 3_lips_Normal.png", {522.051941f, 311.042419f}, 5},
        {&goggles, "goggles", "p1_goggles.png", {525.942993f, 436.853699f}, 10},
        {&eyeBackL, "eyeBackL", "p1_backL.png", {440.177338f, 442.852448f}, 6},
        {&eyeballL, "eyeballL", "p1_eyeballL.png", {431.098175f, 441.798615f}, 7},
        {&eyelidL, "eyelidL", "Phase3_eye_LOpen.png", {438.069672f, 452.823303f}, 8},
        {&eyeBackR, "eyeBackR", "p1_backR.png", {605.87207f, 440.825836f}, 6},
        {&eyeballR, "eyeballR", "p1_eyeballR.png", {615.761902f, 439.853058f}, 7},
        {&eyelidR, "eyelidR", "Phase3_eye_ROpen.png", {609.763123f, 449.823944f}, 8},
    };
    for (const Part& part : parts) {
        *part.member = namedSprite(patientLayer, part.name, part.file, part.position, part.z);
        (*part.member)->setScaleX(scaleX);
    }
    noseLiquid->setVisible(false);
}

void Phase1::buildProps() {
    struct Prop {
        lumi::Sprite** member;
        const char* name;
        const char* file;
        Vec2 position;
        float scale;  // on top of scaleX across, alone upwards
        int z;
    };
    const Vec2 bowlPlace{288.425598f, 110.409119f};
    const Prop props[] = {
        {&bowl, "bowl", "p1_bowl.png", bowlPlace, 0.9f, 2},
        {&dipArea, "dipArea", "p1_bowl.png", bowlPlace, 0.5f, 2},
        {&tipProbe, "tipProbe", "CloseNormal.png", kParkingPoint, 1, 600},
        {&injectZone, "injectZone", "CloseNormal.png", kInjectionSpot, 1, 600},
        {&tongsBack, "tongsBack", "p1_tweezersback.png", bowlPlace, 1, 500},
        {&tongsFront, "tongsFront", "p1_tweezersfront.png", bowlPlace, 1, kToolInHandZ},
        {&emptyNeedle, "emptyNeedle", "p1_needle.png", kParkingPoint, 1.3f, kToolInHandZ},
        {&fullNeedle, "fullNeedle", "p1_needleFull.png", kFullNeedleHome, 1.1f, kFullNeedleZ},
        {&fillingVial, "fillingVial", "p1_injection.png", {245.461685f, 562.583923f}, 1, 10},
        {&plunger, "plunger", "p1_needle_s.png", {245.461685f, 402.887909f}, 1, 11},
        {&barrel, "barrel", "p1_needle_b.png", {246.434448f, 345.980988f}, 1, 12},
        {&barrelFront, "barrelFront", "p1_needle_Front.png", {245.461685f, 357.978455f}, 1, 13},
    };
    for (const Prop& prop : props) {
        lumi::Sprite* sprite = namedSprite(this, prop.name, prop.file, prop.position, prop.z);
        sprite->setScale(scaleX * prop.scale, prop.scale);
        sprite->setVisible(false);
        *prop.member = sprite;
    }
    injectZone->setRotation(kFullNeedleTurn);
    injectZone->setOpacity(kToolWaiting);
    tongsBack->setAnchorPoint({0.5f, 1.0f});
    tongsFront->setAnchorPoint({0.5f, 1.0f});
    barrel->setOpacity(kToolWaiting);

    cotton = namedSprite(tongsBack, "cotton", "p1_cotton1.png", {10, 50}, 0);
    cotton->setVisible(false);

    // The liquid level inside the barrel grows from the top edge down.
    lumi::Ref<lumi::ProgressTimer> meter = lumi::ProgressTimer::create(lumi::Sprite::create("p1_lProgress.png"));
    fillBar = meter.get();
    fillBar->setName("fillBar");
    fillBar->setType(lumi::ProgressTimer::Type::Bar);
    fillBar->setMidpoint({0, 1});
    fillBar->setBarChangeRate({0, 1});
    fillBar->setPercentage(0);
    lumi::Size barrelSize = barrel->getContentSize();
    fillBar->setPosition(barrelSize.width / 2, barrelSize.height / 2 + 30);
    barrel->addChild(meter, 0);
}

void Phase1::buildTextPanel() {
    textPanel = namedSprite(this, "textPanel", "p1_textpanel.png", kTextPanelDown, 2);
    textPanel->setScaleX(scaleX);

    doctor = createSkeletonAnimation(textPanel, "doctor.json", "doctor.atlas", 1, 1, {497.91327f, 13.093757f}, 0);
    doctor->setName("doctor");
    doctor->setToSetupPose();
    doctor->setAnimation(1, "Idle_EB", true);

    struct Task {
        const char* sentence;
        Vec2 sentenceAt;
        float size;
        float boxWidth;
        const char* word;
        Vec2 wordAt;
    };
    const Task tasks[] = {
        {"Tap the Glasses and take it off.",
         {210.29828f, 39.034225f},
         45,
         350,
         "Glasses",
         {295.25336f, 105.911995f}},
        {"Pick up the Tongs and Clean the Area With help of Cotton",
         {218.40466f, 27.036736f},
         30,
         430,
         "Tongs",
         {228.2945f, 102.91263f}},
        {"Choose the needle and give anesthetic to the patient",
         {221.323f, 20.065235f},
         30,
         400,
         "needle",
         {237.21155f, 95.94113f}},
    };
    const char* font = "JandaManateeSolid_0.ttf";
    // Fitted to the panel as it stands once raised.
    const InstructionArea area = instructionAreaIn(textPanel, kTextPanelUp.y, doctor);
    for (int i = 1; i <= 3; ++i) {
        const Task& task = tasks[i - 1];
        char name[48];
        lumi::Label* sentence = createLabel(textPanel, VukMultiLanguageString(task.sentence), font,
                                            task.sentenceAt.x, task.sentenceAt.y, task.size, {0, 0, 0}, -1);
        sentence->setDimensions({task.boxWidth, 200});
        sentence->setHorizontalAlignment(lumi::TextHAlign::Center);
        std::snprintf(name, sizeof name, "taskLabels[%d].sentence", i);
        sentence->setName(name);
        sentence->setVisible(false);
        // The tool word stays as written, whatever the language.
        lumi::Label* word =
            createLabel(textPanel, task.word, font, task.wordAt.x, task.wordAt.y, task.size, {64, 100, 238}, -1);
        std::snprintf(name, sizeof name, "taskLabels[%d].word", i);
        word->setName(name);
        word->setVisible(false);
        fitInstruction(sentence, {word}, area);
        taskLabels[i] = {sentence, word};
    }
}

void Phase1::buildPointers() {
    const Vec2 arrowHome{715.63269f, 521.646606f};
    arrow = namedSprite(this, "arrow", "p1_arrow1.png", arrowHome, 20);
    arrow->setScaleX(scaleX);
    arrow->setRotation(50);
    // Bobs towards the goggles.
    arrow->runAction(lumi::RepeatForever::create(lumi::Sequence::create(
        lumi::MoveTo::create(0.2f, {740.600403f, 535.670654f}), lumi::MoveTo::create(0.2f, arrowHome))));

    pullIndicator = namedSprite(this, "pullIndicator", "p1indication.png", {244.488922f, 288.101318f}, 20);
    pullIndicator->setScaleX(scaleX);
    pullIndicator->setVisible(false);
}

// ----------------------------------------------------------------------------------------------------- face

void Phase1::showExpression(int browJumps, Vec2 eyeMoveL, Vec2 eyeMoveR, const char* browFile,
                            const char* lipsFile) {
    eyebrow->stopAllActions();
    eyeballL->stopAllActions();
    eyeballR->stopAllActions();
    eyeballL->setPosition(eyeballHomeL);
    eyeballR->setPosition(eyeballHomeR);
    eyebrow->runAction(lumi::JumpBy::create(0.5f, {0, 0}, 5, browJumps));
    lips->runAction(lumi::JumpBy::create(0.2f, {0, 0}, 3, 1));
    eyeballL->runAction(lumi::MoveBy::create(0.1f, eyeMoveL));
    eyeballR->runAction(lumi::MoveBy::create(0.1f, eyeMoveR));
    eyebrow->setTexture(browFile);
    lips->setTexture(lipsFile);
}

void Phase1::animationHappy() {
    showExpression(2, {5, 5}, {-5, 5}, "phase 1 3_eyeBrow_Happy.png", "phase 1 3_lips_happy.png");
}

void Phase1::animationSad() {
    showExpression(1, {10, 5}, {-10, 5}, "phase 1 3_eyeBrow_Sad.png", "phase 1 3_lips_Sad.png");
}

void Phase1::animationCry() {
    showExpression(1, {0, -10}, {0, -10}, "phase 1 3_eyeBrow_Cry.png", "phase 1 3_lips_Cry.png");
}

void Phase1::animationNormal() {
    eyebrow->stopAllActions();
    eyeballL->stopAllActions();
    eyeballR->stopAllActions();
    eyeballL->runAction(lumi::MoveTo::create(0.2f, eyeballHomeL));
    eyeballR->runAction(lumi::MoveTo::create(0.2f, eyeballHomeR));
    eyebrow->setTexture("phase 1 3_eyeBrow_Normal.png");
    lips->setTexture("phase 1 3_lips_Normal.png");
}

void Phase1::animationRandom() {
    uint32_t draw = lumi::random32();
    // Never over an expression's eye move.
    if (eyeballL->getNumberOfRunningActions() > 0) return;
    float d = draw % 2 == 0 ? 10.0f : -10.0f;
    for (lumi::Sprite* eye : {eyeballL, eyeballR})
        eye->runAction(lumi::Sequence::create(lumi::MoveBy::create(0.2f, {d, 0}), lumi::DelayTime::create(0.7f),
                                              lumi::MoveBy::create(0.2f, {-d, 0})));
}

void Phase1::eyeBlink() {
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
    for (int i = 1; i <= 3; ++i) {
        taskLabels[i].sentence->setVisible(false);
        taskLabels[i].word->setVisible(false);
    }
    ++labelStep;
    if (labelStep >= 1 && labelStep <= 3) {
        taskLabels[labelStep].sentence->setVisible(true);
        taskLabels[labelStep].word->setVisible(true);
    }
    scheduleOnce(&Phase1::GirlSpeekanimation, 0.5f);
    textPanel->runAction(lumi::MoveTo::create(0.5f, kTextPanelUp));
}

void Phase1::HintExit() { textPanel->runAction(lumi::MoveTo::create(0.3f, kTextPanelDown)); }

bool Phase1::textPanelMoving() const { return textPanel->getNumberOfRunningActions() > 0; }

void Phase1::PlaySound() {
    audio()->stopEffect(promptSoundId);
    if (taskNumber >= 1 && taskNumber <= 3) promptSoundId = audio()->playEffect(kPrompts[taskNumber], false);
}

void Phase1::GirlSpeekanimation() {
    unschedule(&Phase1::randomeAnimationGirl);
    doctor->setAnimation(1, "Lipsing", true);
    // Talks as long as the prompt lasts; past the third step there is no prompt and she keeps talking.
    if (labelStep >= 1 && labelStep <= 3) scheduleOnce(&Phase1::NormalAnimstart, kTalkSeconds[labelStep]);
}

void Phase1::NormalAnimstart() {
    doctor->setAnimation(1, "Idle_EB", false);
    schedule(&Phase1::randomeAnimationGirl);
}

void Phase1::randomeAnimationGirl() {
    lumi::TrackEntry* current = doctor->getCurrent(1);
    if (current && current->next()) return;
    doctor->addAnimation(1, "Idle", false, 0);
    doctor->addAnimation(1, "Idle", false, 0);
    doctor->addAnimation(1, "Idle", false, 0);
    doctor->addAnimation(1, "Idle_EB", false, 0);
}

void Phase1::TapSound() { audio()->playEffect("tap button.mp3", false); }

void Phase1::Show_setting() { settingPanel->ShowSettingPanel(); }

void Phase1::Hide_setting() { settingPanel->HideSettingPanel(); }

void Phase1::onKeyBackClicked() {
    if (!claimExit()) return;
    unscheduleAllCallbacks();
    setKeypadEnabled(false);
    setTouchEnabled(false);
    audio()->stopAllEffects();
    replaceWithRoundFade(1.0f, levelScreenScene());
}

// ---------------------------------------------------------------------------------------------------- tools

void Phase1::ToolEntry() {
    for (int i = 1; i <= 4; ++i) {
        float t = 0.1f + 0.1f * static_cast<float>(i);
        panelTools[i]->runAction(lumi::Sequence::create(
            lumi::DelayTime::create(t), lumi::Spawn::create(SoundAction::create("Tool Entry & Exit.mp3", 0.16f),
                                                            lumi::MoveTo::create(t, toolHomes[i]))));
    }
}

void Phase1::parkTipProbe() { Park(tipProbe); }

void Phase1::moveTongsWith(Vec2 p) {
    tongsBack->setPosition(p.x - 50, p.y);
    tongsFront->setPosition(p.x - 50, p.y);
    tipProbe->setPosition(p.x - 130, p.y - 180);
}

void Phase1::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    touchPoint = SceneLayer::touchPoint(touches);
    touchStart = touchPoint;

    // 1. The goggles come off; the same touch goes on to the checks below.
    if (contains(goggles, touchPoint) && !textPanelMoving() && goggles->isVisible()) {
        goggles->setVisible(false);
        arrow->setVisible(false);
        audio()->playEffect("Goggle Tap.mp3", false);
        panelTools[1]->setOpacity(kToolReady);
        HintExit();
        hint->BlinkHint(kTongsHintPoint, 0.5f);
        scheduleOnce(&Phase1::HintEntry, 0.7f);
        taskNumber = 2;
        scheduleOnce(&Phase1::PlaySound, 0.0f);
    }

    lumi::Sprite* tongs = panelTools[1];
    lumi::Sprite* needle = panelTools[4];
    if (contains(tongs, touchPoint) && !textPanelMoving() && tongs->getOpacity() == kToolReady &&
        tongs->isVisible()) {
        // 2. The tongs from the panel.
        draggingFromPanel = 1;
        Hide_setting();
        TapSound();
        tongs->setVisible(false);
        tongsBack->setVisible(true);
        tongsFront->setVisible(true);
        tongsBack->setPosition(touchPoint);
        tongsFront->setPosition(touchPoint);
        hint->HideHint();
        hint->BlinkHint(kCottonHintPoint, 0.5f);
    } else if (contains(needle, touchPoint) && !textPanelMoving() && needle->getOpacity() == kToolReady &&
               needle->isVisible()) {
        // 3. The empty needle from the panel.
        draggingFromPanel = 1;
        Hide_setting();
        TapSound();
        needle->setVisible(false);
        emptyNeedle->setVisible(true);
        emptyNeedle->setPosition(touchPoint);
        hint->HideHint();
        hint->BlinkHint(kVialHintPoint, 0.5f);
    } else if (contains(tongsBack, touchPoint) && cottonPicked) {
        // 4. The tongs holding the cotton, where they were put down.
        draggingTongs = 1;
        Hide_setting();
        TapSound();
    } else if (contains(barrel, touchPoint) && barrel->getOpacity() == kToolReady && needlePlaced == 0) {
        // 5. The filled needle (it lies over the hidden barrel once dropped, so the barrel's box finds it).
        draggingFullNeedle = 1;
        Hide_setting();
        fullNeedle->setLocalZOrder(kToolInHandZ);
        carryHint->HideHint();
        TapSound();
        fullNeedle->setVisible(true);
        fullNeedle->setRotation(kFullNeedleTurn);
        plunger->setVisible(false);
        barrel->setVisible(false);
        barrelFront->setVisible(false);
        hint->RoundHint(kNoseHintPoint, 0.5f);
    } else if (contains(injectZone, touchPoint) && injectZone->getOpacity() == kToolReady &&
               fullNeedle->isVisible()) {
        // 6. The injection.
        giveInjection();
    }
}

void Phase1::giveInjection() {
    Park(injectZone);
    audio()->playEffect("injection give.mp3", false);
    pullHint->HideHint();

    fullNeedle->runAction(lumi::Animate::create(4, 0.2f, [](lumi::Node* target, unsigned frame) {
        char file[32];
        std::snprintf(file, sizeof file, "p1_needleFull%u.png", frame + 1);
        static_cast<lumi::Sprite*>(target)->setTexture(file);
    }));
    fullNeedle->runAction(lumi::Sequence::create(lumi::DelayTime::create(1.0f), lumi::Hide::create()));

    particles->ResetParticle(false, {530.968994f, 381.892334f}, 1.0f);

    // The used needle returns to the panel.
    panelTools[4]->setOpacity(kToolUsed);
    panelTools[4]->runAction(lumi::Sequence::create(lumi::DelayTime::create(1.0f), lumi::Show::create()));

    scheduleOnce(&Phase1::HintExit, 1.0f);
    animationCry();
    scheduleOnce(&Phase1::animationHappy, 1.0f);
    scheduleOnce(&Phase1::PhaseDone, 2.0f);
}

void Phase1::onTouchesMoved(const std::vector<lumi::Touch>& touches) {
    touchPoint = SceneLayer::touchPoint(touches);
    const Vec2 p = touchPoint;

    // A. A tool taken from the panel.
    if (draggingFromPanel) {
        if (toolStep == 1) {
            moveTongsWith(p);
            if (meets(tipProbe, panelTools[3]) && !cottonPicked) {
                cottonPicked = true;
                audio()->playEffect("plucker pick.mp3", false);
                panelTools[3]->setVisible(false);
                cotton->setVisible(true);
                hint->HideHint();
                bowl->setVisible(true);
                hint->RoundHint(kBowlHintPoint, 1.0f);
            } else if (meets(tipProbe, dipArea) && cottonPicked) {
                hint->HideRoundHint();
                CottonAction();
            }
        }
        if (toolStep == 2) {
            emptyNeedle->setPosition(p);
            tipProbe->setPosition(p.x, p.y + 100);
            if (meets(tipProbe, panelTools[2])) {
                // The needle goes into the vial.
                animationSad();
                draggingFromPanel = 0;
                hint->HideHint();
                Show_setting();
                parkTipProbe();
                panelTools[2]->setVisible(false);
                emptyNeedle->setVisible(false);
                Park(emptyNeedle);
                for (lumi::Sprite* part : {fillingVial, plunger, barrel, barrelFront, pullIndicator})
                    part->setVisible(true);
                pullHint->OneWayHintAnimation(0.5f, 240.487656f, 272.073456f, 240.430664f, 242.108932f,
                                              kRepeatUntilReplaced, 1);
            }
        }
    }

    // B. The tongs holding the cotton.
    if (draggingTongs) {
        moveTongsWith(p);
        if (meets(tipProbe, dipArea) && cottonPicked) {
            hint->HideRoundHint();
            CottonAction();
        } else if (meets(tipProbe, nose) && cottonWet) {
            arrow->setVisible(false);
            CottonAction2();
            if (!rubSoundGuard) {
                rubSoundGuard = true;
                rubSoundId = audio()->playEffect("cotton rub.mp3", false);
                scheduleOnce(&Phase1::ForSFX, 0.55f);
            }
        }
    }

    // C. The filled needle, else the plunger.
    if (draggingFullNeedle) {
        fullNeedle->setPosition(p.x - 50, p.y);
        tipProbe->setPosition(p.x - 130, p.y);
        if (meets(tipProbe, hint->roundMarker)) {
            // The needle is placed on the nose.
            needlePlaced = 1;
            hint->HideRoundHint();
            Show_setting();
            parkTipProbe();
            draggingFullNeedle = 0;
            fullNeedle->setPosition(kFullNeedleOnNose);
            pullHint->BlinkHint(kInjectionSpot);
            injectZone->runAction(
                lumi::Sequence::create(lumi::DelayTime::create(1.0f), lumi::FadeTo::create(0, 255)));
        }
    } else if (contains(plunger, p) && plunger->isVisible()) {
        float d = std::abs(touchStart.y - p.y);
        if (d > 60 && d < 100) {
            pullDelta = {0, touchStart.y - p.y};
            if (pullDelta.y > 0) {  // the finger went down since the touch began
                pullHint->HideHint();
                InjectionAction();
            }
        }
    }
}

void Phase1::onTouchesEnded(const std::vector<lumi::Touch>& touches) {
    touchPoint = SceneLayer::touchPoint(touches);
    audio()->stopEffect(rubSoundId);

    if (draggingFromPanel) {
        Show_setting();
        parkTipProbe();
        draggingFromPanel = 0;
        if (toolStep == 1 && !cottonPicked) {
            // The tongs go back to the panel.
            panelTools[1]->setVisible(true);
            for (lumi::Sprite* half : {tongsBack, tongsFront}) {
                Park(half);
                half->setVisible(false);
            }
            hint->HideHint();
            hint->BlinkHint(kTongsHintPoint, 0.5f);
        } else if (toolStep == 2) {
            // The needle goes back to the panel.
            Show_setting();
            hint->HideHint();
            hint->BlinkHint(kNeedleHintPoint, 0.5f);
            panelTools[4]->setVisible(true);
            Park(emptyNeedle);
            emptyNeedle->setVisible(false);
        }
        // With the cotton held the tongs stay where they were put down.
    } else if (draggingTongs) {
        Show_setting();
        draggingTongs = 0;
        if (!cottonWet)
            hint->RoundHint(kBowlHintPoint, 1.0f);
        else
            arrow->setVisible(false);
    } else if (draggingFullNeedle) {
        // Back beside the vial, upright, and the way to the nose is shown again.
        Show_setting();
        fullNeedle->setLocalZOrder(kFullNeedleZ);
        draggingFullNeedle = 0;
        hint->HideRoundHint();
        carryHint->OneWayHintAnimation(0.7f, 243.516144f, 308.04306f, 529.023438f, 392.917023f, -1, 1);
        fullNeedle->setPosition(kFullNeedleHome);
        fullNeedle->setRotation(0);
    }
}

void Phase1::CottonAction() {
    Park(dipArea);  // one dip only
    Show_setting();
    audio()->playEffect("Cotton Dip in Liquid.mp3", false);

    cotton->setTexture("p1_cotton2.png");
    cottonWet = true;
    draggingTongs = 0;
    draggingFromPanel = 0;

    // The arrow now bobs beside the nose.
    arrow->stopAllActions();
    arrow->setPosition(584.79541f, 435.799866f);
    arrow->setVisible(true);
    arrow->runAction(
        lumi::RepeatForever::create(lumi::Sequence::create(lumi::MoveTo::create(0.2f, {554.963928f, 424.856232f}),
                                                           lumi::MoveTo::create(0.2f, {569.8797f, 438.799225f}))));
}

void Phase1::CottonAction2() {
    if (isBusy) return;
    isBusy = true;
    ++actionCount;

    if (actionCount == 1) {
        animationSad();
        noseLiquid->setVisible(true);
    }
    if (actionCount == 5) {
        // The nose is clean.
        animationNormal();
        parkTipProbe();
        noseLiquid->runAction(lumi::Sequence::create(lumi::DelayTime::create(0.2f), lumi::Hide::create()));
        particles->ResetParticle(false, {523.024719f, 416.830902f}, 1.0f);
        bowl->setVisible(false);
        draggingTongs = 0;
        for (lumi::Sprite* half : {tongsBack, tongsFront}) {
            Park(half);
            half->setVisible(false);
        }
        for (int used : {1, 3}) {
            panelTools[used]->setVisible(true);
            panelTools[used]->setOpacity(kToolUsed);
        }
        audio()->stopEffect(rubSoundId);
        actionCount = 0;
        toolStep = 2;
        panelTools[4]->setOpacity(kToolReady);
        hint->BlinkHint(kNeedleHintPoint, 0.5f);
        HintExit();
        scheduleOnce(&Phase1::HintEntry, 0.7f);
        Show_setting();
        taskNumber = 3;
        scheduleOnce(&Phase1::PlaySound, 0.0f);
    }
    scheduleOnce(&Phase1::CounterEnable, 1.0f);
}

void Phase1::InjectionAction() {
    if (!isBusy) {
        isBusy = true;
        ++actionCount;
        if (actionCount == 1) {
            audio()->playEffect("injection suck.mp3", false);
            plunger->runAction(lumi::MoveTo::create(1.0f, {245.434448f, 355.951874f}));
            pullIndicator->runAction(lumi::MoveTo::create(1.0f, {244.488922f, 240.101318f}));
            fillBar->runAction(lumi::ProgressFromTo::create(1.0f, 0, 50));
            pullHint->OneWayHintAnimation(0.5f, 240.487656f, 252.073456f, 240.430664f, 232.108932f,
                                          kRepeatUntilReplaced, 1);
        } else if (actionCount == 2) {
            audio()->playEffect("injection suck.mp3", false);
            fillingVial->runAction(lumi::Sequence::create(lumi::DelayTime::create(1.0f), lumi::Hide::create()));
            // The vial returns to the panel, used.
            panelTools[2]->setOpacity(kToolUsed);
            panelTools[2]->runAction(lumi::Sequence::create(lumi::DelayTime::create(1.0f), lumi::Show::create()));
            pullIndicator->setVisible(false);
            plunger->runAction(lumi::MoveTo::create(1.0f, {245.407227f, 302.044342f}));
            fillBar->runAction(lumi::ProgressFromTo::create(1.0f, 50, 100));
            // The filled needle may be picked up two seconds later.
            barrel->setOpacity(kToolWaiting);
            barrel->runAction(lumi::Sequence::create(lumi::DelayTime::create(2.0f), lumi::FadeTo::create(0, 255)));
            carryHint->OneWayHintAnimation(0.7f, 243.516144f, 308.04306f, 529.023438f, 392.917023f,
                                           kRepeatUntilReplaced, 1);
        }
    }
    // While one is pending this keeps its due time: the lock lifts a second after the pull that set it.
    scheduleOnce(&Phase1::CounterEnable, 1.0f);
}

void Phase1::CounterEnable() { isBusy = false; }

void Phase1::ForSFX() { rubSoundGuard = false; }

void Phase1::PhaseDone() {
    scheduleOnce(&Phase1::animationNormal, 1.0f);
    particles->ResetParticle(true, {0, 0}, 0.1f);
    settingPanel->NextZoominZoomOut();
}
