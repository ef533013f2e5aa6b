#pragma once
// Level 1's tables: where everything stands, the hints' points, the prompts and the instruction texts.
// Data only; the scene (Phase1.cpp) and the tools (Phase1Tools.cpp) read it.

#include "engine/core/Math.hpp"
#include "kit/DoctorPanel.hpp"
#include "kit/Parking.hpp"
#include "kit/ToolGestures.hpp"
#include "levels/level1/Phase1.hpp"

namespace phase1 {

using lumi::Vec2;

// Where the hints point.
constexpr Vec2 kTongsHintPoint{76.686508f, 532.671326f};
constexpr Vec2 kCottonHintPoint{83.658012f, 271.077911f};
constexpr Vec2 kVialHintPoint{84.630775f, 403.860657f};
constexpr Vec2 kNeedleHintPoint{84.792908f, 157.345154f};
constexpr Vec2 kBowlHintPoint{288.425598f, 130.409119f};
constexpr Vec2 kNoseHintPoint{529.996216f, 400.861298f};
constexpr Vec2 kInjectionSpot{854.414185f, 514.67511f};

// The plunger's pull hints and the way from the filled needle to the nose.
struct HintPath {
    float delay;
    Vec2 from, to;
};
constexpr HintPath kFirstPullHint{0.5f, {240.487656f, 272.073456f}, {240.430664f, 242.108932f}};
constexpr HintPath kSecondPullHint{0.5f, {240.487656f, 252.073456f}, {240.430664f, 232.108932f}};
constexpr HintPath kCarryHint{0.7f, {243.516144f, 308.04306f}, {529.023438f, 392.917023f}};

// The hint indicators: name, z-order.
struct HintSlot {
    HintAnimation* Phase1::*member;
    const char* name;
    int z;
};
constexpr int kHintHandZ = 400;
constexpr HintSlot kHintSlots[] = {
    {&Phase1::hint, "hint", kHintHandZ},
    {&Phase1::pullHint, "pullHint", 559},
    {&Phase1::carryHint, "carryHint", kHintHandZ},
};
constexpr lumi::Color3B kRoundMarkerColour{221, 209, 111};

// The instruction panel and the doctor in it.
constexpr Vec2 kTextPanelUp{872.57251f, 77.499046f};
constexpr Vec2 kTextPanelDown{872.57251f, -500.0f};
constexpr Vec2 kDoctorInPanel{497.91327f, 13.093757f};

// The tool panel slides in to its place; the icons follow from 200 further left.
constexpr Vec2 kToolPanelStart{-500, 345.00824f};
constexpr Vec2 kToolPanelPlace{89.656746f, 345.00824f};
constexpr Vec2 kIconSlideFrom{200, 0};
// [1] tongs, [2] vial, [3] cotton, [4] needle, in toolPanel's coordinates.
constexpr Vec2 kToolHomes[5] = {
    {0, 0}, {83.00253f, 530.608f}, {89.00127f, 395.87967f}, {88.028496f, 263.0969f}, {90.13616f, 144.33818f},
};

// The patient, in patientLayer.
struct PatientPart {
    lumi::Sprite* Phase1::*member;
    const char* name;
    const char* file;
    Vec2 position;
    int z;
};
constexpr Vec2 kEyeballHomeL{431.098175f, 441.798615f};
constexpr Vec2 kEyeballHomeR{615.761902f, 439.853058f};
constexpr PatientPart kPatientParts[] = {
    {&Phase1::dress, "dress", "p1_dress.png", {526.105103f, 25.535149f}, 0},
    {&Phase1::face, "face", "p1_face.png", {518.971497f, 411.886017f}, 5},
    {&Phase1::hair, "hair", "p1_hair.png", {512, 550.667542f}, 7},
    {&Phase1::eyebrow, "eyebrow", "phase 1 3_eyeBrow_Normal.png", {523.997437f, 502.677643f}, 6},
    {&Phase1::nose, "nose", "p1_nose.png", {522.051941f, 435.799866f}, 5},
    {&Phase1::noseLiquid, "noseLiquid", "p1_liquidonnose.png", {526.915771f, 407.913879f}, 5},
    {&Phase1::lips, "lips", "phase 1 3_lips_Normal.png", {522.051941f, 311.042419f}, 5},
    {&Phase1::goggles, "goggles", "p1_goggles.png", {525.942993f, 436.853699f}, 10},
    {&Phase1::eyeBackL, "eyeBackL", "p1_backL.png", {440.177338f, 442.852448f}, 6},
    {&Phase1::eyeballL, "eyeballL", "p1_eyeballL.png", kEyeballHomeL, 7},
    {&Phase1::eyelidL, "eyelidL", "Phase3_eye_LOpen.png", {438.069672f, 452.823303f}, 8},
    {&Phase1::eyeBackR, "eyeBackR", "p1_backR.png", {605.87207f, 440.825836f}, 6},
    {&Phase1::eyeballR, "eyeballR", "p1_eyeballR.png", kEyeballHomeR, 7},
    {&Phase1::eyelidR, "eyelidR", "Phase3_eye_ROpen.png", {609.763123f, 449.823944f}, 8},
};

// The props, hidden until their task; scale on top of scaleX across, alone upwards.
constexpr int kFullNeedleZ = 338;
constexpr int kToolInHandZ = 502;
constexpr float kFullNeedleTurn = -110.0f;
constexpr Vec2 kFullNeedleHome{249.352753f, 349.953125f};
constexpr Vec2 kFullNeedleOnNose{688.719421f, 462.794159f};
constexpr Vec2 kBowlPlace{288.425598f, 110.409119f};
struct Prop {
    lumi::Sprite* Phase1::*member;
    const char* name;
    const char* file;
    Vec2 position;
    float scale;
    int z;
};
constexpr Prop kProps[] = {
    {&Phase1::bowl, "bowl", "p1_bowl.png", kBowlPlace, 0.9f, 2},
    {&Phase1::dipArea, "dipArea", "p1_bowl.png", kBowlPlace, 0.5f, 2},
    {&Phase1::tipProbe, "tipProbe", "CloseNormal.png", kParkingPoint, 1, 600},
    {&Phase1::injectZone, "injectZone", "CloseNormal.png", kInjectionSpot, 1, 600},
    {&Phase1::tongsBack, "tongsBack", "p1_tweezersback.png", kBowlPlace, 1, 500},
    {&Phase1::tongsFront, "tongsFront", "p1_tweezersfront.png", kBowlPlace, 1, kToolInHandZ},
    {&Phase1::emptyNeedle, "emptyNeedle", "p1_needle.png", kParkingPoint, 1.3f, kToolInHandZ},
    {&Phase1::fullNeedle, "fullNeedle", "p1_needleFull.png", kFullNeedleHome, 1.1f, kFullNeedleZ},
    {&Phase1::fillingVial, "fillingVial", "p1_injection.png", {245.461685f, 562.583923f}, 1, 10},
    {&Phase1::plunger, "plunger", "p1_needle_s.png", {245.461685f, 402.887909f}, 1, 11},
    {&Phase1::barrel, "barrel", "p1_needle_b.png", {246.434448f, 345.980988f}, 1, 12},
    {&Phase1::barrelFront, "barrelFront", "p1_needle_Front.png", {245.461685f, 357.978455f}, 1, 13},
};
constexpr Vec2 kCottonOnTongs{10, 50};

// A pull of the plunger counts between 60 and 100 units (the finger going down is checked by the tools).
constexpr PullBand kPlungerPull{60, 100, PullDirection::Either};

// The plunger's two pulls, the pull indicator beside it.
constexpr Vec2 kPlungerAfterFirstPull{245.434448f, 355.951874f};
constexpr Vec2 kPlungerAfterSecondPull{245.407227f, 302.044342f};
constexpr Vec2 kPullIndicatorStart{244.488922f, 288.101318f};
constexpr Vec2 kPullIndicatorAfterFirstPull{244.488922f, 240.101318f};

// The arrow: first bobbing towards the goggles, then beside the nose.
constexpr Vec2 kArrowHome{715.63269f, 521.646606f};
constexpr Vec2 kArrowTowardsGoggles{740.600403f, 535.670654f};
constexpr Vec2 kArrowBesideNose{584.79541f, 435.799866f};
constexpr Vec2 kArrowNoseBobA{554.963928f, 424.856232f};
constexpr Vec2 kArrowNoseBobB{569.8797f, 438.799225f};

// The bursts.
constexpr Vec2 kCleanNoseBurst{523.024719f, 416.830902f};
constexpr Vec2 kInjectionBurst{530.968994f, 381.892334f};

// The three prompts and how long the doctor talks for each ([0] unused).
constexpr const char* kPrompts[] = {
    nullptr,
    "TAP ON THE GLASSE  AND TAKE IT OFF.mp3",
    "PICK UP THE TONGS AND CLEAN THE AREA WITH HELP OF COTTON .mp3",
    "CHOOSE THE NEEDLE AND GIVE ANESTHESIA TO THE PATIENT .mp3",
};
constexpr float kTalkSeconds[] = {0, 1.87f, 3.65f, 3.05f};

// The three instructions: a sentence and its tool word each.
constexpr InstructionLine kTaskLines[] = {
    {1, "Tap the Glasses and take it off.", {210.29828f, 39.034225f}, 45, 350, "taskLabels[1].sentence"},
    {1, "Glasses", {295.25336f, 105.911995f}, 45, 0, "taskLabels[1].word"},
    {2,
     "Pick up the Tongs and Clean the Area With help of Cotton",
     {218.40466f, 27.036736f},
     30,
     430,
     "taskLabels[2].sentence"},
    {2, "Tongs", {228.2945f, 102.91263f}, 30, 0, "taskLabels[2].word"},
    {3,
     "Choose the needle and give anesthetic to the patient",
     {221.323f, 20.065235f},
     30,
     400,
     "taskLabels[3].sentence"},
    {3, "needle", {237.21155f, 95.94113f}, 30, 0, "taskLabels[3].word"},
};

// The wide-screen bar: narrower, shifted left, its next-level button further right.
constexpr WideScreenBar kWideBar{0.83f, -80.0f, 180.0f};

}  // namespace phase1
