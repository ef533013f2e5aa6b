/*
 * Supplies the scene code with constant tables that are tied together by index. An icon number
 * picks the button in kIcons, the held sprite in kToolsInUse and the name in Tool, so these three
 * must change together; slot 0 is empty and doubles as "no tool". Phase5.cpp walks the tables once
 * while it builds the scene, and the order of some rows decides which member or picture they
 * belong to. Depths from different tables are compared with each other on screen, so they form one
 * common scale for the parts placed directly in the scene.
 */
#pragma once
// Level 4's positions, files and timings: where every node of the spa scene stands (design units of the
// scene layer) and what each tool in use looks like. Logic stays in the .cpp files.

#include <array>

#include "engine/core/Math.hpp"
#include "kit/PanelTool.hpp"

namespace phase5 {

using lumi::Vec2;

// This is the highest icon number, not an array size: arrays indexed by icon have one slot more,
// for the unused 0.
constexpr int kIconCount = 26;
constexpr int kPageCount = 6;
// One count sizes three sets. The brow hairs also rely on it in their file names, four for one
// side and the rest for the other.
constexpr int kBlemishCount = 6;  // pimples, pimple dots and stray brow hairs alike
// The position array is sized by this count. Raising it without adding positions still compiles
// and leaves the extra drops at a default position.
constexpr int kDropCount = 38;
// Also the number of covered points at which a mask counts as complete, so a new point makes the
// painting longer as well as denser.
constexpr int kCheckpointCount = 24;
constexpr int kHintCount = 7;

// --- the patient (children of faceLayer unless `inScene`) ---
struct PatientPart {
    const char* name;  // the node's name in the dump
    const char* file;
    Vec2 position;
    // Compared among siblings: inside faceLayer for most parts, but against masks, snapshot and
    // panel for a part with inScene set.
    int z;
    // True for the lids and the hair, which have to stay in front of the masks and the snapshot.
    bool inScene;
};

// Row order is part of the contract: createPatient pairs row n with the nth entry of its own
// member list. The noseBlackheads row also triggers the creation of the pimples and their dots, so
// its place decides when those are added.
constexpr PatientPart kPatient[] = {
    {"body", "phase5_body.png", {529.996216f, 142.348328f}, 1, false},
    {"dress", "phase5_Dress_defult.png", {527.077881f, 37.532616f}, 1, false},
    {"face", "phase5_face.png", {527.88855f, 447.797333f}, 1, false},
    {"leftEyeWhite", "phase5_eyeBack_L.png", {455.093109f, 456.795441f}, 2, false},
    {"rightEyeWhite", "phase5_eyeBack_R.png", {620.787842f, 454.768829f}, 2, false},
    {"leftEyeball", "Phase5_Eyeball_left.png", {459.146301f, 450.796692f}, 3, false},
    {"rightEyeball", "Phase5_Eyeball_right.png", {607.817627f, 451.76947f}, 3, false},
    {"leftEyelid", "phase5_eyeUp_L.png", {463, 461}, 16, true},
    {"rightEyelid", "phase5_eyeUp_R.png", {600, 462}, 16, true},
    {"nose", "phase5_nose.png", {523.024719f, 440.825836f}, 1, false},
    {"lips", "phase5_LIps_defult.png", {532.91449f, 324.985443f}, 1, false},
    {"eyebrows", "phase5_eyebrow.png", {526.915771f, 508.676392f}, 5, false},
    {"hair", "phase5_hair_defult.png", {529.023438f, 442.852448f}, 16, true},
    {"darkCircles", "phase5_eye_blackag.png", {533.887268f, 418.857513f}, 5, false},
    {"dotOverlay", "phase5_face-dot.png", {532.91449f, 403.860657f}, 6, false},
    {"grimeOverlay", "phase5_dirty-mask.png", {529.996216f, 392.917023f}, 6, false},
    {"noseBlackheads", "phase5_nose_dirty_mask.png", {532.91449f, 389.917664f}, 6, false},
};

// The open lids use the same files as the lid rows of kPatient, so a blink ends on the picture the
// scene started with.
constexpr const char* kOpenLidLeft = "phase5_eyeUp_L.png";
constexpr const char* kOpenLidRight = "phase5_eyeUp_R.png";
constexpr const char* kClosedLidLeft = "ph5_Eye_2_L.png";
constexpr const char* kClosedLidRight = "ph5_Eye_2_R.png";

// Pimple k and its dot share a spot.
constexpr std::array<Vec2, kBlemishCount> kPimplePositions = {{
    {496, 519},
    {455, 389},
    {464, 324},
    {538, 280},
    {572, 357},
    {627, 380},
}};
// The first four spots take the L pictures and the last two the R pictures, so reordering them
// would put a hair's picture on the wrong brow.
constexpr std::array<Vec2, kBlemishCount> kBrowHairPositions = {{
    {488, 512},
    {443, 524},
    {417, 495},
    {489, 486},
    {559, 514},
    {571, 484},
}};

// --- the panel ---
constexpr uint8_t kIconReady = kToolReady;         // 255: can be picked up
// One step below 255 looks the same on screen but fails an exact test for 255, so the icon appears
// normal and cannot be picked up.
constexpr uint8_t kIconDecorative = kToolWaiting;  // 254: a jar, plate, box or bottle beside its tool
// Turning the page puts the two towels back to this value.
constexpr uint8_t kIconLocked = kToolUsed;         // 150: greyed until an earlier treatment unlocks it

struct PanelIcon {
    const char* file;
    // From 1 to 6. The empty slot 0 has page 0 and so belongs to no page.
    int page;
    Vec2 position;
    // The starting value, which also carries the icon's state, so fading an icon changes whether
    // it can be picked up.
    uint8_t opacity;
};

// By icon number (slot 0 unused).
constexpr std::array<PanelIcon, kIconCount + 1> kIcons = {{
    {},
    {"Phase5_dirty_mask_bottlePanal.png", 1, {233.464218f, 102.383789f}, kIconDecorative},
    {"Phase5_dirty_mask_brushPanal.png", 1, {269.456604f, 102.383789f}, kIconReady},
    {"Phase5_showerPanal.png", 1, {524.970215f, 74.416718f}, kIconReady},
    {"Phase5_towel_Panal.png", 1, {837.552856f, 72.471184f}, kIconLocked},
    {"Phase5_face_dot_bottle.png", 2, {222.439514f, 82.442055f}, kIconDecorative},
    {"Phase5_face_dot_brushPanal.png", 2, {277.400879f, 100.438255f}, kIconReady},
    {"Phase5_showerPanal.png", 2, {524.970215f, 74.416718f}, kIconReady},
    {"Phase5_towel_Panal.png", 2, {837.552856f, 72.471184f}, kIconLocked},
    {"Phase5_cucumber_pleat.png", 3, {332.362244f, 81.469284f}, kIconDecorative},
    {"Phase5_left_panal.png", 3, {293, 100.438255f}, kIconReady},
    {"Phase5_right_panal.png", 3, {364, 101.411018f}, kIconReady},
    {"Phase5_showerPanal.png", 3, {677.856873f, 76.443321f}, kIconReady},
    {"Phase5_pimple_Panal.png", 4, {277.400879f, 52.529449f}, kIconReady},
    {"Phase5_cotton_panal_s.png", 4, {554.963928f, 53.502216f}, kIconLocked},
    {"Phase5_pleat.png", 4, {796, 76.443321f}, kIconDecorative},
    {"Phase5_Eyecream_left_Panal.png", 4, {773, 92.412918f}, kIconReady},
    {"Phase5_Eyecream_Right_Panal.png", 4, {818, 69.471817f}, kIconReady},
    {"Phase5_tweezers_Panal.png", 5, {262.485107f, 78.469917f}, kIconReady},
    {"Phase5_steamer_Panal.png", 5, {539.075378f, 96.385056f}, kIconReady},
    {"Phase5_nose_mask_boxPanal.png", 5, {813.557922f, 62.500317f}, kIconDecorative},
    {"Phase5_maskPanal.png", 5, {769.621277f, 56.501583f}, kIconReady},
    {"Phase5_spary_bottle_Panal.png", 6, {185.636475f, 111.381889f}, kIconReady},
    {"Phase5_glow_bottle_Panal.png", 6, {509.081696f, 108.382523f}, kIconDecorative},
    {"Phase5_glow_bottle_spongePanal.png", 6, {554.963928f, 57.47435f}, kIconReady},
    {"Phase5_shiner_bottlePanal.png", 6, {768.648499f, 107.409752f}, kIconDecorative},
    {"Phase5_shiner_bottle_spongePanal.png", 6, {827.500977f, 68.499046f}, kIconReady},
}};

// The tool as held and used over the face; a slot without a file has no tool in use.
struct ToolInUse {
    // Null in an empty slot; createPanel tests it and then makes no sprite.
    const char* file;
    // The cucumber slices are at 28 and the other tools at 30, so a shower passes in front of
    // slices lying on the eyes.
    int z;
    // The point of the sprite that sits on its position, as a fraction of its size. {0.8, 0} is
    // the bottom edge, four fifths across; a y of -0.2 lifts the whole sprite a fifth of its
    // height above the position.
    Vec2 anchor;
};

// The empty slots are 1, 5, 9, 15, 20, 23 and 25, the same numbers that are decorative in kIcons.
// That leaves 19 tools.
constexpr std::array<ToolInUse, kIconCount + 1> kToolsInUse = {{
    {},
    {},
    {"Phase5_dirty_mask_brush.png", 30, {0.8f, 0}},
    {"Phase5_shower.png", 30, {0.8f, 0}},
    {"Phase5_towel-use.png", 30, {0.5f, 0}},
    {},
    {"Phase5_face_dot_brush.png", 30, {0.8f, 0}},
    {"Phase5_shower.png", 30, {0.8f, 0}},
    {"Phase5_towel-use.png", 30, {0.5f, 0}},
    {},
    {"Phase5_cucumber_left.png", 28, {0.5f, 0}},
    {"Phase5_cucumber_right.png", 28, {0.5f, 0}},
    {"Phase5_shower.png", 30, {0.8f, 0}},
    {"Phase5_moving_pimple_remover.png", 30, {0.5f, 0}},
    {"Phase5_cotton_use.png", 30, {0.5f, 0}},
    {},
    {"Phase5_Eyecream_left.png", 30, {0.5f, -0.2f}},
    {"Phase5_Eyecream_Right.png", 30, {0.5f, -0.2f}},
    {"Phase5_eye_brow_animation_1.png", 30, {0.2f, 0}},
    {"Phase5_steamer.png", 30, {0.5f, 0}},
    {},
    {"Phase5_nose_mask_on_face.png", 30, {0.5f, -0.2f}},
    {"Phase5_spary_bottle.png", 30, {0.5f, 0}},
    {},
    {"Phase5_glow_bottle_sponge.png", 30, {0.5f, 0}},
    {},
    {"Phase5_shiner_bottle_sponge.png", 30, {0.5f, 0}},
}};

// Tool numbers (the numbers of their icons).
enum Tool : int {
    // Matches the empty slot 0 of the tables. The numbers skipped below belong to the decorative
    // icons, so the values cannot be closed up without renumbering the tables.
    kNoTool = 0,
    kDirtBrush = 2,
    kDirtShower = 3,
    kDirtTowel = 4,
    kDotBrush = 6,
    kDotShower = 7,
    kDotTowel = 8,
    kLeftCucumber = 10,
    kRightCucumber = 11,
    kCucumberShower = 12,
    kPimpleRemover = 13,
    kCottonSwab = 14,
    kLeftEyePad = 16,
    kRightEyePad = 17,
    kTweezers = 18,
    kSteamer = 19,
    kNoseStrip = 21,
    kSpray = 22,
    kGlowSponge = 24,
    kShinerSponge = 26,
};

// --- the rest of the scene ---
constexpr Vec2 kToolPanelPosition{512, 54.474983f};
// The wide-screen layout moves this arrow right and the previous one left by kPageArrowWideShift.
constexpr Vec2 kNextButtonPosition{977.307129f, 63.473083f};
constexpr Vec2 kPrevButtonPosition{49.773273f, 65.49968f};
constexpr float kPageArrowWideShift = 120;

constexpr Vec2 kMaskPosition{535.994934f, 434.827118f};  // grime and dot masks; their box is "the face"
constexpr Vec2 kSprayMaskPosition{527, 411};
constexpr Vec2 kEraserRest{-100000, 100000};
constexpr Vec2 kFarAway{10000, 100000000};  // probes and removed blemishes

constexpr std::array<Vec2, kDropCount> kDropPositions = {{
    {413, 408}, {422, 368}, {442, 398}, {446, 365}, {441, 339}, {461, 311}, {471, 361}, {486, 388},
    {482, 304}, {495, 358}, {505, 299}, {527, 279}, {555, 299}, {590, 312}, {612, 334}, {630, 364},
    {581, 365}, {597, 348}, {598, 374}, {528, 398}, {559, 394}, {591, 399}, {629, 406}, {652, 421},
    {522, 439}, {539, 455}, {536, 421}, {517, 482}, {520, 463}, {544, 498}, {537, 475}, {514, 516},
    {456, 513}, {424, 496}, {397, 435}, {604, 506}, {637, 492}, {535, 352},
}};
constexpr float kDropSlide = 20;  // a shown drop slides from y + 20 to y - 20

constexpr std::array<Vec2, kCheckpointCount> kCheckpointPositions = {{
    {403, 429}, {409, 390}, {420, 348}, {446, 405}, {486, 403}, {458, 371}, {458, 329}, {480, 294},
    {520, 282}, {562, 289}, {599, 315}, {625, 347}, {591, 369}, {579, 408}, {623, 405}, {640, 378},
    {660, 432}, {531, 390}, {531, 429}, {531, 466}, {531, 504}, {490, 529}, {448, 533}, {573, 524},
}};

// --- how tools are held: probe offsets from the finger ---
constexpr Vec2 kDirtBrushProbe{-55, 154};
// An offset is added to the finger's position: with the finger at (500, 300) this one gives (470,
// 425), up where the bristles are and not under the finger.
constexpr Vec2 kDotBrushProbe{-30, 125};
constexpr Vec2 kSprayProbe{35, 172};
constexpr Vec2 kShowerProbeAtPickUp{-133, 14};
constexpr Vec2 kShowerProbeWhileWashing{-140, 0};
constexpr Vec2 kShowerParticleOffset{-60, 165};
constexpr Vec2 kCucumberShowerProbe{-133, 14};
constexpr Vec2 kPimpleRemoverProbe{-35, 195};
constexpr Vec2 kCottonSwabProbe{-20, 188};
constexpr Vec2 kTweezersProbe{86, 196};
constexpr Vec2 kRaisedTool{0, 60};  // slices and the nose strip are held above the finger
constexpr Vec2 kSteamOffset{0, 246};
constexpr Vec2 kGlowOffset{0, 31};
constexpr Vec2 kShineOffset{0, 65};
constexpr lumi::Size kWipeSize{35, 35};
constexpr Vec2 kWipeOffset{0, 50};

// --- where things are laid on the face ---
constexpr Vec2 kLeftSliceOnEye{455, 395};
// The slices are anchored at their bottom edge, so 395 is where a slice begins. It extends upwards
// from there, over the eyeball centred near y 452.
constexpr Vec2 kRightSliceOnEye{610, 395};
constexpr Vec2 kLeftPadHint{460, 416};
constexpr Vec2 kRightPadHint{613, 416};
// The pads begin a fifth of their height above their position, which is why these points lie well
// below the eyes.
constexpr Vec2 kLeftPadOnEye{453, 374};
constexpr Vec2 kRightPadOnEye{612, 371};
// Covers x 500 to 560 and y 363 to 423. The strip's resting point (531, 371) lies inside it.
constexpr lumi::Rect kNoseSquare{500, 363, 60, 60};
constexpr Vec2 kStripOnNose{531, 371};
constexpr Vec2 kStripPeelHint{592, 349};

// --- bursts ---
constexpr Vec2 kCucumbersBurst{534, 459};
// Half of the 1024 x 768 design size.
constexpr Vec2 kScreenCentre{512, 384};
constexpr float kBurstDelay = 0.1f;
constexpr float kDarkCirclesBurstDelay = 0.7f;
constexpr float kLevelBurstDelay = 0.5f;

// --- timings ---
constexpr float kEntrySoundDelay = 1;
// Counted from the entry line and not from the start of the scene.
constexpr float kFirstPromptDelay = 2.5f;
constexpr float kBackKeyDelay = 2;
constexpr float kIconsAppearDelay = 1;
// Added to the delay above, this has the first page's icons at full size 1.2 s after the scene is
// built.
constexpr float kIconGrowSeconds = 0.2f;
constexpr float kToolReturnSeconds = 0.5f;
constexpr float kSnapSeconds = 0.2f;
constexpr float kBrushSoundSeconds = 1.02f;
constexpr float kSpraySoundSeconds = 0.31f;
constexpr float kTowelSoundSeconds = 0.7f;
constexpr float kHeldTreatmentSeconds = 2;
// 255 is a multiple of 3, so an opaque mask reaches exactly 0 after 85 frames, about 1.4 s at 60
// frames per second. A step that does not divide 255 would pass 0 without landing on it.
constexpr int kWashStep = 3;  // opacity lost per frame under the shower

}  // namespace phase5
