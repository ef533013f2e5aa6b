#pragma once
// Level 5, the make-over: the patient in the middle, the doctor in the text panel at the bottom right and
// nine tools on the two pages of a vertical panel on the left. Seven steps, each announced by the doctor:
//
//   1 eye procedure   claw (1) hooked into each outer eye corner, tapped to pull the eye open, a lens
//                     (2, 3) dragged onto the opened eye, the claw tapped again to let go (eyeStep 0-7)
//   2 eye shadow (4)  painted over the closed lids
//   3 mascara (5)     painted along the lashes; then the eyes open made up and follow the finger
//   4 lipstick (6)    page 2 of the panel, through the pulsing next arrow
//   5 blush (7)
//   6 hair style (8)  dropped on the head
//   7 dress (9)       dropped on the body: the end of the level and of the game
//
// Panel icons carry their availability in their opacity: 255 can be picked up, 254 just picked up or used
// up, 150 not yet available or finished. Numbered members count from 1, as the tools do; slot 0 stays empty.
//
// The pieces: Phase4.cpp builds the scene, the doctor and the eyes; Phase4Tools.cpp the touch handling and
// the eye procedure; Phase4MakeUp.cpp the four strokes, the hair and the dress.

#include <array>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Touch.hpp"
#include "engine/render/Label.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "kit/CheckpointSet.hpp"
#include "kit/DoctorPanel.hpp"
#include "kit/RevealPainting.hpp"
#include "levels/level5/Phase4Layout.hpp"
#include "scenes/LevelLayer.hpp"

class HintAnimation;

// Progress of the eye procedure (the dump shows it as its number).
enum class EyeStep {
    Start = 0,        // drag the claw to the left eye's outer corner
    LeftHooked = 1,   // tap the claw to pull the eye open
    LeftOpen = 2,     // drag the left lens onto the eye
    LeftLensIn = 3,   // tap the claw to let go
    LeftDone = 4,     // the claw back in the panel: drag it to the right eye's outer corner
    RightHooked = 5,  // tap the claw
    RightOpen = 6,    // drag the right lens onto the eye
    RightLensIn = 7,  // tap the claw: the eye procedure is over
};

class Phase4 : public LevelLayer {
public:
    static constexpr int kToolCount = phase4::kToolCount;
    static constexpr int kStepCount = phase4::kStepCount;
    static constexpr int kLipCheckpointCount = 60;
    static constexpr int kShadowCheckpointCount = 100;
    static constexpr int kMascaraCheckpointCount = 50;
    static constexpr int kBlushCheckpointCount = 82;

    static lumi::Ref<Phase4> create() { return createSceneLayer<Phase4>(); }
    static lumi::Ref<lumi::Scene> scene() { return sceneWithLayer<Phase4>(); }

    bool init() override;
    const char* typeName() const override { return "Phase4"; }
    // The dump also shows the level's progress under "phase4" (eyeStep, counts, flags).
    void describe(nlohmann::json& out) const override;

    void HintEntry();
    void HintExit();
    void Appreciation();
    void SFX_active();
    void Eye_Blink();
    void randomeAnimationGirl();
    void fun_eyeRotateStart();
    void fun_eyeRotateStop();

    // A cancelled touch arrives here too (the level layer hands it on).
    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;

    // Members; node members point at children the tree owns (settingPanel and particles: LevelLayer).
    HintAnimation* markerHintLeft = nullptr;
    HintAnimation* markerHintRight = nullptr;
    HintAnimation* pointerHint = nullptr;
    int panelShiftX = 0;
    lumi::Sprite* background = nullptr;
    lumi::Sprite* toolPanel = nullptr;
    std::array<lumi::Sprite*, kToolCount + 1> panelIcons{};
    std::array<lumi::Vec2, kToolCount + 1> panelSlots{};
    lumi::Sprite* nextButton = nullptr;
    lumi::Sprite* prevButton = nullptr;
    lumi::Sprite* shadowBrush = nullptr;
    lumi::Sprite* blushBrush = nullptr;
    std::array<lumi::Sprite*, kToolCount + 1> useTools{};  // tools 1, 4, 5, 6 and 7
    lumi::Sprite* toolProbe = nullptr;
    lumi::Vec2 touchPoint;
    lumi::Layer* faceLayer = nullptr;
    int currentTool = 0;
    EyeStep eyeStep = EyeStep::Start;

