#pragma once
// Level 2's tables: where the panel, the face and the text panel stand, the instructions, how each tool is
// held, the pull areas and the tongs' pushes. Data only; Phase2.cpp and Phase2Tools.cpp read it.
// Positions are in the level layer's own units (the layer is narrowed to 0.8 across in the wide layout).

#include "engine/core/Math.hpp"
#include "kit/DoctorPanel.hpp"
#include "kit/ToolGestures.hpp"
#include "levels/level2/Phase2.hpp"

namespace phase2 {

using lumi::Vec2;

constexpr const char* kOpeningVoice = "NICE JOB USE THE RETRACTERS IT WILL HELP TO KEEP NOSE TRILL OPEN .mp3";
constexpr float kOpeningVoiceSeconds = 6.5f;

// The wide-screen layout: panels shifted apart, the bar left with its next-level button back at the edge.
constexpr int kWidePanelShift = 120;
constexpr WideScreenBar kWideBar{1, -110, 220};
constexpr float kWideLayerScaleX = 0.8f;
constexpr float kWideBackgroundScaleX = 1.25f;
constexpr float kWideDoctorScaleX = 0.85f;

// Where the first blink points (the retractors' icon), before the wide-screen shift.
constexpr Vec2 kFirstBlink{93.709946f, 405.887268f};

// Panel icon positions before the wide-screen shift, by tool number.
constexpr float kToolPanelX = 82;
constexpr float kToolPanelY = 340;
constexpr Vec2 kIconPositions[Phase2::kToolCount + 1] = {
    {0, 0}, {75, 559}, {78, 442}, {81, 354}, {80, 234}, {79, 126},
};

constexpr Vec2 kStitchPositions[Phase2::kStitchCount + 1] = {
    {0, 0}, {535, 546}, {539, 552}, {545, 559}, {549, 566}, {554, 573}, {556, 579}, {565, 585},
};

// The text panel (before the wide-screen shift) and the doctor in it.
constexpr Vec2 kTextPanelAt{672, 77};
constexpr Vec2 kDoctorInPanel{720.199493f, 21.563015f};

// The five instructions: a sentence (translated, in a box) and its tool names (as written).
constexpr float kLabelFontSize = 40;
constexpr InstructionLine kStepLines[] = {
    {1, "Nice Job! Use the Retractors it will help to keep Nose Trill open.", {333, 59}, kLabelFontSize, 630},
    {1, "Retractors", {440, 116}, kLabelFontSize, 0},
    {2, "Use the Scalpel to make an incision", {367, 58}, kLabelFontSize, 587},
    {2, "Scalpel", {285, 115}, kLabelFontSize, 0},
    {3, "Put the Prosthesis into the Nostril with the help of Tongs.", {367, 58}, kLabelFontSize, 587},
    {3, "Tongs", {571, 54}, kLabelFontSize, 0},
    {4, "Stitch the wound with Suture Needle.", {350, 58}, kLabelFontSize, 587},
    {4, "Suture", {530, 113}, kLabelFontSize, 0},
    {4, "Needle", {115, 54}, kLabelFontSize, 0},
    {5, "Welldone use your Hand to fix the Nose.", {350, 58}, kLabelFontSize, 587},
    {5, "Hand", {442, 113}, kLabelFontSize, 0},
};

// How each tool is held while it is dragged from the panel, and what its drop aims at.
struct GripLayout {
    Vec2 roundTarget;  // the round hint shown at pick-up
    float roundDelay;
    Vec2 toolOffset;      // use tool from the finger
    bool usesProbe;       // false: the use tool's own box is the tip (the hand)
    Vec2 probeOffset;     // working tip from the finger
    bool aimsAtIncision;  // else at the nostril
};

constexpr GripLayout kGrips[Phase2::kToolCount + 1] = {
    {},
    {{508.919556f, 652.483826f}, 0.01f, {0, 80}, false, {}, false},             // hand
    {{576.851196f, 534.697937f}, 0.05f, {0, -60}, true, {0, -210}, false},      // retractors
    {{542.966431f, 559.584534f}, 0.05f, {-60, 60}, true, {-120, 120}, true},    // tongs
    {{542.966431f, 559.584534f}, 0.05f, {-40, 40}, true, {-70, 100}, true},     // needle
    {{537.940491f, 540.615601f}, 0.05f, {-100, 60}, true, {-230, 130}, false},  // scalpel
};

// The hand pulls the nose inside this fixed area; the scalpel counts here as well as on itself.
constexpr lumi::Rect kHandPullArea{460.119049f, 589.578186f, 130, 170};
constexpr lumi::Rect kScalpelPullArea{532.91449f, 494.733368f, 120, 80};

// A pull counts strictly between these distances; the tools check its direction.
constexpr PullBand kPull{60, 100, PullDirection::Either};
constexpr PullBand kScalpelPull{35, 100, PullDirection::Either};

constexpr Vec2 kBurstOnNostril{533.887268f, 561.611145f};

constexpr const char* kNormalFace = "ph2_character_Normal.png";
constexpr const char* kCryFace = "ph2_character_Cry.png";

// One push of the prosthesis with the tongs (the fourth has no slide hint).
struct TongsPush {
    bool slideHint;
    Vec2 hintFrom, hintTo;
    Vec2 prosthesisTo;
    uint8_t shapeOpacity;
    Vec2 toolTo;
};

constexpr TongsPush kTongsPushes[4] = {
    {true, {610.76062f, 390}, {510.76062f, 520}, {533, 610}, 50, {564, 524}},
    {true, {591.76062f, 410}, {491.76062f, 540}, {515, 630}, 100, {543, 556}},
    {true, {561.76062f, 440}, {461.76062f, 620}, {497, 674}, 150, {515, 600}},
    {false, {}, {}, {497, 741}, 255, {491, 641}},
};

}  // namespace phase2
