#pragma once
// Level 3, injections and face. Zorodo is built from fifteen parts in three containers (body, face, head)
// so that her eyes follow the finger, her head leans towards it and her face pulls expressions. Two rounds
// of four injections: the blue needle, a clock while the medicine works, then the red needle.
//
// One injection: pick up the round's needle (its icon at opacity 255) -> drag until the needle's tip (the
// invisible probeDot, 200 left of and 167 below the finger) touches a shown spot: the needle rests there,
// loaded (tag 10) -> lift the finger -> tap just above and right of its anchor: injected, the needle flies
// back to the panel. Lifting the finger before a spot takes the needle back. A done spot (tag 10) is
// parked for good.
//
// The round is read from the icons' opacity: 255 is the active one, 150 the other.
//
// Files: Phase3.cpp builds the scene, Phase3Tools.cpp handles the touches and the rounds,
// Phase3Expressions.cpp makes her breathe, blink and pull faces. Places are in Phase3Layout.hpp.
// Every member is a named node of the dump; arrays by their numbers, "blueTargets[1]".."blueTargets[4]".

#include <array>
#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Touch.hpp"
#include "engine/render/Label.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "kit/DoctorPanel.hpp"
#include "scenes/LevelLayer.hpp"

class SettingPanel;
class ParticleSetup;
class HintAnimation;

class Phase3 : public LevelLayer {
public:
    static constexpr int kSpotCount = 4;
    static constexpr int kLoadedTag = 10;  // on the needle resting on a spot; on a spot once injected

    static lumi::Ref<Phase3> create() { return createSceneLayer<Phase3>(); }
    static lumi::Ref<lumi::Scene> scene() { return sceneWithLayer<Phase3>(); }

    bool init() override;
    const char* typeName() const override { return "Phase3"; }

    // --- the character (Phase3.cpp)
    void Character_Create();
    void Character_Position();

    // --- conventions (TapSound, the back key and cancelled touches come with the level layer)
    void randomeAnimationGirl();

    // --- the spots, touches and rounds (Phase3Tools.cpp)
    void ShowHint(lumi::Sprite* target, lumi::Vec2 point, float delay);
    void HideHint(lumi::Sprite* target);
    void fun_eyeRotateInit();
    void fun_eyeRotateStart();
    void fun_eyeRotateStop();
    void fun_faceRotateStart();
    void fun_faceRotateStop();
    void touchEndMethod();
    void appreciations();
    void viewDone();

    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    // A cancelled touch comes here too: the needle goes back, the bar comes back.
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;

    // --- expressions and the idle life (Phase3Expressions.cpp)
    void NormalExpression();
    void HappyExpression();
    void WeiredExpression();
    void LeftEyeExpression();
    void RightEyeExpression();
    void BlinkingEyeExpression();
    void RandomExpression();
    void Character_Breathing();
    void fun_eyeResume();
    void faceChange();

    // --- members, in their order (settingPanel and particles come first, with the level layer).
    // Numbered arrays use slots 1-4.
    HintAnimation* hint = nullptr;
    std::array<lumi::Sprite*, kSpotCount + 1> blueTargets{};
    std::array<lumi::Sprite*, kSpotCount + 1> redTargets{};
    lumi::Sprite* background = nullptr;
    lumi::Vec2 touchPoint;  // current touch, layer space
    int needleMode = 0;     // 0 none in hand, 1 the blue needle, 2 the red one
    lumi::Sprite* textPanel = nullptr;
    lumi::SkeletonAnimation* doctor = nullptr;
    std::array<lumi::Label*, kSpotCount + 1> instructionParts{};  // English only
    lumi::Label* instructionLabel = nullptr;                      // every other language
    lumi::Sprite* toolPanel = nullptr;
    lumi::Sprite* redNeedleIcon = nullptr;
    lumi::Sprite* blueNeedleIcon = nullptr;
    lumi::Sprite* needle = nullptr;
    lumi::Sprite* needleFront = nullptr;  // children of needle
    lumi::Sprite* plunger = nullptr;
    lumi::Sprite* liquid = nullptr;
    lumi::Sprite* probeDot = nullptr;  // never seen: drawn under the background
    lumi::Sprite* clockFace = nullptr;
    lumi::Sprite* hourHand = nullptr;
    lumi::Sprite* minuteHand = nullptr;
    lumi::Sprite* clockRim = nullptr;
    lumi::Layer* headLayer = nullptr;
    lumi::Layer* faceLayer = nullptr;
    lumi::Layer* bodyLayer = nullptr;
    lumi::Sprite* eyeballL = nullptr;  // L and R as in the art: eyeballL is the eye on the screen's right
    lumi::Sprite* eyeballR = nullptr;
    lumi::Sprite* eyeWhiteL = nullptr;
    lumi::Sprite* eyeWhiteR = nullptr;
    lumi::Sprite* eyeLidL = nullptr;
    lumi::Sprite* eyeLidR = nullptr;
    lumi::Sprite* earR = nullptr;
    lumi::Sprite* earL = nullptr;
    lumi::Sprite* browR = nullptr;
    lumi::Sprite* browL = nullptr;
    lumi::Sprite* faceSprite = nullptr;
    lumi::Sprite* hair = nullptr;
    lumi::Sprite* lips = nullptr;
    lumi::Sprite* noseSprite = nullptr;
    lumi::Sprite* body = nullptr;
    // Homes: where each part and container rests.
    lumi::Vec2 headLayerHome, faceLayerHome, bodyLayerHome;
    lumi::Vec2 eyeballLHome, eyeballRHome, eyeWhiteLHome, eyeWhiteRHome, eyeLidLHome, eyeLidRHome;
    lumi::Vec2 earRHome, earLHome, browRHome, browLHome, faceSpriteHome, hairHome, lipsHome, noseSpriteHome,
        bodyHome;

private:
    DoctorPanel doctorPanel;  // builds textPanel and doctor, and queues the doctor's idling

    // Build steps (Phase3.cpp).
    void createTargets();
    void createClock();
    void createPanelAndNeedles();
    void createSyringe();
    void createTextPanel();
    void createInstruction();
    void fitInstructionParts();
    void applyWideScreenLayout();
    lumi::Sprite*& partSlot(const char* name);
    lumi::Vec2& homeOf(const lumi::Node* part);

    // The rounds (Phase3Tools.cpp).
    void updateTouchPoint(const std::vector<lumi::Touch>& touches);
    bool canPickUp(const lumi::Sprite* icon) const;
    void pickUpNeedle(int mode);
    void landOnSpot(int mode, int spot);
    void takeNeedleBack(int mode);
    bool onLoadedNeedle() const;
    void inject();
    void endBlueRound();
    void endLevel();
    void slideHint(float delay, lumi::Vec2 from);
    std::array<lumi::Sprite*, kSpotCount + 1>& spotsOf(int mode);
    bool roundDone(int mode);
    void sendNeedleHome(lumi::Sprite* icon);

    // Expression channels (Phase3Expressions.cpp).
    void startBlinking();
    void showLidFrames(const std::vector<int>& frames, float perFrame, unsigned loops = 1);
    void showLipsFrames(const std::vector<int>& frames, float perFrame);
    void showBrows(int variant);
    void swayHead(float dy, float firstAngle);
    void hopBody();
};
