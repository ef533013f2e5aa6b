// Level 4: building the spa scene, the patient's eyes, the voice lines, the resets that abandon a
// treatment, the end of the level and the way out by the back key. The tools are in Phase5Tools.cpp and
// Phase5Treatments.cpp.

#include "levels/level4/Phase5.hpp"

#include <nlohmann/json.hpp>

#include <string>

#include "app/GameGlobals.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Random.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ImageChange.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "scenes/SettingPanel.hpp"

using namespace phase5;

namespace {

// Member "hints" with index 3 gives "hints[3]", so a node's name in the scene reads like the array
// element that points at it.
std::string indexedName(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

// Returns the sprite it was given, so creating, naming and storing fit in one expression. It takes
// no ownership: the parent passed to createSprite keeps the node alive, and the member is a plain
// pointer.
lumi::Sprite* named(lumi::Sprite* sprite, std::string name) {
    sprite->setName(std::move(name));
    return sprite;
}

lumi::AudioEngine& audio() { return *lumi::AudioEngine::getInstance(); }

}  // namespace

// Builds the scene from back to front, then starts what runs on it. The order matters: the blink
// needs the lids from createPatient, viewDone reads sprites made by the create functions, and the
// wide-screen layout adjusts the background, panel and arrows, so it comes after them.
bool Phase5::init() {
    // The promotion pop-up hidden, whichLevel 4, touches on at once, the back key after 2 s; the bar and
    // the particle layer.
    setUpLevel({.whichLevel = 4, .screenName = "QZT_Phase5", .touchDelay = 0, .backKeyDelay = kBackKeyDelay});
    scheduleOnce(&Phase5::EntrySound, kEntrySoundDelay);

    for (int k = 0; k < kHintCount; ++k) {
        hints[k] = addHint(indexedName("hints", k).c_str(), 27);
        hints[k]->roundMarker->setTexture("round-indication2.png");
        hints[k]->roundMarker->setScale(1.3f);
    }

    background = named(createSprite(this, "p1_bgIpad.png", 512, 384, 0), "background");
    // The art is drawn for 1024 x 768, so each axis is stretched by its own ratio. A screen of
    // exactly that size gives a scale of 1 on both.
    background->setScale(My_ScreenSize.width / 1024.0f, My_ScreenSize.height / 768.0f);
    lumi::Ref<lumi::Layer> patientLayer = lumi::Layer::create();
    // The Ref keeps the new layer alive until addChild below takes it over. After that faceLayer
    // is a plain pointer that lives as long as the scene does.
    faceLayer = patientLayer.get();
    faceLayer->setName("faceLayer");
    // Depths in the scene interleave: the face at 10, masks at 12, the erasable snapshot at 15,
    // lids, hair and drops at 16, the panel at 20, icons at 25, held tools at 28 to 30. Moving one
    // of these can hide a mask or put a tool behind the panel.
    addChild(patientLayer, 10);
    createPatient();

    createPanel();
    createEffects();
    scheduleUpdate();
    createMasks();

    eyeBlink();
    // No interval is given, so the end test runs each frame. It stays scheduled after the
    // celebration and then returns early on the particles' tag.
    schedule(&Phase5::viewDone);

    if (isIphone5) applyWideScreenLayout();
    finishLevel();
    return true;
}

void Phase5::createPatient() {
    // Lists the addresses of the sprite members in the same order as the rows of kPatient, because
    // the loop below pairs them by index. The assertion checks just the number of rows; two
    // swapped rows would still compile and put the wrong picture behind a member.
    lumi::Sprite** members[] = {&body,         &dress,         &face,       &leftEyeWhite, &rightEyeWhite,
                                &leftEyeball,  &rightEyeball,  &leftEyelid, &rightEyelid,  &nose,
                                &lips,         &eyebrows,      &hair,       &darkCircles,  &dotOverlay,
                                &grimeOverlay, &noseBlackheads};
    static_assert(std::size(kPatient) == 17);
    for (size_t i = 0; i < std::size(kPatient); ++i) {
        const PatientPart& part = kPatient[i];
        // The lids and the hair go straight into the scene at depth 16, in front of the masks and
        // the snapshot. The other parts live in faceLayer, which the snapshot copies as a whole.
        lumi::Node* parent = part.inScene ? static_cast<lumi::Node*>(this) : faceLayer;
        *members[i] = named(createSprite(parent, part.file, part.position, part.z), part.name);
        // The pimples and their dots come right after the blemish overlays, in pairs.
        if (members[i] == &noseBlackheads) {
            // Pimple k and dot k are separate sprites on the same spot, so removing the pimple can
            // leave its dot for the cotton swab. Tag 0 means still there.
            for (int k = 0; k < kBlemishCount; ++k) {
                pimpleDots[k] = named(createSprite(faceLayer, "phase5_pimple_dot.png", kPimplePositions[k], 6),
                                      indexedName("pimpleDots", k));
                pimpleDots[k]->setTag(0);
                pimples[k] = named(createSprite(faceLayer, "phase5_pimple.png", kPimplePositions[k], 6),
                                   indexedName("pimples", k));
                pimples[k]->setTag(0);
            }
        }
    }
    // Tag 10 marks an eye as free. resetAllInNextPrev puts the same value back on these four
    // sprites.
    leftEyeball->setTag(10);
    rightEyeball->setTag(10);
    leftEyelid->setTag(10);
    rightEyelid->setTag(10);
    for (int k = 0; k < kBlemishCount; ++k) {
        // Indexes 0 to 3 take the pictures L1 to L4 and indexes 4 and 5 take R1 and R2. The
        // positions in kBrowHairPositions follow the same split, so k = 4 is the first hair of the
        // R set.
        const std::string file = k < 4 ? "eye_brow_hair_L" + std::to_string(k + 1) + ".png"
                                       : "eye_brow_hair_R" + std::to_string(k - 3) + ".png";
        browHairs[k] = named(createSprite(faceLayer, file, kBrowHairPositions[k], 2), indexedName("browHairs", k));
        browHairs[k]->setTag(0);
    }
}

void Phase5::createPanel() {
    // The probes sit at depth -1, behind the background at 0, so they stay out of sight even when
    // they are moved over the face.
    brushProbe = named(createSprite(this, "pimplyeDumy.png", kParkingPoint, -1), "brushProbe");
    smallProbe = named(createSprite(this, "pimplyeDumy2.png", kParkingPoint, -1), "smallProbe");
    // A tenth of the picture's size gives a small hit box, which helps to tell one blemish from
    // its neighbours.
    smallProbe->setScale(0.1f);
    toolPanel = named(createSprite(this, "phase5_panel.png", kToolPanelPosition, 20), "toolPanel");
    nextButton = named(createSprite(this, "phase5_next.png", kNextButtonPosition, 20), "nextButton");
    prevButton = named(createSprite(this, "phase5_prev.png", kPrevButtonPosition, 20), "prevButton");
    // The scene opens on page 1, which has nothing before it.
    prevButton->setVisible(false);
    page = 1;

    // Pages are numbered from 1, so slot 0 of pageLayers stays null and must not be used.
    for (int p = 1; p <= kPageCount; ++p) {
        lumi::Ref<lumi::Layer> layer = lumi::Layer::create();
        layer->setName(indexedName("pageLayers", p));
        pageLayers[p] = layer.get();
        addChild(layer, 25);
    }
    for (int p = 1; p <= kPageCount; ++p) {
        std::vector<int> onPage;
        for (int i = 1; i <= kIconCount; ++i) {
            // For page 1 this keeps icons 1 to 4. Slot 0 of kIcons has page 0 and is never
            // visited, since the loop starts at 1.
            if (kIcons[i].page != p) continue;
            panelIcons[i] = named(createSprite(pageLayers[p], kIcons[i].file, kIcons[i].position, 1),
                                  indexedName("panelIcons", i));
            panelIcons[i]->setOpacity(kIcons[i].opacity);
            onPage.push_back(i);
        }
        for (int i : onPage) {
            const ToolInUse& tool = kToolsInUse[i];
            // A decorative icon has no tool, so its useTools entry stays null. Code that walks the
            // whole array has to test for that. On page 1, icon 1 is skipped and tools 2, 3 and 4
            // are made.
            if (!tool.file) continue;
            // The tool is a child of the scene and not of its page layer, so it can be carried
            // over the face independently of the page. It waits at the parking point until it is
            // picked up.
            useTools[i] = named(createSprite(this, tool.file, kParkingPoint, tool.z), indexedName("useTools", i));
            useTools[i]->setAnchorPoint(tool.anchor);
        }
    }
    useTools[kLeftCucumber]->setTag(0);
    useTools[kRightCucumber]->setTag(0);
    useTools[kNoseStrip]->setTag(0);

    for (int i = 1; i <= kIconCount; ++i) {
        // All icons start at scale 0. Those of page 1 wait one second and then grow in 0.2 s;
        // those of pages 2 to 6 are left at 0 here, so showing such a page also means scaling its
        // icons up.
        panelIcons[i]->setScale(0);
        if (kIcons[i].page == 1)
            panelIcons[i]->runAction(lumi::Sequence::create(lumi::DelayTime::create(kIconsAppearDelay),
                                                            lumi::ScaleTo::create(kIconGrowSeconds, 1)));
    }
}

void Phase5::createEffects() {
    // Creates each effect at the parking point, then gives it the depth and the name it is known
    // by.
    auto effect = [this](const char* file, int z, const char* name) {
        lumi::ParticleSystem* system = AddParticle(this, file, kParkingPoint, false, false, 0);
        system->setLocalZOrder(z);
        system->setName(name);
        return system;
    };
    showerParticle = effect("shower_view1_particle.plist", 30, "showerParticle");
    showerProbe = named(createSprite(this, "showerDumy.png", kParkingPoint, -1), "showerProbe");
    showerProbe->setRotation(-50);
    steamParticle = effect("steamParticle.plist", 30, "steamParticle");
    // The glow and the shiner share one particle file and differ in depth: 29 for the glow, 30 for
    // the shiner.
    glowParticle = effect("power.plist", 29, "glowParticle");
    shinerParticle = effect("power.plist", 30, "shinerParticle");

    for (int k = 0; k < kDropCount; ++k) {
        lumi::Sprite* drop =
            named(createSprite(this, "phase4_Water_Drop_animation.png", 1, 1, 16), indexedName("waterDrops", k));
        const lumi::Vec2 home = kDropPositions[k];
        drop->setPosition(home);
        drop->setOpacity(0);
        drop->setTag(0);
        // The drop is hidden in two ways, by visibility and by opacity 0. Showing it means undoing
        // both.
        drop->setVisible(false);
        // Each drop pauses a length of its own (0.5-1.5 s, drawn once) between its slides down the face.
        const float pause = static_cast<float>(lumi::random32()) / 4294967295.0f + 0.5f;
        // The loop starts at home, so the first slide is just 20 units. Drop 0, at y 408, moves to
        // 388 in 2 s and jumps to 428; from then on each round waits at 428 and slides 40 units
        // down. The loop is started once here, while the drop is still hidden.
        drop->runAction(lumi::RepeatForever::create(lumi::Sequence::create(
            lumi::DelayTime::create(pause), lumi::MoveTo::create(2, {home.x, home.y - kDropSlide}),
            lumi::MoveTo::create(0, {home.x, home.y + kDropSlide}))));
        waterDrops[k] = drop;
    }

    lumi::Ref<lumi::Sprite> dot = lumi::Sprite::create("White_Dot.png");
    eraserDot = dot.get();
    eraserDot->setName("eraserDot");
    // The dot is a child of the scene, so it rests far outside the view when it is not stamping.
    eraserDot->setPosition(kEraserRest);
    // Stamped into the snapshot, it keeps the colour and takes the alpha away under the dot.
    eraserDot->setBlendFunc({lumi::BlendFactor::Zero, lumi::BlendFactor::OneMinusSrcAlpha});
    // A single scale keeps the dot's proportions, so the two axis ratios are averaged. A 1136 x
    // 640 screen gives about (1.109 + 0.833) / 2 = 0.971.
    eraserDot->setScale((My_ScreenSize.width / 1024.0f + My_ScreenSize.height / 768.0f) / 2);
    addChild(dot, -100);

    lumi::Ref<lumi::RenderTexture> target = RevealPainting::createTarget();
    paintTexture = target.get();
    paintTexture->setName("paintTexture");
    paintTexture->getSprite()->setName("snapshot");
    // The painting keeps its state in paintTexture's tag, so the target must be attached before
    // the first state is set.
    reveal.attach(paintTexture, true);
    reveal.setState(RevealState::Cleared);
    // Colour is weighted by alpha when the snapshot is drawn, so a spot whose alpha was erased to
    // 0 lets the mask underneath show through.
    paintTexture->getSprite()->setBlendFunc(lumi::BlendFunc::alphaNonPremultiplied());
    addChild(target, 15);
}

void Phase5::createMasks() {
    // The set counts as done at kCheckpointCount, which is all 24 points: covering 23 is not
    // enough. Tags 10 and 20 are the free and covered states.
    checkpoints.build(this, "pimplyeDumy.png", kCheckpointPositions, 100,
                      {.name = "checkpoints",
                       .firstNumber = 0,
                       .stateInTag = true,
                       .freeTag = 10,
                       .coveredTag = 20,
                       .doneAt = kCheckpointCount});
    // Each mask starts hidden, fully transparent and idle, at depth 12 between the face and the
    // snapshot.
    auto mask = [this](const char* file, lumi::Vec2 position, const char* name) {
        lumi::Sprite* sprite = named(createSprite(this, file, position, 12), name);
        sprite->setVisible(false);
        sprite->setOpacity(0);
        sprite->setTag(0);
        return sprite;
    };
    dirtMask = mask("Phase5_dirty_mask.png", kMaskPosition, "dirtMask");
    dotMask = mask("Phase5_face_dot_mask.png", kMaskPosition, "dotMask");
    // The spray mask has a position of its own; the other two share kMaskPosition.
    sprayMask = mask("Phase5_mask.png", kSprayMaskPosition, "sprayMask");
}

void Phase5::applyWideScreenLayout() {
    placeBarForWideScreen({.scaleX = 1, .x = -110, .nextButtonShift = 220});
    // The whole layer is squeezed to 0.8 below, and 0.8 x 1.25 = 1, so the panel keeps its full
    // width. The background gets the same factor, which replaces the horizontal scale set in init.
    toolPanel->setScaleX(1.25f);
    setScaleX(0.8f);
    background->setScaleX(1.25f);
    // In layer units the next arrow moves from about 977 to 1097 and the previous one from about
    // 50 to -70, out towards the edges of the wider view.
    nextButton->setPositionX(nextButton->getPositionX() + kPageArrowWideShift);
    prevButton->setPositionX(prevButton->getPositionX() - kPageArrowWideShift);
}

// Uses the grime mask's box as the area of the face. The box depends on the sprite's position and
// size, so it is valid while the mask is hidden too.
lumi::Rect Phase5::faceArea() const { return dirtMask->getBoundingBox(); }

// --- the eyes ---

void Phase5::eyeBlink() {
    // One round closes the lid, holds it for 0.2 s, opens it and waits 5 s. Each call adds a new
    // loop to the lid, so a loop already running has to be stopped first, as EyeOpen does.
    auto blink = [](lumi::Sprite* lid, const char* closed, const char* open) {
        lid->runAction(lumi::RepeatForever::create(
            lumi::Sequence::create(ImageChange::create(closed, 0.1f), lumi::DelayTime::create(0.2f),
                                   ImageChange::create(open, 0.1f), lumi::DelayTime::create(5))));
    };
    blink(leftEyelid, kClosedLidLeft, kOpenLidLeft);
    blink(rightEyelid, kClosedLidRight, kOpenLidRight);
}

// Stops the blink before setting the closed pictures; a running loop would open the lids again.
// The eyes then stay closed until EyeOpen.
void Phase5::EyeClose() {
    leftEyelid->stopAllActions();
    rightEyelid->stopAllActions();
    leftEyelid->setTexture(kClosedLidLeft);
    rightEyelid->setTexture(kClosedLidRight);
}

// Sets no open picture itself. The new loop begins with a blink, so lids that were closed stay
// closed for a moment and open at its second picture change.
void Phase5::EyeOpen() {
    leftEyelid->stopAllActions();
    rightEyelid->stopAllActions();
    eyeBlink();
}

// --- the voice ---

void Phase5::playLine(const char* file) {
    // Spoken lines share one slot: the previous line is cut off before the new one's id replaces
    // it, so two of them don't talk over each other.
    audio().stopEffect(vocalSound);
    vocalSound = audio().playEffect(file, false);
}

void Phase5::EntrySound() {
    // The id of this line is not kept in vocalSound, so a later line does not cut it off.
    audio().playEffect("SHE NEEDS SPA TREATMENT.mp3", false);
    if (entryPlayed) return;
    entryPlayed = true;
    // The first prompt follows 2.5 s after this line starts, which is about 3.5 s after init. The
    // entryPlayed test above keeps a repeated call from asking for it again.
    schedulePrompt(1, kFirstPromptDelay);
}

void Phase5::schedulePrompt(int index, float delay) {
    // A waiting timer would keep its own due time: the new prompt would come late (or with the old one's
    // timing), so the waiting one is cancelled first.
    unschedule(&Phase5::PlayVocal);
    // PlayVocal reads the index when the timer fires, so there is one pending prompt at most and
    // the latest request wins.
    vocalIndex = index;
    scheduleOnce(&Phase5::PlayVocal, delay);
}

void Phase5::PlayVocal() {
    static constexpr const char* kPrompts[] = {nullptr, "FIRST APPLY THE MASK .mp3", "GOOD JOB .mp3",
                                               "SHOWER PLEASE .mp3", "WIPE THE FACE .mp3"};
    // The running line is stopped before the range test, so an index outside 1 to 4 gives silence
    // and leaves the table unread. Slot 0 is empty to let the indexes start at 1.
    audio().stopEffect(vocalSound);
    if (vocalIndex >= 1 && vocalIndex <= 4) vocalSound = audio().playEffect(kPrompts[vocalIndex], false);
}

void Phase5::RandomVocal() {
    static constexpr const char* kPraise[] = {"GOOD JOB .mp3", "DOING GOOD .mp3", "WELL DONE .mp3",
                                              "MUCH BETTER .mp3", nullptr};
    // The remainder is 0 to 4 and slot 4 is null. The previous line is cut off in that silent case
    // too.
    audio().stopEffect(vocalSound);
    // One time in five the praise stays silent.
    if (const char* line = kPraise[lumi::random32() % 5]) vocalSound = audio().playEffect(line, false);
}

void Phase5::startSound() {
    loopSoundBusy = false;
    audio().stopEffect(toolSound);
}

void Phase5::APPRECIATION() {}

// --- resets ---

void Phase5::reset() {
    // A snapshot means a painting is in progress. Returning here lets the player lift the brush
    // and go on without losing what was already uncovered.
    if (reveal.hasSnapshot()) return;
    maskComplete = false;
    checkpoints.reset();
    checkpointCount = 0;
    // All three masks become opaque, but their visibility is left alone, so a hidden mask stays
    // hidden until it is shown separately.
    for (lumi::Sprite* mask : {dirtMask, dotMask, sprayMask}) {
        mask->setTag(0);
        mask->setOpacity(255);
    }
    // A still of the untreated face covers the masks until the brush erases it.
    lumi::Node* const face[] = {background, faceLayer};
    // The background is listed before the face, the order in which they are drawn. The masks, lids
    // and hair are not in the picture, since they are separate children of the scene.
    reveal.takeSnapshot(face);
}

// Stops the per-frame washing step and drops the snapshot, so the next reset can take a fresh one.
void Phase5::clear() {
    unscheduleUpdate();
    reveal.clear();
}

void Phase5::resetAllInNextPrev() {
    // Restarting the blink stops the lids' running loop first, so page turns never pile loops up.
    EyeOpen();
    maskComplete = false;
    clear();
    // Treatment flags are not touched anywhere in this function: what was finished stays finished,
    // and just the unfinished work is lost.
    hideAllDrops();
    // Here the masks end transparent and hidden, while reset makes them opaque for a new painting.
    for (lumi::Sprite* mask : {dirtMask, dotMask, sprayMask}) {
        mask->setTag(0);
        mask->setOpacity(0);
        mask->setVisible(false);
    }
    // Both towels are locked again, even if a wash had just unlocked them. The cotton swab's icon
    // keeps its state.
    panelIcons[kDirtTowel]->setOpacity(kIconLocked);
    panelIcons[kDotTowel]->setOpacity(kIconLocked);
    checkpoints.reset();
    checkpointCount = 0;
    for (lumi::Sprite* eyePart : {leftEyeball, rightEyeball, leftEyelid, rightEyelid}) eyePart->setTag(10);
    // What lies on the face may still be moving (snapping on, or waiting to fly back): stopped first, it
    // stays parked instead of sliding back onto the eye or streaking in from the parking point.
    for (int tool : {kLeftCucumber, kRightCucumber, kLeftEyePad, kRightEyePad, kNoseStrip}) {
        useTools[tool]->stopAllActions();
        Park(useTools[tool]);
    }
    // The tags must go back with the positions, or a parked slice or strip would still count as
    // lying on the face.
    useTools[kLeftCucumber]->setTag(0);
    useTools[kRightCucumber]->setTag(0);
    useTools[kNoseStrip]->setTag(0);
    hints[6]->HideHint();
}

// --- the end of the level ---

void Phase5::viewDone() {
    // The overlays stand in for their treatments: noseStripDone is not tested, because hidden
    // blackheads are the sign used here. The grime and dot masks are judged by their overlays
    // together with the towel flags.
    if (grimeOverlay->isVisible() || noseBlackheads->isVisible() || dotOverlay->isVisible()) return;
    if (!towel1Done || !towel2Done || !cucumbersDone) return;
    // Element 0 speaks for its whole set. A single removed pimple has tag 10, so removing just the
    // first one does not pass.
    if (pimples[0]->getTag() != 20 || pimpleDots[0]->getTag() != 20) return;
    if (!eyePadsDone) return;
    if (browHairs[0]->getTag() != 20) return;
    if (!steamDone || !glowDone || !shinerDone || !sprayDone) return;
    // Tag 10 on the particles marks the celebration as already played.
    if (particles->getTag() == 10) return;
    // The last treatment's own burst goes first: a burst still waiting would swallow the celebration's
    // request (or the celebration would swallow it).
    if (particles->isScheduled(&ParticleSetup::ResetTimer)) return;

    settingPanel->NextZoominZoomOut();
    particles->ResetParticle(true, {0, 0}, kLevelBurstDelay);
    // Set in the same frame as the request, so the next frame's test stops at the tag and the
    // burst is not asked for twice.
    particles->setTag(10);
    playLine("THANKS FOR YOUR HELP .mp3");
}

// Adds two objects to what the base class writes. The dump includes flags that viewDone does not
// test, such as dirtWashed and noseStripDone, which show how far a treatment has got.
void Phase5::describe(nlohmann::json& out) const {
    SceneLayer::describe(out);
    out["treatments"] = {
        {"dirtMaskDone", dirtMaskDone},   {"dirtWashed", dirtWashed},   {"dotMaskDone", dotMaskDone},
        {"dotWashed", dotWashed},         {"towel1Done", towel1Done},   {"towel2Done", towel2Done},
        {"cucumbersDone", cucumbersDone}, {"eyePadsDone", eyePadsDone}, {"steamDone", steamDone},
        {"noseStripDone", noseStripDone}, {"sprayDone", sprayDone},     {"glowDone", glowDone},
        {"shinerDone", shinerDone},
    };
    out["painting"] = {{"page", page},
                       {"currentTool", currentTool},
                       {"checkpointCount", checkpointCount},
                       {"maskComplete", maskComplete},
                       {"loopSoundBusy", loopSoundBusy}};
}
