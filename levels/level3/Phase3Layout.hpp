#pragma once
// Level 3's fixed places: the injection spots and where the needle rests on each, the character's parts,
// the clock, the panel, the syringe and the instruction words. Positions are in the layer's own units
// (children in their parent's space); the wide-screen shifts are applied by the scene.

#include "engine/core/Math.hpp"

namespace phase3 {

using lumi::Vec2;

constexpr int kSpotCount = 4;

// Indexed 1-4 like the spots (slot 0 unused).
constexpr Vec2 kBlueSpots[kSpotCount + 1] = {
    {},
    {424.126648f, 390.890442f},
    {653.699829f, 397.861938f},
    {464.172272f, 276.103851f},
    {616.89679f, 278.130463f},
};
constexpr Vec2 kBlueNeedleRests[kSpotCount + 1] = {
    {},
    {622.733398f, 559.584534f},
    {853.441406f, 563.637756f},
    {665.697266f, 445.851807f},
    {818.583923f, 446.824585f},
};
constexpr Vec2 kRedSpots[kSpotCount + 1] = {
    {},
    {530.968994f, 509.730194f},
    {417.155151f, 369.975922f},
    {656.780212f, 362.92337f},
    {541.020874f, 261.107025f},
};
constexpr Vec2 kRedNeedleRests[kSpotCount + 1] = {
    {},
    {732.656128f, 681.423706f},
    {621.76062f, 539.642822f},
    {858.467407f, 534.697937f},
    {740.600403f, 428.828369f},
};

// Where a spot waits until it is shown, and where a done one goes for good.
constexpr Vec2 kSpotWaiting{1, 1};
constexpr Vec2 kSpotDone{-10000000, 4544};
// Out of sight before the first pick-up.
constexpr Vec2 kNeedleStart{50000, 50000};

// The needle's working tip, from the finger: the tip of the turned syringe.
constexpr Vec2 kProbeFromFinger{-200, -167};
// The tap on a loaded needle: a 50 x 50 square above and to the right of its anchor.
constexpr Vec2 kInjectAreaOffset{30, 50};
constexpr float kInjectAreaSize = 50;
// The blink hint on a loaded needle, from its anchor.
constexpr Vec2 kTapHintOffset{95, 28};

// The character's parts in the order they are made, with their containers and homes.
enum class Container { body, face, head };

struct PartPlace {
    const char* name;
    const char* file;
    Container container;
    Vec2 home;
};

constexpr int kPartCount = 15;

constexpr PartPlace kParts[kPartCount] = {
    {"body", "char1_body.png", Container::body, {530.968994f, 66.47245f}},
    {"earL", "char1_ear_L.png", Container::face, {357.167816f, 398.915771f}},
    {"earR", "char1_ear_R.png", Container::face, {695.744141f, 392.917023f}},
    {"faceSprite", "char1_face.png", Container::face, {527.88855f, 410.832184f}},
    {"lips", "char1_lips_14.png", Container::head, {534.049377f, 309.015839f}},
    {"eyeWhiteL", "char1_white_part_L.png", Container::head, {447.148834f, 441.798615f}},
    {"eyeWhiteR", "char1_white_part_R.png", Container::head, {622.733398f, 444.797974f}},
    {"eyeballL", "char1_eyeball_L.png", Container::head, {623.868286f, 441.798615f}},
    {"eyeballR", "char1_eyeball_R.png", Container::head, {447.148834f, 441.798615f}},
    {"eyeLidL", "char1_eye_ani_L_1.png", Container::head, {445.041168f, 452.823303f}},
    {"eyeLidR", "char1_eye_ani_R_1.png", Container::head, {624.841064f, 452.823303f}},
    {"noseSprite", "char1_nose.png", Container::head, {535.022156f, 387.891083f}},
    {"browR", "char1_eyebrow_R_5.png", Container::head, {610.89801f, 510.702972f}},
    {"browL", "char1_eyebrow_L_5.png", Container::head, {450.067139f, 513.702332f}},
    {"hair", "char1_hair.png", Container::head, {518.971497f, 548.64093f}},
};

// The ear's place on the treated face (it becomes its home).
constexpr Vec2 kTreatedEarR{695.744141f, 392.917023f};

// The clock between the rounds, z 4, hidden until then.
constexpr Vec2 kClockFace{899.323608f, 487.761871f};
constexpr Vec2 kClockRim{899.323608f, 485.761871f};
constexpr Vec2 kHourHand{899.323608f, 506.730835f};
constexpr Vec2 kMinuteHand{899.323608f, 489.761871f};

// The panel and its needles where they land after sliding in (before the wide-screen shift).
constexpr Vec2 kToolPanel{84.630775f, 340.955048f};
constexpr Vec2 kBlueNeedleIcon{80, 454.768829f};
constexpr Vec2 kRedNeedleIcon{80, 242.138062f};
constexpr float kPanelSlide = 200;
constexpr float kWidePanelShift = 110;

// The syringe's parts in the needle's own space.
constexpr Vec2 kNeedleFront{41.829006f, 165.28943f};
constexpr Vec2 kPlungerHome{40.85624f, 124.35212f};
constexpr Vec2 kLiquid{37.775806f, 240.19252f};

// The text panel and the doctor in it.
constexpr Vec2 kTextPanel{915, 80};
constexpr Vec2 kTextPanelAway{1500, 80};
constexpr float kTextPanelSlide = 600;
constexpr Vec2 kDoctor{497.084229f, 16.537048f};

// The English instruction in four pieces (in the text panel's space).
struct InstructionPiece {
    const char* text;
    Vec2 position;
    bool blue;
};
constexpr InstructionPiece kInstructionPieces[kSpotCount + 1] = {
    {},
    {"Firstly use the", {144.618118f, 100}, false},
    {"blue", {315.36731f, 100}, true},
    {"needle", {89.656746f, 51.475616f}, true},
    {"to inject", {234.436981f, 52.529449f}, false},
};
// The one translated label of the other languages.
constexpr Vec2 kInstructionLabel{222.601654f, 22.535782f};

// Slide hints from a needle icon towards the face.
constexpr Vec2 kHintToFace{510, 380};
constexpr Vec2 kBlueHintFrom{46, 454};
constexpr Vec2 kRedHintFromTakeBack{46, 239};
constexpr Vec2 kRedHintFromAfterInjection{126, 239};
constexpr float kRedHintAfterBlueRoundY = 239;

// The hint hand stands this far right of the point a slide hint starts from; a touch within a square of
// kHintGrip around the point a hint shows counts as a touch on what the hint names.
constexpr float kHintHandShift = 50;
constexpr float kHintGrip = 60;

// The following eyes and the leaning head.
constexpr Vec2 kEyeFollowCentre{512, 484};  // half the design size, 100 up
constexpr float kEyeFollowAtBegin = 0.015f;
constexpr float kEyeFollowWide = 0.019f;
constexpr float kEyeFollowNarrow = 0.0195f;
constexpr float kHeadLean = 0.008f;
constexpr float kFaceShift = 0.001f;
constexpr float kEarShift = 0.003f;

}  // namespace phase3
