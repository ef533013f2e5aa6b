// Level 2: building the scene, its layout and the doctor's idling.
// The operation itself (touches, tool steps, the end of the level) is in Phase2Tools.cpp.

#include "levels/level2/Phase2.hpp"

#include <cstdio>

#include "app/GameGlobals.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "kit/EntryEffects.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/PanelTool.hpp"
#include "kit/Parking.hpp"
#include "kit/SoundAction.hpp"
#include "levels/level2/Phase2Layout.hpp"
#include "scenes/SettingPanel.hpp"

using namespace phase2;

namespace {

std::string indexedName(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

}  // namespace

bool Phase2::init() {
    // Back key and touches wait; touches come on 3 s from now.
    LevelSetup setup;
    setup.whichLevel = 2;
    setup.screenName = "QZT_Phase2";
    setup.touchDelay = 3.0f;
    setUpLevel(setup);
    if (isIphone5) panelShiftX = kWidePanelShift;
    hint = addHint("hint", 99);
    roundHint = addHint("roundHint", 19);
    // The first blink marks the retractors' icon once touches are on.
    hint->BlinkHint({kFirstBlink.x - panelShiftX, kFirstBlink.y}, 3.0f);
    background = createSprite(this, "ph2_Ipad.png", 512, 384, 0);
    background->setName("background");
    background->setScale(1);
    create_playarea();
    randomeAnimationGirl();
    schedule(&Phase2::randomeAnimationGirl);
    // The opening instruction, cut off after its length.
    runAction(lumi::Sequence::create(lumi::DelayTime::create(1.0f),
                                     SoundAction::create(kOpeningVoice, kOpeningVoiceSeconds)));
    if (isIphone5) applyWideScreenLayout();
    // The instructions are fitted to our font once the doctor stands as he will.
    doctorPanel.fitInstructions(textPanel->getPositionY());
    finishLevel();
    return true;
}

void Phase2::create_playarea() {
    face = createSprite(this, "ph3_character_Face.png", 512, 384, 0);
    face->setName("face");
    nose = createSprite(this, "ph3_character_nose1.png", 497, 677, 0);
    nose->setName("nose");
    expression = createSprite(this, "ph2_character_Normal.png", 521, 337, 0);
    expression->setName("expression");
    toolPanel = createSprite(this, "ph2_panel.png", kToolPanelX - panelShiftX, kToolPanelY, 0);
    toolPanel->setName("toolPanel");

    char file[32];
    for (int i = 1; i <= kToolCount; ++i) {
        std::snprintf(file, sizeof file, "ph3_paneltool%d.png", i);
        lumi::Sprite* icon = createSprite(this, file, kIconPositions[i].x - panelShiftX, kIconPositions[i].y, 0);
        icon->setName(indexedName("panelIcons", i));
        setToolState(icon, PanelToolState::Used);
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
    setToolState(panelIcons[kRetractors], PanelToolState::Ready);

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

    DoctorPanelLook look;
    look.panelFile = "p3_textpanel.png";
    look.panelAt = {kTextPanelAt.x + static_cast<float>(panelShiftX), kTextPanelAt.y};
    look.panelZ = 5;
    look.raisedAt = look.loweredAt = look.panelAt;  // this panel stays where it is
    look.doctorAt = kDoctorInPanel;
    look.doctorZ = 2;
    doctorPanel.build(this, look);
    textPanel = doctorPanel.panel();
    doctor = doctorPanel.doctor();
    // The doctor speaks during the opening voice.
    doctor->setAnimation(1, "Idle_EB", false);
    doctor->clearTracks();
    doctor->setToSetupPose();
    doctorPanel.speak(4);

    InstructionStyle style;
    style.boxHeight = 250;
    style.sentenceAlign = lumi::TextHAlign::Left;
    style.tag = 10;
    style.namePrefix = "stepLabels";
    doctorPanel.addInstructions(kStepLines, style);
    hide_all_lbl();
    showLabelGroup(1);
}

void Phase2::hide_all_lbl() { doctorPanel.hideAll(); }

void Phase2::showLabelGroup(int group) { doctorPanel.showGroup(group); }

void Phase2::applyWideScreenLayout() {
    // The tool panel and the text panel already stand panelShiftX left and right. The bar moves left and
    // its next-level button back to the right edge.
    placeBarForWideScreen(kWideBar);
    // The play area narrows while the room still fills the screen.
    setScaleX(kWideLayerScaleX);
    background->setScaleX(kWideBackgroundScaleX);
    doctor->setScaleX(kWideDoctorScaleX);
}

void Phase2::randomeAnimationGirl() { doctorPanel.queueIdle(); }
