// Level 2: building the scene, its layout, the doctor's idling and the way out by the back key.
// The operation itself (touches, tool steps, the end of the level) is in Phase2Tools.cpp.

#include "levels/level2/Phase2.hpp"

#include <cstdio>

#include "analytics/GoogleAnalytics.hpp"
#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "app/MultiLanguage.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "kit/EntryEffects.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/InstructionText.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/SoundAction.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"
#include "scenes/SettingPanel.hpp"

namespace {

constexpr const char* kLabelFont = "JandaManateeSolid_0.ttf";
constexpr float kLabelFontSize = 40;
constexpr int kLabelTag = 10;
constexpr float kSentenceBoxHeight = 250;

constexpr const char* kOpeningVoice = "NICE JOB USE THE RETRACTERS IT WILL HELP TO KEEP NOSE TRILL OPEN .mp3";
constexpr float kOpeningVoiceSeconds = 6.5f;

// Panel icon positions before the wide-screen shift, by tool number.
constexpr lumi::Vec2 kIconPositions[Phase2::kToolCount + 1] = {
    {0, 0}, {75, 559}, {78, 442}, {81, 354}, {80, 234}, {79, 126},
};

constexpr lumi::Vec2 kStitchPositions[Phase2::kStitchCount + 1] = {
    {0, 0}, {535, 546}, {539, 552}, {545, 559}, {549, 566}, {554, 573}, {556, 579}, {565, 585},
};

// One label of a step's instruction: a sentence (translated, in a box) or a tool name (as written).
struct StepLabel {
    int group;
    const char* text;
    lumi::Vec2 position;
    float boxWidth;  // 0: a tool name, no box, no translation
};

constexpr StepLabel kStepLabels[] = {
    {1, "Nice Job! Use the Retractors it will help to keep Nose Trill open.", {333, 59}, 630},
    {1, "Retractors", {440, 116}, 0},
    {2, "Use the Scalpel to make an incision", {367, 58}, 587},
    {2, "Scalpel", {285, 115}, 0},
    {3, "Put the Prosthesis into the Nostril with the help of Tongs.", {367, 58}, 587},
    {3, "Tongs", {571, 54}, 0},
    {4, "Stitch the wound with Suture Needle.", {350, 58}, 587},
    {4, "Suture", {530, 113}, 0},
    {4, "Needle", {115, 54}, 0},
    {5, "Welldone use your Hand to fix the Nose.", {350, 58}, 587},
    {5, "Hand", {442, 113}, 0},
};

std::string indexedName(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

}  // namespace

bool Phase2::init() {
    // 1-2.
    if (!SceneLayer::init()) return false;
    whichLevel = 2;
    // 3.
    demoClass::VUKPromotion_ShowHomeScreenPopup(false);
    // 4.
    if (isIphone5) panelShiftX = 120;
    // 5. Back key and touches wait; touches come on 3 s from now.
    setKeypadEnabled(false);
    TouchOff();
    Touch_Method(3.0f);
    // 6-9.
    lumi::Ref<SettingPanel> panel = SettingPanel::create();
    settingPanel = panel.get();
    settingPanel->setName("settingPanel");
    settingPanel->setOwner(this);
    addChild(panel, 100);
    lumi::Ref<ParticleSetup> bursts = ParticleSetup::create();
    particles = bursts.get();
    particles->setName("particles");
    addChild(bursts, 100);
    lumi::Ref<HintAnimation> pointer = HintAnimation::create();
    hint = pointer.get();
    hint->setName("hint");
    addChild(pointer, 99);
    lumi::Ref<HintAnimation> marker = HintAnimation::create();
    roundHint = marker.get();
    roundHint->setName("roundHint");
    addChild(marker, 19);
    // 10. The first blink marks the retractors' icon once touches are on.
    hint->BlinkHint({93.709946f - panelShiftX, 405.887268f}, 3.0f);
    // 11.
    background = createSprite(this, "ph2_Ipad.png", 512, 384, 0);
    background->setName("background");
    background->setScale(1);
    // 12.
    create_playarea();
    // 13.
    randomeAnimationGirl();
    schedule(&Phase2::randomeAnimationGirl);
    // 14. The opening instruction, cut off after its length.
    runAction(lumi::Sequence::create(lumi::DelayTime::create(1.0f),
                                     SoundAction::create(kOpeningVoice, kOpeningVoiceSeconds)));
    // 15.
    if (isIphone5) applyWideScreenLayout();
    // The instructions are fitted to our font once the doctor stands as he will.
    fitStepLabels();
    // 16.
    lumi::Ref<GoogleAnalytics> analytics = GoogleAnalytics::create();
    analytics->setName("googleAnalytics");
    addChild(analytics);
    analytics->call_google_analytics("QZT_Phase2");
    // 17.
    scheduleOnce(&SceneLayer::EnabledKeyBack, 2.0f);
    return true;
}

void Phase2::create_playarea() {
    face = createSprite(this, "ph3_character_Face.png", 512, 384, 0);
    face->setName("face");
    nose = createSprite(this, "ph3_character_nose1.png", 497, 677, 0);
    nose->setName("nose");
    expression = createSprite(this, "ph2_character_Normal.png", 521, 337, 0);
    expression->setName("expression");
    toolPanel = createSprite(this, "ph2_panel.png", 82.0f - panelShiftX, 340, 0);
    toolPanel->setName("toolPanel");

    char file[32];
    for (int i = 1; i <= kToolCount; ++i) {
        std::snprintf(file, sizeof file, "ph3_paneltool%d.png", i);
        lumi::Sprite* icon = createSprite(this, file, kIconPositions[i].x - panelShiftX, kIconPositions[i].y, 0);
        icon->setName(indexedName("panelIcons", i));
        icon->setOpacity(150);
        icon->setScaleX(icon->getScaleX() * ::scaleX);
        // Slides in from the left, one icon after another, landing on its panel position.
        EntryEffects::EntryAction(icon, 1.0f + 0.3f * static_cast<float>(i), 1.0f, kEntryFromLeft);
        panelIcons[i] = icon;

        std::snprintf(file, sizeof file, "ph3_Usetool%d.png", i);
        lumi::Sprite* tool = createSprite(this, file, kParkingPoint, 20);
        tool->setName(indexedName("useTools", i));
        tool->setScale(1);
        useTools[i] = tool;
    }
    // The retractors are the first tool to use.
    panelIcons[kRetractors]->setOpacity(255);

    openNostril = createSprite(this, "ph3_character_nose_open1.png", 564, 556, 0);
    openNostril->setName("openNostril");
    openNostril->setVisible(false);
    incision = createSprite(this, "ph3_character_cut_1.png", 548.965149f, 558.583923f, 0);
    incision->setName("incision");
    incision->setVisible(false);
    noseShape = createSprite(this, "ph3_character_shape.png", 505, 670, 6);
    noseShape->setName("noseShape");
    noseShape->setOpacity(0);
    noseFront = createSprite(this, "nose_front.png", 511.892334f, 671.45282f, 5);
    noseFront->setName("noseFront");
    noseFront->setVisible(false);
    prosthesis = createSprite(this, "moving nose.png", 533, 610, 5);
    prosthesis->setName("prosthesis");
    prosthesis->setVisible(false);
    for (int i = 1; i <= kStitchCount; ++i) {
        stitches[i] = createSprite(this, "ph3_character_stitch.png", kStitchPositions[i], 5);
        stitches[i]->setName(indexedName("stitches", i));
        stitches[i]->setVisible(false);
    }
    // Never shown: only its box matters, as the working tip of the tool in hand.
    probeDot = createSprite(this, "reddot.png", kParkingPoint, 25);
    probeDot->setName("probeDot");
    probeDot->setVisible(false);
    probeDot->setScale(0.4f);
    directionArrow = createSprite(this, "uperside arrow.png", kParkingPoint, 25);
    directionArrow->setName("directionArrow");

    textPanel = createSprite(this, "p3_textpanel.png", 672.0f + panelShiftX, 77, 5);
    textPanel->setName("textPanel");
    doctor = createSkeletonAnimation(textPanel, "doctor.json", "doctor.atlas", 1, 1, {720.199493f, 21.563015f}, 2);
    doctor->setName("doctor");
    // The doctor speaks during the opening voice.
    doctor->setAnimation(1, "Idle_EB", false);
    doctor->clearTracks();
    doctor->setToSetupPose();
    doctor->setAnimation(1, "Lipsing", false);
    for (int i = 0; i < 4; ++i) doctor->addAnimation(1, "Lipsing", false, 0);

    createStepLabels();
    hide_all_lbl();
    showLabelGroup(1);
}

void Phase2::createStepLabels() {
    std::array<int, kStepCount + 1> counts{};
    for (const StepLabel& entry : kStepLabels) {
        const bool sentence = entry.boxWidth > 0;
        std::string text = sentence ? VukMultiLanguageString(entry.text) : std::string(entry.text);
        lumi::Label* label = createLabel(textPanel, text, kLabelFont, entry.position.x, entry.position.y,
                                         kLabelFontSize, {0, 0, 0}, kLabelTag);
        if (sentence) {
            label->setDimensions({entry.boxWidth, kSentenceBoxHeight});
            label->setHorizontalAlignment(lumi::TextHAlign::Left);
        }
        int k = ++counts[entry.group];
        label->setName("stepLabels[" + std::to_string(entry.group) + "][" + std::to_string(k) + "]");
        stepLabels[entry.group].push_back(label);
    }
}

void Phase2::fitStepLabels() {
    const InstructionArea area = instructionAreaIn(textPanel, textPanel->getPositionY(), doctor);
    for (int group = 1; group <= kStepCount; ++group) {
        std::vector<lumi::Label*>& labels = stepLabels[group];
        if (labels.empty()) continue;
        fitInstruction(labels.front(), std::vector<lumi::Label*>(labels.begin() + 1, labels.end()), area);
    }
}

void Phase2::hide_all_lbl() {
    for (auto& group : stepLabels)
        for (lumi::Label* label : group) label->setVisible(false);
}

void Phase2::showLabelGroup(int group) {
    for (lumi::Label* label : stepLabels[group]) label->setVisible(true);
}

void Phase2::applyWideScreenLayout() {
    // The tool panel and the text panel already stand panelShiftX left and right. The bar moves left and
    // its next-level button back to the right edge.
    settingPanel->setPositionX(-110);
    if (lumi::Node* next = settingPanel->nextLevelButton) next->setPositionX(next->getPositionX() + 220);
    // The play area narrows while the room still fills the screen.
    setScaleX(0.8f);
    background->setScaleX(1.25f);
    doctor->setScaleX(0.85f);
}

void Phase2::randomeAnimationGirl() {
    lumi::TrackEntry* current = doctor->getCurrent(1);
    if (current && current->hasNext()) return;
    doctor->addAnimation(1, "Idle", false, 0);
    doctor->addAnimation(1, "Idle", false, 0);
    doctor->addAnimation(1, "Idle", false, 0);
    doctor->addAnimation(1, "Idle_EB", false, 0);
}

void Phase2::TapSound() { lumi::AudioEngine::getInstance()->playEffect("tap button.mp3", false); }

void Phase2::Show_setting() { settingPanel->ShowSettingPanel(); }

void Phase2::Hide_setting() { settingPanel->HideSettingPanel(); }

void Phase2::onKeyBackClicked() {
    if (!claimExit()) return;
    unscheduleAllCallbacks();
    setKeypadEnabled(false);
    TouchOff();
    lumi::AudioEngine::getInstance()->stopAllEffects();
    replaceWithRoundFade(1.0f, levelScreenScene());
}
