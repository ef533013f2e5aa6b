// Level 4: building the spa scene, the patient's eyes, the voice lines, the resets that abandon a
// treatment, the end of the level and the way out by the back key. The tools are in Phase5Tools.cpp and
// Phase5Treatments.cpp.

#include "levels/level4/Phase5.hpp"

#include <nlohmann/json.hpp>

#include <string>

#include "analytics/GoogleAnalytics.hpp"
#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Random.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ImageChange.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"
#include "scenes/SettingPanel.hpp"

using namespace phase5;

namespace {

std::string indexedName(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

lumi::Sprite* named(lumi::Sprite* sprite, std::string name) {
    sprite->setName(std::move(name));
    return sprite;
}

lumi::AudioEngine& audio() { return *lumi::AudioEngine::getInstance(); }

}  // namespace

bool Phase5::init() {
    if (!SceneLayer::init()) return false;
    demoClass::VUKPromotion_ShowHomeScreenPopup(false);
    whichLevel = 4;
    setKeypadEnabled(false);
    TouchOn();

    lumi::Ref<SettingPanel> panel = SettingPanel::create();
    settingPanel = panel.get();
    settingPanel->setName("settingPanel");
    addChild(panel, 100);
    lumi::Ref<ParticleSetup> bursts = ParticleSetup::create();
    particles = bursts.get();
    particles->setName("particles");
    addChild(bursts, 100);

    scheduleOnce(&Phase5::EntrySound, kEntrySoundDelay);

    for (int k = 0; k < kHintCount; ++k) {
        lumi::Ref<HintAnimation> hint = HintAnimation::create();
        hint->setName(indexedName("hints", k));
        hint->roundMarker->setTexture("round-indication2.png");
        hint->roundMarker->setScale(1.3f);
        hints[k] = hint.get();
        addChild(hint, 27);
    }

    lumi::Ref<GoogleAnalytics> analytics = GoogleAnalytics::create();
    analytics->setName("googleAnalytics");
    addChild(analytics);
    analytics->call_google_analytics("QZT_Phase5");

    scheduleOnce(&SceneLayer::EnabledKeyBack, kBackKeyDelay);

    background = named(createSprite(this, "p1_bgIpad.png", 512, 384, 0), "background");
    background->setScale(My_ScreenSize.width / 1024.0f, My_ScreenSize.height / 768.0f);
    lumi::Ref<lumi::Layer> patientLayer = lumi::Layer::create();
    faceLayer = patientLayer.get();
    faceLayer->setName("faceLayer");
    addChild(patientLayer, 10);
    createPatient();

    createPanel();
    createEffects();
    scheduleUpdate();
    createMasks();

    eyeBlink();
    schedule(&Phase5::viewDone);

    if (isIphone5) applyWideScreenLayout();
    return true;
}

void Phase5::createPatient() {
    lumi::Sprite** members[] = {&body,        &dress,       &face,      &leftEyeWhite, &rightEyeWhite, &leftEyeball,
                                &rightEyeball, &leftEyelid, &rightEyelid, &nose,       &lips,          &eyebrows,
                                &hair,        &darkCircles, &dotOverlay, &grimeOverlay, &noseBlackheads};
    static_assert(std::size(kPatient) == 17);
    for (size_t i = 0; i < std::size(kPatient); ++i) {
        const PatientPart& part = kPatient[i];
        lumi::Node* parent = part.inScene ? static_cast<lumi::Node*>(this) : faceLayer;
        *members[i] = named(createSprite(parent, part.file, part.position, part.z), part.name);
        // The pimples and their dots come right after the blemish overlays, in pairs.
        if (members[i] == &noseBlackheads) {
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
    leftEyeball->setTag(10);
    rightEyeball->setTag(10);
    leftEyelid->setTag(10);
    rightEyelid->setTag(10);
    for (int k = 0; k < kBlemishCount; ++k) {
        const std::string file = k < 4 ? "eye_brow_hair_L" + std::to_string(k + 1) + ".png"
                                       : "eye_brow_hair_R" + std::to_string(k - 3) + ".png";
        browHairs[k] = named(createSprite(faceLayer, file, kBrowHairPositions[k], 2), indexedName("browHairs", k));
        browHairs[k]->setTag(0);
    }
}

void Phase5::createPanel() {
    brushProbe = named(createSprite(this, "pimplyeDumy.png", kParkingPoint, -1), "brushProbe");
    smallProbe = named(createSprite(this, "pimplyeDumy2.png", kParkingPoint, -1), "smallProbe");
    smallProbe->setScale(0.1f);
    toolPanel = named(createSprite(this, "phase5_panel.png", kToolPanelPosition, 20), "toolPanel");
    nextButton = named(createSprite(this, "phase5_next.png", kNextButtonPosition, 20), "nextButton");
    prevButton = named(createSprite(this, "phase5_prev.png", kPrevButtonPosition, 20), "prevButton");
    prevButton->setVisible(false);
    page = 1;

    for (int p = 1; p <= kPageCount; ++p) {
        lumi::Ref<lumi::Layer> layer = lumi::Layer::create();
        layer->setName(indexedName("pageLayers", p));
        pageLayers[p] = layer.get();
        addChild(layer, 25);
    }
    for (int p = 1; p <= kPageCount; ++p) {
        std::vector<int> onPage;
        for (int i = 1; i <= kIconCount; ++i) {
            if (kIcons[i].page != p) continue;
            panelIcons[i] = named(createSprite(pageLayers[p], kIcons[i].file, kIcons[i].position, 1),
                                  indexedName("panelIcons", i));
            panelIcons[i]->setOpacity(kIcons[i].opacity);
            onPage.push_back(i);
        }
        for (int i : onPage) {
            const ToolInUse& tool = kToolsInUse[i];
            if (!tool.file) continue;
            useTools[i] = named(createSprite(this, tool.file, kParkingPoint, tool.z), indexedName("useTools", i));
            useTools[i]->setAnchorPoint(tool.anchor);
        }
    }
    useTools[kLeftCucumber]->setTag(0);
    useTools[kRightCucumber]->setTag(0);
    useTools[kNoseStrip]->setTag(0);

    for (int i = 1; i <= kIconCount; ++i) {
        panelIcons[i]->setScale(0);
        if (kIcons[i].page == 1)
            panelIcons[i]->runAction(lumi::Sequence::create(lumi::DelayTime::create(kIconsAppearDelay),
                                                            lumi::ScaleTo::create(kIconGrowSeconds, 1)));
    }
}

void Phase5::createEffects() {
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
    glowParticle = effect("power.plist", 29, "glowParticle");
    shinerParticle = effect("power.plist", 30, "shinerParticle");

    for (int k = 0; k < kDropCount; ++k) {
        lumi::Sprite* drop =
            named(createSprite(this, "phase4_Water_Drop_animation.png", 1, 1, 16), indexedName("waterDrops", k));
        const lumi::Vec2 home = kDropPositions[k];
        drop->setPosition(home);
        drop->setOpacity(0);
        drop->setTag(0);
        drop->setVisible(false);
        // Each drop pauses a length of its own (0.5-1.5 s, drawn once) between its slides down the face.
        const float pause = static_cast<float>(lumi::random32()) / 4294967295.0f + 0.5f;
        drop->runAction(lumi::RepeatForever::create(
            lumi::Sequence::create(lumi::DelayTime::create(pause),
                                   lumi::MoveTo::create(2, {home.x, home.y - kDropSlide}),
                                   lumi::MoveTo::create(0, {home.x, home.y + kDropSlide}))));
        waterDrops[k] = drop;
    }

    lumi::Ref<lumi::Sprite> dot = lumi::Sprite::create("White_Dot.png");
    eraserDot = dot.get();
    eraserDot->setName("eraserDot");
    eraserDot->setPosition(kEraserRest);
    // Stamped into the snapshot, it keeps the colour and takes the alpha away under the dot.
    eraserDot->setBlendFunc({lumi::BlendFactor::Zero, lumi::BlendFactor::OneMinusSrcAlpha});
    eraserDot->setScale((My_ScreenSize.width / 1024.0f + My_ScreenSize.height / 768.0f) / 2);
    addChild(dot, -100);

    lumi::Ref<lumi::RenderTexture> target = lumi::RenderTexture::create(1024, 768);
    paintTexture = target.get();
    paintTexture->setName("paintTexture");
    paintTexture->getSprite()->setName("snapshot");
    paintTexture->setPosition(512, 384);
    paintTexture->setTag(1);
    paintTexture->getSprite()->setBlendFunc(lumi::BlendFunc::alphaNonPremultiplied());
    addChild(target, 15);
}

void Phase5::createMasks() {
    for (int k = 0; k < kCheckpointCount; ++k) {
        checkpoints[k] =
            named(createSprite(this, "pimplyeDumy.png", kCheckpointPositions[k], 100), indexedName("checkpoints", k));
        checkpoints[k]->setVisible(false);
        checkpoints[k]->setTag(10);
    }
    auto mask = [this](const char* file, lumi::Vec2 position, const char* name) {
        lumi::Sprite* sprite = named(createSprite(this, file, position, 12), name);
        sprite->setVisible(false);
        sprite->setOpacity(0);
        sprite->setTag(0);
        return sprite;
    };
    dirtMask = mask("Phase5_dirty_mask.png", kMaskPosition, "dirtMask");
    dotMask = mask("Phase5_face_dot_mask.png", kMaskPosition, "dotMask");
    sprayMask = mask("Phase5_mask.png", kSprayMaskPosition, "sprayMask");
}

void Phase5::applyWideScreenLayout() {
    settingPanel->setPositionX(-110);
    if (lumi::Node* next = settingPanel->nextLevelButton) next->setPositionX(next->getPositionX() + 220);
    toolPanel->setScaleX(1.25f);
    setScaleX(0.8f);
    background->setScaleX(1.25f);
    nextButton->setPositionX(nextButton->getPositionX() + kPageArrowWideShift);
    prevButton->setPositionX(prevButton->getPositionX() - kPageArrowWideShift);
}

lumi::Rect Phase5::faceArea() const { return dirtMask->getBoundingBox(); }

// --- the eyes ---

void Phase5::eyeBlink() {
    auto blink = [](lumi::Sprite* lid, const char* closed, const char* open) {
        lid->runAction(lumi::RepeatForever::create(
            lumi::Sequence::create(ImageChange::create(closed, 0.1f), lumi::DelayTime::create(0.2f),
                                   ImageChange::create(open, 0.1f), lumi::DelayTime::create(5))));
    };
    blink(leftEyelid, kClosedLidLeft, kOpenLidLeft);
    blink(rightEyelid, kClosedLidRight, kOpenLidRight);
}

void Phase5::EyeClose() {
    leftEyelid->stopAllActions();
    rightEyelid->stopAllActions();
    leftEyelid->setTexture(kClosedLidLeft);
    rightEyelid->setTexture(kClosedLidRight);
}

void Phase5::EyeOpen() {
    leftEyelid->stopAllActions();
    rightEyelid->stopAllActions();
    eyeBlink();
}

// --- the voice ---

void Phase5::playLine(const char* file) {
    audio().stopEffect(vocalSound);
    vocalSound = audio().playEffect(file, false);
}

void Phase5::EntrySound() {
    audio().playEffect("SHE NEEDS SPA TREATMENT.mp3", false);
    if (entryPlayed) return;
    entryPlayed = true;
    vocalIndex = 1;
    scheduleOnce(&Phase5::PlayVocal, kFirstPromptDelay);
}

void Phase5::PlayVocal() {
    static constexpr const char* kPrompts[] = {nullptr, "FIRST APPLY THE MASK .mp3", "GOOD JOB .mp3",
                                               "SHOWER PLEASE .mp3", "WIPE THE FACE .mp3"};
    audio().stopEffect(vocalSound);
    if (vocalIndex >= 1 && vocalIndex <= 4) vocalSound = audio().playEffect(kPrompts[vocalIndex], false);
}

void Phase5::RandomVocal() {
    static constexpr const char* kPraise[] = {"GOOD JOB .mp3", "DOING GOOD .mp3", "WELL DONE .mp3",
                                              "MUCH BETTER .mp3", nullptr};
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
    if (paintTexture->getTag() != 1) return;
    maskComplete = false;
    checkpointCount = 0;
    for (lumi::Sprite* checkpoint : checkpoints) checkpoint->setTag(10);
    for (lumi::Sprite* mask : {dirtMask, dotMask, sprayMask}) {
        mask->setTag(0);
        mask->setOpacity(255);
    }
    paintTexture->setTag(2);
    // A still of the untreated face covers the masks until the brush erases it.
    paintTexture->beginWithClear(0, 0, 0, 0);
    paintTexture->visitNode(background);
    paintTexture->visitNode(faceLayer);
    paintTexture->end();
}

void Phase5::clear() {
    unscheduleUpdate();
    paintTexture->clear(0, 0, 0, 0);
    paintTexture->setTag(1);
}

void Phase5::resetAllInNextPrev() {
    // Restarting the blink stops the lids' running loop first, so page turns never pile loops up.
    EyeOpen();
    maskComplete = false;
    clear();
    hideAllDrops();
    for (lumi::Sprite* mask : {dirtMask, dotMask, sprayMask}) {
        mask->setTag(0);
        mask->setOpacity(0);
        mask->setVisible(false);
    }
    panelIcons[kDirtTowel]->setOpacity(kIconLocked);
    panelIcons[kDotTowel]->setOpacity(kIconLocked);
    checkpointCount = 0;
    for (lumi::Sprite* checkpoint : checkpoints) checkpoint->setTag(10);
    for (lumi::Sprite* eyePart : {leftEyeball, rightEyeball, leftEyelid, rightEyelid}) eyePart->setTag(10);
    for (int tool : {kLeftCucumber, kRightCucumber}) {
        Park(useTools[tool]);
        useTools[tool]->setTag(0);
    }
    Park(useTools[kLeftEyePad]);
    Park(useTools[kRightEyePad]);
    Park(useTools[kNoseStrip]);
    useTools[kNoseStrip]->setTag(0);
    hints[6]->HideHint();
}

// --- the end of the level ---

void Phase5::viewDone() {
    if (grimeOverlay->isVisible() || noseBlackheads->isVisible() || dotOverlay->isVisible()) return;
    if (!towel1Done || !towel2Done || !cucumbersDone) return;
    if (pimples[0]->getTag() != 20 || pimpleDots[0]->getTag() != 20) return;
    if (!eyePadsDone) return;
    if (browHairs[0]->getTag() != 20) return;
    if (!steamDone || !glowDone || !shinerDone || !sprayDone) return;
    if (particles->getTag() == 10) return;
    // The last treatment's own burst goes first: a burst still waiting would swallow the celebration's
    // request (or the celebration would swallow it).
    if (particles->isScheduled(&ParticleSetup::ResetTimer)) return;

    settingPanel->NextZoominZoomOut();
    particles->ResetParticle(true, {0, 0}, kLevelBurstDelay);
    particles->setTag(10);
    playLine("THANKS FOR YOUR HELP .mp3");
}

void Phase5::describe(nlohmann::json& out) const {
    SceneLayer::describe(out);
    out["treatments"] = {
        {"dirtMaskDone", dirtMaskDone}, {"dirtWashed", dirtWashed},   {"dotMaskDone", dotMaskDone},
        {"dotWashed", dotWashed},       {"towel1Done", towel1Done},   {"towel2Done", towel2Done},
        {"cucumbersDone", cucumbersDone}, {"eyePadsDone", eyePadsDone}, {"steamDone", steamDone},
        {"noseStripDone", noseStripDone}, {"sprayDone", sprayDone},   {"glowDone", glowDone},
        {"shinerDone", shinerDone},
    };
    out["painting"] = {{"page", page},
                       {"currentTool", currentTool},
                       {"checkpointCount", checkpointCount},
                       {"maskComplete", maskComplete},
                       {"loopSoundBusy", loopSoundBusy}};
}

void Phase5::onKeyBackClicked() {
    if (!claimExit()) return;
    unscheduleAllCallbacks();
    setKeypadEnabled(false);
    TouchOff();
    audio().stopAllEffects();
    replaceWithRoundFade(1.0f, levelScreenScene());
}
