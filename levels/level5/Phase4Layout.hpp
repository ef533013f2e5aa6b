#pragma once
// Level 5's fixed places: the panel slots, the patient, the hook zones and drop zones, the painting values of
// the four make-up strokes and their checkpoint lists. Design units in the layer's own space; panel x values
// are before the wide-screen shift (the scene subtracts panelShiftX).

#include "engine/core/Math.hpp"
#include "kit/DoctorPanel.hpp"

namespace phase4 {

constexpr int kToolCount = 9;
constexpr int kStepCount = 7;

// Tools by their panel number.
constexpr int kClaw = 1;
constexpr int kLeftLens = 2;
constexpr int kRightLens = 3;
constexpr int kEyeShadow = 4;
constexpr int kMascara = 5;
constexpr int kLipstick = 6;
constexpr int kBlush = 7;
constexpr int kHairStyle = 8;
constexpr int kDress = 9;

// Home of each panel icon, numbered 1-9 (slot 0 unused).
constexpr lumi::Vec2 kPanelSlots[kToolCount + 1] = {
    {0, 0},
    {71.660545f, 545.641541f},
    {79.604813f, 451.76947f},
    {80.739708f, 351.979736f},
    {85.765671f, 263.133636f},
    {82.685242f, 131.323624f},
    {75.713745f, 531.698547f},
    {81.712479f, 367.949341f},
    {80.739708f, 244.164658f},
    {72.795441f, 128.324249f},
};
constexpr float kIconEntryOffsetX = 150;  // the icons slide in from this far left of their slot

constexpr lumi::Vec2 kPanelHidden{-100, 342};
constexpr lumi::Vec2 kPanelShown{85.6f, 342};
constexpr lumi::Vec2 kNextButton{73.768211f, 33.560482f};
constexpr lumi::Vec2 kPrevButton{70.687775f, 653.456604f};
constexpr lumi::Vec2 kShadowBrushOnIcon{58.85244f, 59.50095f};
constexpr lumi::Vec2 kBlushBrushOnIcon{46.854973f, 51.475616f};

// The patient, in creation order. Scene children are the two made-up lids; everything else is in faceLayer.
struct PatientPart {
    const char* name;
    const char* file;
    lumi::Vec2 position;
    int z;
    enum Start { Shown, Hidden, ScaleZero } start;
    bool inScene;
};

constexpr PatientPart kPatient[] = {
    {"body", "ph4_body.png", {529.023438f, 136.349594f}, 1, PatientPart::Shown, false},
    {"dress", "ph4_Default_Dress.png", {532.103882f, 32.506649f}, 3, PatientPart::Shown, false},
    {"newDress", "ph4_Dress2.png", {529.023438f, 34.533249f}, 3, PatientPart::ScaleZero, false},
    {"face", "ph4_face.png", {530.968994f, 437.826477f}, 1, PatientPart::Shown, false},
    {"newLips", "ph4_lips2_.png", {535.022156f, 319.06778f}, 2, PatientPart::Shown, false},
    {"lips", "ph4_LIps_defult.png", {535.022156f, 319.06778f}, 2, PatientPart::Shown, false},
    {"nose", "ph4_nose.png", {529.023438f, 433.85434f}, 1, PatientPart::Shown, false},
    {"leftEyeWhite", "ph4_lefteye_back.png", {460, 445}, 2, PatientPart::Shown, false},
    {"rightEyeWhite", "ph4_righteye_back.png", {625.813782f, 434.827118f}, 2, PatientPart::Shown, false},
    {"leftEyeball", "ph4_Eyeball_left_defult.png", {464.98291f, 434.827118f}, 2, PatientPart::Shown, false},
    {"rightEyeball", "ph4_Eyeball_right_defult.png", {609.761902f, 430.827728f}, 2, PatientPart::Shown, false},
    {"leftEye", "ph4_left_eye1.png", {460.119049f, 443.796692f}, 2, PatientPart::Shown, false},
    {"rightEye", "ph4_right_eye1.png", {624.841064f, 435.799866f}, 2, PatientPart::Shown, false},
    {"leftShadowedLid", "ph4_Close_lefteyeshadow.png", {10000, 10000}, 3, PatientPart::Shown, false},
    {"rightShadowedLid", "ph4_Close_righteyeshadow.png", {10000, 10000}, 3, PatientPart::Shown, false},
    {"leftClosedLid", "ph4_leftClose.png", {10000, 10000}, 3, PatientPart::Shown, false},
    {"rightClosedLid", "ph4_rightClose.png", {10000, 10000}, 3, PatientPart::Shown, false},
    {"leftLashes", "ph4_lefteye_lesh.png", {454, 416}, 3, PatientPart::Hidden, false},
    {"rightLashes", "ph4_rightteye_lesh.png", {622, 436}, 3, PatientPart::Hidden, false},
    {"eyebrows", "ph4_eyebrow.png", {537.940491f, 490.732117f}, 2, PatientPart::Shown, false},
    {"hair", "ph4_hair_defult.png", {530.968994f, 427.826477f}, 2, PatientPart::Shown, false},
    {"newHair", "ph4_hair_2.png", {526.915771f, 436.853699f}, 2, PatientPart::ScaleZero, false},
    {"leftLensEyeball", "ph4_Eyeball_left_big.png", {464.010132f, 435.799866f}, 2, PatientPart::ScaleZero, false},
    {"rightLensEyeball", "ph4_Eyeball_right_big.png", {609.89679f, 430.85498f}, 2, PatientPart::ScaleZero, false},
    {"leftMadeUpLid", "ph4_leftPink_L_1.png", {462, 442}, 2, PatientPart::ScaleZero, true},
    {"rightMadeUpLid", "ph4_rightPink_L_1.png", {610, 437}, 2, PatientPart::ScaleZero, true},
    {"leftBlush", "ph4_Blush_left.png", {453, 357}, 2, PatientPart::Hidden, false},
    {"rightBlush", "ph4_Blush_right.png", {606, 344}, 2, PatientPart::Hidden, false},
};

// Where the closed (and shadowed) lids sit over the eyes.
constexpr lumi::Vec2 kLeftLidOnEye{460.11905f, 443.7967f};
constexpr lumi::Vec2 kRightLidOnEye{624.84106f, 435.79987f};
constexpr lumi::Vec2 kLipsPosition{535.02216f, 319.06778f};

constexpr lumi::Vec2 kToolProbeStart{526.915771f, 436.853699f};
constexpr lumi::Vec2 kRedMarks[3] = {{0, 0}, {414, 477}, {658, 469}};
constexpr lumi::Vec2 kTextPanelStart{872.57251f, -500};  // before the wide-screen shift
constexpr lumi::Vec2 kTextPanelShown{872.57251f, 77};
constexpr lumi::Vec2 kTextPanelHidden{872.5725f, -500};
constexpr lumi::Vec2 kDoctorInPanel{497.913269f, 13.093757f};
constexpr float kFollowFactor = 0.015f;

// The claw in use and its hook: the probe hangs this far from the claw.
constexpr lumi::Vec2 kClawHookOffset{-20, -125};
constexpr lumi::Rect kLeftHookZone{433, 449, 20, 20};
constexpr lumi::Rect kRightHookZone{644, 449, 20, 20};
// The pointing hand leads the finger itself to the eye's outer corner (its path ends at (435, 440) and
// (648, 446)), while the hook hangs 125 below the finger: a finger on these corners also hooks the claw.
constexpr lumi::Rect kLeftCornerByFinger{415, 420, 45, 45};
constexpr lumi::Rect kRightCornerByFinger{628, 426, 45, 45};

// Where the claw goes at each tap and where it is hooked.
constexpr lumi::Vec2 kClawHookedLeft{395.0114f, 587.6067f};
constexpr lumi::Vec2 kClawPullLeft{385.0114f, 593.6067f};
constexpr lumi::Vec2 kClawHookedRight{677.69476f, 576.608f};
constexpr lumi::Vec2 kClawPullRight{682.7207f, 582.6067f};

// Drop zones of the hair style and the dress (the finger must be inside).
constexpr lumi::Rect kHairZone{500, 603, 200, 200};
constexpr lumi::Rect kDressZone{500, 150, 200, 200};

// Eye-shadow hint rectangles: the brush reaching them hides that side's marker.
constexpr lumi::Rect kShadowLeftArea{410, 413, 100, 50};
constexpr lumi::Rect kShadowRightArea{557, 407, 100, 50};

// Eye-shadow checkpoint tags.
constexpr int kCheckpointFree = 10;
constexpr int kCheckpointCovered = 20;
constexpr int kCheckpointCountedForSide = 30;

// Painting values of a make-up stroke.
struct StrokeValues {
    int tool;
    int tested;  // checkpoints tested, from the first
    int doneAt;  // covered checkpoints that finish the stroke
    const char* brushSound;
    lumi::Vec2 stampOffset;  // painter from the finger
};

constexpr StrokeValues kShadowStroke{kEyeShadow, 100, 99, "eye shadow drag.mp3", {-43, -75}};
constexpr StrokeValues kMascaraStroke{kMascara, 50, 49, "Maskara Use.mp3", {-90, -45}};
constexpr StrokeValues kLipStroke{kLipstick, 44, 43, "Lipstick.mp3", {-57, 75}};
constexpr StrokeValues kBlushStroke{kBlush, 82, 81, "Blush rub.mp3", {-48, -85}};

// Sides of the checkpoint lists (1-based: left = 1..leftLast).
constexpr int kShadowLeftLast = 50;
constexpr int kMascaraLeftLast = 25;
constexpr int kBlushLeftLast = 38;

// Checkpoint lists: lips left to right (upper line, middle, lower; the first 44 are tested), each lid, the
// lower lash lines, each cheek; left before right.
constexpr lumi::Vec2 kLipCheckpoints[60] = {
    {483, 328}, {494, 324}, {501, 322}, {510, 321}, {518, 320}, {527, 320}, {535, 320}, {539, 320}, {542, 320},
    {546, 321}, {550, 321}, {553, 321}, {557, 322}, {561, 322}, {564, 323}, {568, 323}, {572, 324}, {575, 325},
    {579, 325}, {583, 326}, {586, 327}, {590, 328}, {486, 316}, {491, 316}, {496, 315}, {501, 315}, {505, 315},
    {510, 315}, {515, 314}, {520, 314}, {525, 314}, {530, 314}, {535, 314}, {539, 314}, {544, 314}, {549, 314},
    {554, 314}, {559, 314}, {564, 315}, {569, 315}, {573, 315}, {578, 315}, {583, 316}, {588, 316}, {492, 311},
    {498, 310}, {504, 308}, {510, 307}, {516, 306}, {522, 306}, {528, 305}, {534, 305}, {540, 305}, {546, 305},
    {552, 306}, {558, 306}, {564, 307}, {570, 308}, {576, 310}, {582, 311},
};

constexpr lumi::Vec2 kShadowCheckpoints[100] = {
    {407, 443}, {409, 441}, {411, 438}, {415, 433}, {419, 430}, {424, 427}, {414, 462}, {423, 462}, {433, 462},
    {442, 462}, {452, 462}, {461, 462}, {470, 462}, {480, 462}, {489, 462}, {499, 462}, {508, 462}, {414, 447},
    {423, 447}, {433, 447}, {442, 447}, {452, 447}, {461, 447}, {470, 447}, {480, 447}, {489, 447}, {499, 447},
    {508, 447}, {414, 431}, {423, 431}, {433, 431}, {442, 431}, {452, 431}, {461, 431}, {470, 431}, {480, 431},
    {489, 431}, {499, 431}, {508, 431}, {414, 416}, {423, 416}, {433, 416}, {442, 416}, {452, 416}, {461, 416},
    {470, 416}, {480, 416}, {489, 416}, {499, 416}, {508, 416}, {560, 456}, {571, 456}, {582, 456}, {593, 456},
    {604, 456}, {616, 456}, {627, 456}, {638, 456}, {649, 456}, {660, 456}, {560, 444}, {571, 444}, {582, 444},
    {593, 444}, {604, 444}, {616, 444}, {627, 444}, {638, 444}, {649, 444}, {660, 444}, {560, 433}, {571, 433},
    {582, 433}, {593, 433}, {604, 433}, {616, 433}, {627, 433}, {638, 433}, {649, 433}, {660, 433}, {560, 422},
    {571, 422}, {582, 422}, {593, 422}, {604, 422}, {616, 422}, {627, 422}, {638, 422}, {649, 422}, {660, 422},
    {560, 412}, {571, 412}, {582, 412}, {593, 412}, {604, 412}, {616, 412}, {627, 412}, {638, 412}, {649, 412},
    {660, 412},
};

constexpr lumi::Vec2 kMascaraCheckpoints[50] = {
    {403, 439}, {407, 435}, {410, 433}, {413, 428}, {418, 423}, {421, 421}, {439, 407}, {444, 405}, {450, 404},
    {455, 403}, {461, 402}, {467, 402}, {473, 403}, {478, 404}, {484, 405}, {489, 407}, {494, 409}, {498, 412},
    {502, 415}, {506, 419}, {509, 422}, {511, 426}, {513, 430}, {514, 435}, {514, 439}, {555, 439}, {555, 434},
    {557, 429}, {559, 425}, {563, 420}, {567, 416}, {572, 413}, {577, 410}, {584, 407}, {590, 405}, {597, 403},
    {605, 402}, {612, 402}, {619, 402}, {627, 403}, {634, 405}, {640, 407}, {647, 410}, {652, 413}, {657, 416},
    {661, 420}, {665, 425}, {667, 429}, {669, 434}, {669, 439},
};

constexpr lumi::Vec2 kBlushCheckpoints[82] = {
    {408, 392}, {423, 392}, {438, 392}, {453, 392}, {468, 392}, {483, 392}, {498, 392}, {408, 374}, {421, 374},
    {434, 374}, {447, 374}, {459, 374}, {472, 374}, {485, 374}, {498, 374}, {408, 357}, {421, 357}, {434, 357},
    {447, 357}, {459, 357}, {472, 357}, {485, 357}, {498, 357}, {408, 340}, {421, 340}, {434, 340}, {447, 340},
    {459, 340}, {472, 340}, {485, 340}, {498, 340}, {408, 322}, {423, 322}, {438, 322}, {453, 322}, {468, 322},
    {483, 322}, {498, 322}, {574, 392}, {587, 392}, {600, 392}, {613, 392}, {625, 392}, {638, 392}, {651, 392},
    {664, 392}, {574, 372}, {585, 372}, {596, 372}, {608, 372}, {619, 372}, {630, 372}, {642, 372}, {653, 372},
    {664, 372}, {574, 352}, {584, 352}, {594, 352}, {604, 352}, {614, 352}, {624, 352}, {634, 352}, {644, 352},
    {654, 352}, {664, 352}, {574, 332}, {585, 332}, {596, 332}, {608, 332}, {619, 332}, {630, 332}, {642, 332},
    {653, 332}, {664, 332}, {574, 312}, {587, 312}, {600, 312}, {613, 312}, {625, 312}, {638, 312}, {651, 312},
    {664, 312},
};

// The instruction panel: per step its sentence (translated, boxed) and its make-up name (as written).
constexpr InstructionLine kStepLabels[] = {
    {1, "Congratulations Operation Completed Now Help Her For Makeover", {216, 33}, 25, 400},
    {1, "Makeover", {217, 39}, 25},
    {2, "Well Done The Eyes Looks Perfect Now Let\u2019s Apply The Eye Shadow", {224, 16}, 25, 400},
    {2, "Eye Shadow", {349, 59}, 25},
    {3, "Now Apply Mascara", {225, 7}, 40, 400},
    {3, "Mascara", {333, 75}, 40},
    {4, "Now Use The Lipstick", {225, 7}, 40, 400},
    {4, "Lipstick", {350, 76}, 40},
    {5, "Wonderful Now Apply The Blush", {229, 25}, 35, 400},
    {5, "Blush", {264, 44}, 35},
    {6, "Now Select a Cool Hair Style For Her", {221, 24}, 37, 350},
    {6, "Hair Style", {150, 41}, 37},
    {7, "Everything is Perfect Let\u2019s Get a Beautiful Dress", {221, 24}, 30, 400},
    {7, "Dress", {332, 56}, 30},
};

// Each step's voice line and how many more "Lipsing" the doctor queues after the first.
struct StepVoice {
    const char* file;
    int moreLipsing;
};

constexpr StepVoice kStepVoices[kStepCount + 1] = {
    {},
    {"CONGRATULATIONS OPERATION COMPLETED NOW HELP HER FOR MAKE OVER .mp3", 3},
    {"WELL DONE THE EYES LOOKS PERFECT NOW LET'S APPLY THE EYE SHADOW.mp3", 2},
    {"NOW APPLY MASCARA .mp3", 0},
    {"NOW USE THE LIPS STICK .mp3", 0},
    {"WONDERFUL NOW APPLY THE BLUSH .mp3", 1},
    {"NOW SELECT A COOL HAIR STYLE FOR HER .mp3", 1},
    {"EVERYTHING IS PERFECT LET'S GET A BEAUTIFUL DRESS .mp3", 1},
};

constexpr const char* kPraiseLines[9] = {
    "AMAZING.mp3", "AWESOME .mp3", "GOOD 1 .mp3",    "GOOD JOB .mp3", "GREAT .mp3",
    "PERFCT .mp3", "TOO GOD .mp3", "WELL DONE .mp3", "WOW .mp3",
};

}  // namespace phase4
