#pragma once
// Level 1, anesthesia. The patient sits in goggles in the middle of the room, the tool panel slides in on
// the left and the doctor's instruction panel rises at the bottom right. Three tasks, one after another:
//   1. tap the goggles to take them off;
//   2. pick up the tongs, take the cotton from the panel with them, dip it in the bowl, rub the nose five
//      times (at most one rub a second);
//   3. pick up the needle, put it into the vial, pull the plunger down twice (at most one pull a second),
//      carry the filled needle to the nose and tap the injection spot.
// The injection ends the level: she cries, then smiles, particles celebrate, the next-level button pulses.
//
// Files of the level:
//   Phase1.hpp        the members: the state of the tasks and every node the scene keeps (each node is named
//                     like its member, arrays as "panelTools[1]" .. "panelTools[4]", so replays and the dump
//                     reach it)
//   Phase1Layout.hpp  the tables the build follows (background and panel, patient, props, text panel, hints)
//   Phase1.cpp        the scene: init(), the face (expressions, glances, blinks), the doctor and the prompts
//   Phase1Tools.cpp   the tools: touch begin / move / end, the dip, the rubs, the pulls, the injection, the end
//
// Panel tools carry their state in their opacity: 254 waits, 255 may be picked up, 150 is used (254 and
// 255 look the same). The touch handlers test these values exactly; `injectZone` and `barrel` use the
// same rule. Hit sprites that must not be hit are parked at (10000, 10000).

#include <array>
#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Label.hpp"
#include "engine/render/ProgressTimer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "kit/DoctorPanel.hpp"
#include "kit/PanelTool.hpp"
#include "scenes/LevelLayer.hpp"

class HintAnimation;

class Phase1 : public LevelLayer {
public:
    // Opacity states of the panel tools (and of `barrel` and `injectZone`), as the kit names them.
    static constexpr uint8_t kToolWaiting = ::kToolWaiting;
    static constexpr uint8_t kToolReady = ::kToolReady;
    static constexpr uint8_t kToolUsed = ::kToolUsed;

    static lumi::Ref<Phase1> create();
    static lumi::Ref<lumi::Scene> scene();

    bool init() override;

    // --- instruction panel, doctor, voice prompts
    void HintEntry();
    void HintExit();
    void PlaySound();
    void GirlSpeekanimation();
    void NormalAnimstart();
    void randomeAnimationGirl();

    // --- the patient's face
    void animationRandom();
    void eyeBlink();
    void animationHappy();
    void animationNormal();
    void animationSad();
    void animationCry();

    // --- tools and the end of the level
    void ToolEntry();
    void PhaseDone();
    void CottonAction();
    void CottonAction2();
    void InjectionAction();
    void CounterEnable();
    void ForSFX();

    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;

    const char* typeName() const override { return "Phase1"; }

    // --- members, in their order (settingPanel and particles come with the level layer). Arrays are
    // indexed from 1 like the tools and tasks they hold.
    HintAnimation* hint = nullptr;          // blink hints on the panel tools, round hints on targets
    HintAnimation* pullHint = nullptr;      // pulling the plunger, the injection spot
    HintAnimation* carryHint = nullptr;     // the way from the filled needle to the nose
    std::array<lumi::Vec2, 5> toolHomes{};  // [1]..[4], in toolPanel's coordinates
    lumi::Layer* patientLayer = nullptr;
    lumi::Sprite* background = nullptr;
    lumi::Vec2 touchPoint;  // current touch, scene coordinates
    lumi::Vec2 eyeballHomeL, eyeballHomeR;
    lumi::Vec2 touchStart;  // where the last touch began
    lumi::Vec2 pullDelta;   // (0, start y - current y) of the last plunger pull
    int labelStep = 0;      // HintEntry runs so far: the instruction shown
    int draggingFromPanel = 0;
    int draggingTongs = 0;
    int draggingFullNeedle = 0;
    int toolStep = 0;     // 1 tongs task, 2 needle task
    bool isBusy = false;  // a counted rub or pull less than a second ago
    bool cottonWet = false;
    int actionCount = 0;  // rubs of the nose, then pulls of the plunger
    bool cottonPicked = false;
    int taskNumber = 0;  // voice prompt to play: 1, 2, 3
    unsigned rubSoundId = 0;
    unsigned promptSoundId = 0;
    bool rubSoundGuard = false;  // the rubbing sound started less than 0.55 s ago
    int needlePlaced = 0;
    lumi::Sprite* toolPanel = nullptr;
    std::array<lumi::Sprite*, 5> panelTools{};  // [1] tongs, [2] vial, [3] cotton, [4] needle
    lumi::Sprite* face = nullptr;
    lumi::Sprite* dress = nullptr;
    lumi::Sprite* nose = nullptr;
    lumi::Sprite* lips = nullptr;
    lumi::Sprite* eyebrow = nullptr;
    lumi::Sprite* hair = nullptr;
    lumi::Sprite* eyeBackL = nullptr;
    lumi::Sprite* eyeballL = nullptr;
    lumi::Sprite* eyelidL = nullptr;
    lumi::Sprite* eyeBackR = nullptr;
    lumi::Sprite* eyeballR = nullptr;
    lumi::Sprite* eyelidR = nullptr;
    lumi::Sprite* goggles = nullptr;
    lumi::Sprite* bowl = nullptr;
    lumi::Sprite* tongsBack = nullptr;
    lumi::Sprite* tongsFront = nullptr;
    lumi::Sprite* emptyNeedle = nullptr;
    lumi::Sprite* cotton = nullptr;    // hangs from tongsBack
    lumi::Sprite* tipProbe = nullptr;  // invisible: the working tip of the tool in hand
    lumi::Sprite* dipArea = nullptr;   // invisible: the liquid inside the bowl
    lumi::Sprite* noseLiquid = nullptr;
    lumi::Sprite* fullNeedle = nullptr;
    lumi::Sprite* plunger = nullptr;
    lumi::Sprite* barrel = nullptr;
    lumi::Sprite* barrelFront = nullptr;
    lumi::Sprite* fillingVial = nullptr;
    lumi::Sprite* injectZone = nullptr;  // invisible, turned: the injection tap spot
    lumi::ProgressTimer* fillBar = nullptr;
    lumi::Sprite* textPanel = nullptr;  // with the doctor and the three instructions ("taskLabels[1].sentence",
                                        // "taskLabels[1].word" ..), kept by doctorPanel
    lumi::Sprite* arrow = nullptr;
    lumi::Sprite* pullIndicator = nullptr;
    lumi::SkeletonAnimation* doctor = nullptr;
    DoctorPanel doctorPanel;

private:
    void buildPanelAndTools();
    void buildPatient();
    void buildProps();
    void buildTextPanel();
    void buildPointers();
    bool textPanelMoving() const;
    void parkTipProbe();
    void moveTongsWith(lumi::Vec2 p);
    // The shared start of happy, sad and cry: brow, lips and eyes hop, the textures change.
    void showExpression(int browJumps, lumi::Vec2 eyeMoveL, lumi::Vec2 eyeMoveR, const char* browFile,
                        const char* lipsFile);
    void giveInjection();
};