    // The patient (names as in the dump).
    lumi::Sprite* body = nullptr;
    lumi::Sprite* dress = nullptr;
    lumi::Sprite* newDress = nullptr;
    lumi::Sprite* face = nullptr;
    lumi::Sprite* newLips = nullptr;
    lumi::Sprite* lips = nullptr;
    lumi::Sprite* nose = nullptr;
    lumi::Sprite* leftEyeWhite = nullptr;
    lumi::Sprite* rightEyeWhite = nullptr;
    lumi::Sprite* leftEyeball = nullptr;
    lumi::Sprite* rightEyeball = nullptr;
    lumi::Sprite* leftEye = nullptr;
    lumi::Sprite* rightEye = nullptr;
    lumi::Sprite* leftShadowedLid = nullptr;
    lumi::Sprite* rightShadowedLid = nullptr;
    lumi::Sprite* leftClosedLid = nullptr;
    lumi::Sprite* rightClosedLid = nullptr;
    lumi::Sprite* leftLashes = nullptr;
    lumi::Sprite* rightLashes = nullptr;
    lumi::Sprite* eyebrows = nullptr;
    lumi::Sprite* hair = nullptr;
    lumi::Sprite* newHair = nullptr;
    lumi::Sprite* leftLensEyeball = nullptr;
    lumi::Sprite* rightLensEyeball = nullptr;
    lumi::Sprite* leftMadeUpLid = nullptr;
    lumi::Sprite* rightMadeUpLid = nullptr;
    lumi::Sprite* leftBlush = nullptr;
    lumi::Sprite* rightBlush = nullptr;

    // The checkpoints with their covered flags (eye shadow: in the tags) and counters.
    CheckpointSet lipCheckpoints;
    CheckpointSet shadowCheckpoints;
    CheckpointSet mascaraCheckpoints;
    CheckpointSet blushCheckpoints;
    int shadowLeftCount = 0;
    int shadowRightCount = 0;
    lumi::RenderTexture* lipTexture = nullptr;
    lumi::RenderTexture* shadowTexture = nullptr;
    lumi::RenderTexture* mascaraTexture = nullptr;
    lumi::RenderTexture* blushTexture = nullptr;
    // The painting on each target.
    RevealPainting lipPainting;
    RevealPainting shadowPainting;
    RevealPainting mascaraPainting;
    RevealPainting blushPainting;
    lumi::Sprite* painter = nullptr;
    int lipstickStarted = 0;
    int shadowStarted = 0;
    int mascaraStarted = 0;
    int blushStarted = 0;
    int soundBusy = 0;
    unsigned blushSound = 0;
    std::array<lumi::Sprite*, 3> redMarks{};
    bool eyesFollow = false;
    lumi::Vec2 restLeft;
    lumi::Vec2 restRight;
    float followFactor = 0;
    DoctorPanel instructionPanel;  // textPanel, doctor and stepLabels[step][1 sentence, 2 name]
    lumi::Sprite* textPanel = nullptr;
    lumi::SkeletonAnimation* doctor = nullptr;
    int hintStep = 0;

private:
    // Building the scene (Phase4.cpp).
    void createPatient();
    void createPanel();
    void createPaintingTargets();
    void fitStepLabels();
    void applyWideScreenLayout();

    // Touch handling and the eye procedure (Phase4Tools.cpp).
    bool canPickUp(int tool) const;
    void pickUpTool(int tool);
    void turnToPageTwo();
    void tapClaw();
    void dragClaw();
    void dragLens(int tool);
    void returnTool(int tool);
    void hintForToolLetGo(int tool);
    // The icon's "ready again in 0.8 s" fade; stopped when the tool is placed or used up.
    void stopPickUpFade(int tool);

    // The make-up, the hair and the dress (Phase4MakeUp.cpp).
    struct Stroke {
        const phase4::StrokeValues* values;
        RevealPainting* painting;
        CheckpointSet* checkpoints;
    };
    Stroke strokeFor(int tool);
    void pickUpMakeUp(int tool);
    void strokeMove(int tool, const lumi::Touch& touch);
    void coverNextCheckpoint(int tool);
    void updateStrokeHints(int tool);
    void paintAlong(const Stroke& stroke, lumi::Vec2 current, lumi::Vec2 previous);
    void finishEyeShadow();
    void finishMascara();
    void finishLipstick();
    void finishBlush();
    void dragHairOrDress(int tool);
    void putOnHair();
    void putOnDress();
    void returnBrush(int tool);
    void sendToolHome(lumi::Sprite* tool, int slot, float delay);
    void scheduleNextStep();
    void playEffect(const char* file);
};
