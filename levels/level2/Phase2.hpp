#pragma once
// Level 2, nose surgery: the patient's face in close-up, five tools in a panel on the left.
//
// The operation is one fixed run of five steps; at any time at most one panel icon is at opacity 255 and
// only that one can be picked up (the others show at 150):
//
//   1 retractors (2)   drag to the nostril, pull up twice          -> scalpel active
//   2 scalpel (5)      drag to the nostril, pull up twice          -> incision; tongs active
//   3 tongs (3)        drag to the incision, pull up four times    -> prosthesis in; needle active
//   4 needle (4)       drag to the incision, tap it, then tap the retractors to take them out -> hand active
//   5 hand (1)         drag to the nose, pull down twice           -> new nose, level complete
//
// Tools are numbered like their art ("ph3_paneltool%d.png", "ph3_Usetool%d.png"): 1 hand, 2 retractors,
// 3 tongs, 4 suture needle, 5 scalpel. The numbered members use slots 1-5 (1-7 for the stitches); slot 0
// stays empty.
//
// toolState per tool (ToolState): in the panel, in the hand, placed on the face waiting for its first pull
// (the needle: for its tap), then one to four pulls done (the needle: tapped; the tongs: four pushes). A
// placed tool never goes back to the panel.
//
// A pull is the vertical distance from the last touch-down: it counts strictly between 60 and 100 units
// (35 and 100 for the scalpel), upwards for retractors, scalpel and tongs, downwards for the hand. Every
// reaction ends with Gate(t): touches off for its length.
//
// The wide-screen layout (always on after launch) narrows the layer to 0.8 across, widens the room by 1.25
// and moves the tool panel 120 left and the text panel 120 right; touches are converted into the layer's
// own space, so every position below is in layer units.
//
// Files: Phase2.hpp (members), Phase2Layout.hpp (the tables), Phase2.cpp (the scene, the doctor),
// Phase2Tools.cpp (the operation).

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Touch.hpp"
#include "engine/render/Label.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "kit/DoctorPanel.hpp"
#include "kit/ToolGestures.hpp"
#include "scenes/LevelLayer.hpp"

class HintAnimation;

class Phase2 : public LevelLayer {
public:
    // Where a tool is in the operation; the values are the numbers the steps count with.
    enum class ToolState : int {
        InPanel = 0,
        InHand = 1,
        Placed = 3,  // on the face, waiting for its first pull (the needle: for its tap)
        Pull1 = 4,   // pulls done so far (the needle: tapped); the tongs push four times
        Pull2 = 5,
        Pull3 = 6,
        Pull4 = 7,
    };

    static constexpr int kHand = 1;
    static constexpr int kRetractors = 2;
    static constexpr int kTongs = 3;
    static constexpr int kNeedle = 4;
    static constexpr int kScalpel = 5;
    static constexpr int kToolCount = 5;
    static constexpr int kStitchCount = 7;
    static constexpr int kStepCount = 5;

    static lumi::Ref<Phase2> create() { return createSceneLayer<Phase2>(); }
    static lumi::Ref<lumi::Scene> scene() { return sceneWithLayer<Phase2>(); }

    bool init() override;
    const char* typeName() const override { return "Phase2"; }

    // Touch handling, in Phase2Tools.cpp (a cancelled touch ends like a lifted finger).
    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;

    // The face, the panels and the doctor.
    void create_playarea();
    // Every instruction label hidden.
    void hide_all_lbl();
    // The doctor's idle filler, every frame: queue Idle x3 + Idle_EB when track 1 has nothing queued.
    void randomeAnimationGirl();
    // The end of the level: the new nose, the bursts and the pulsing next-level button.
    void visible_false();

    // Members in their fixed order (settingPanel and particles come with the level layer); children are
    // owned by the layer, these only point at them.
    HintAnimation* hint = nullptr;       // pointer and blink hints
    HintAnimation* roundHint = nullptr;  // round target hints only
    lumi::Vec2 touchStart;               // last touch-down, layer space
    lumi::Vec2 dragDelta;                // last counted pull: (0, start y - current y)
    int panelShiftX = 0;                 // 120 in the wide-screen layout
    lumi::Sprite* face = nullptr;
    lumi::Sprite* nose = nullptr;
    lumi::Sprite* expression = nullptr;
    lumi::Sprite* openNostril = nullptr;
    lumi::Sprite* incision = nullptr;
    lumi::Sprite* noseFront = nullptr;
    std::array<lumi::Sprite*, kStitchCount + 1> stitches{};
    lumi::Sprite* noseShape = nullptr;
    lumi::Sprite* directionArrow = nullptr;
    lumi::Sprite* prosthesis = nullptr;
    lumi::Sprite* textPanel = nullptr;
    lumi::SkeletonAnimation* doctor = nullptr;
    DoctorPanel doctorPanel;  // textPanel, doctor and the labels "stepLabels[step][k]": sentence, tool names
    lumi::Sprite* toolPanel = nullptr;
    std::array<lumi::Sprite*, kToolCount + 1> panelIcons{};
    std::array<lumi::Sprite*, kToolCount + 1> useTools{};
    lumi::Sprite* probeDot = nullptr;  // the invisible working tip dragged with four of the tools
    lumi::Vec2 toolHome;               // where the icon picked up last stood in the panel
    std::array<ToolState, kToolCount + 1> toolState{};
    lumi::Sprite* background = nullptr;
    lumi::Vec2 touchPoint;  // current touch, layer space

private:
    void applyWideScreenLayout();

    // Touch handling (Phase2Tools.cpp).
    void updateTouchPoint(const std::vector<lumi::Touch>& touches);
    // How `tool` is held: its icon, use tool, probe and target.
    ToolGrip gripOf(int tool) const;
    bool canPickUp(int tool) const;
    void pickUpTool(int tool);
    void dragTool(int tool);
    void dropTool(int tool);
    // Vertical pull from the last touch-down; true (and dragDelta set) when it counts.
    bool pullCounts(const PullBand& band);
    bool readyForPull(int tool) const;
    void handPull();
    void retractorsPull();
    void tongsPull();
    void scalpelPull();
    void tapNeedle();
    void takeOutRetractors();

    // The reactions' building blocks.
    void OneWay(lumi::Vec2 from, lumi::Vec2 to);
    void Blink(lumi::Vec2 point);
    void BlinkAtIcon(int tool);
    void Round(lumi::Vec2 point, float delay);
    void Burst(int kind, lumi::Vec2 point, float delay);
    void Gate(float seconds);
    void Face(const std::string& file, float delay);
    void Speak(const std::string& voice, int moreLipsing, int group);
    void showLabelGroup(int group);
    void moveArrowLater(lumi::Vec2 point);
    void appearLater(lumi::Node* node, float delay);
};
