#pragma once
// Level 4, the spa treatment. Zorodo's face fills the screen, dirty and blemished; a tool panel of six
// pages runs along the bottom, turned with a next and a previous arrow. Thirteen treatments, in any order:
//
//   page 1  grime mask: paint it on (brush 2), wash it off (shower 3), dry the face (towel 4)
//   page 2  dot mask: the same with brush 6, shower 7, towel 8
//   page 3  cucumber slices (10, 11) on the eyes, washed off with shower 12
//   page 4  pimple remover (13), then the cotton swab (14) on the dots; both eye pads (16, 17)
//   page 5  tweezers (18) for the stray brow hairs; steamer (19); nose strip (21), laid on and tapped off
//   page 6  spray mask (22); glow sponge (24); shiner sponge (26)
//
// Each finished treatment bursts and praises; when all are done the full-screen burst plays, the bar's
// next-level button pulses and she thanks the player.
//
// Sources: Phase5.cpp builds the scene and holds the eyes, the voice, the resets and the end test;
// Phase5Tools.cpp the touch handling, the page arrows, picking up and returning tools and the three masks;
// Phase5Treatments.cpp the other ten treatments. Positions and files: Phase5Layout.hpp.
//
// State lives in nodes, as tags and opacities (the handlers test them exactly):
//   paintTexture   1 cleared, 2 snapshot taken (a painting in progress)
//   checkpoints    10 not yet covered, 20 covered
//   masks          0 idle, 10 painted (completely or partly) and may be washed
//   eyeballs       10 free, 20 a cucumber slice on it;   eyelids 10 free, 20 an eye pad on it
//   slices         0 not placed, 20 on an eye, 30 washed off (for one check)
//   nose strip     0 off the nose, 20 on it
//   waterDrops     0 dry (hidden), 20 wet (shown), 10 wiped (during one wipe check)
//   pimples, pimpleDots, browHairs   0 there, 10 removed; element 0 gets 20 once the whole set is gone
//   panel icons    opacity 255 can be picked up, 254 decorative, 150 locked
//
// The scene layer is 0.8 wide in the wide-screen layout; touches are converted into its own space, so
// every position is in layer units.

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Touch.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Sprite.hpp"
#include "kit/CheckpointSet.hpp"
#include "kit/RevealPainting.hpp"
#include "levels/level4/Phase5Layout.hpp"
#include "scenes/LevelLayer.hpp"

class SettingPanel;
class ParticleSetup;
class HintAnimation;

class Phase5 : public LevelLayer {
public:
    static lumi::Ref<Phase5> create() { return createSceneLayer<Phase5>(); }
    static lumi::Ref<lumi::Scene> scene() { return sceneWithLayer<Phase5>(); }

    bool init() override;
    const char* typeName() const override { return "Phase5"; }
    // The dump also carries the treatment flags and the painting's state ("treatments", "painting").
    void describe(nlohmann::json& out) const override;

    // --- voice
    void EntrySound();
    void PlayVocal();
    void RandomVocal();
    // The end of one burst of a rubbing sound: it may play again.
    void startSound();
    void APPRECIATION();

    // --- the eyes
    void eyeBlink();
    void EyeClose();
    void EyeOpen();

    // --- resets
    void reset();
    void clear();
    void resetAllInNextPrev();

    // The end of the level, tested every frame; fires once.
    void viewDone();

    // --- tools (Phase5Tools.cpp)
    void toolBegan(int tool, bool tap);
    void toolEnd(int tool, bool park);
    void toolEnd(int tool, bool park, float delay);
    using LevelLayer::TapSound;
    // "tap button.mp3" when tap is true, else nothing.
    void TapSound(bool tap);
    // The per-frame step: washing a mask off under its shower.
    void update(float dt) override;

    // --- held treatments (Phase5Treatments.cpp)
    void steamComplition();
    void powerComplition1();
    void powerComplition2();

    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;

    // --- members; every node is a child of the scene (or of faceLayer), these only point at them
    // settingPanel and particles: LevelLayer.
    std::array<HintAnimation*, phase5::kHintCount> hints{};
    int vocalIndex = 0;
    unsigned vocalSound = 0;
    bool entryPlayed = false, prompt2Played = false, prompt3Played = false, prompt4Played = false;
    lumi::Sprite* background = nullptr;
    lumi::Vec2 touchPoint;
    lumi::Layer* faceLayer = nullptr;

    // Patient nodes.
    lumi::Sprite* body = nullptr;
    lumi::Sprite* dress = nullptr;
    lumi::Sprite* face = nullptr;
    lumi::Sprite* leftEyeWhite = nullptr;
    lumi::Sprite* rightEyeWhite = nullptr;
    lumi::Sprite* leftEyeball = nullptr;
    lumi::Sprite* rightEyeball = nullptr;
    lumi::Sprite* leftEyelid = nullptr;
    lumi::Sprite* rightEyelid = nullptr;
    lumi::Sprite* nose = nullptr;
    lumi::Sprite* lips = nullptr;
    lumi::Sprite* eyebrows = nullptr;
    lumi::Sprite* hair = nullptr;
    lumi::Sprite* darkCircles = nullptr;
    lumi::Sprite* dotOverlay = nullptr;
    lumi::Sprite* grimeOverlay = nullptr;
    lumi::Sprite* noseBlackheads = nullptr;
    std::array<lumi::Sprite*, phase5::kBlemishCount> pimpleDots{};
    std::array<lumi::Sprite*, phase5::kBlemishCount> pimples{};
    std::array<lumi::Sprite*, phase5::kBlemishCount> browHairs{};

    lumi::Sprite* brushProbe = nullptr;   // brushes, spray, tweezers (hit tests only)
    lumi::Sprite* smallProbe = nullptr;   // pimple remover, cotton swab
    lumi::Sprite* showerProbe = nullptr;  // the shower heads
    lumi::Sprite* toolPanel = nullptr;
    lumi::Sprite* nextButton = nullptr;
    lumi::Sprite* prevButton = nullptr;
    std::array<lumi::Layer*, phase5::kPageCount + 1> pageLayers{};  // pages 1-6
    int page = 1;
    std::array<lumi::Sprite*, phase5::kIconCount + 1> panelIcons{};  // 1-26
    std::array<lumi::Sprite*, phase5::kIconCount + 1> useTools{};    // 1-26; empty for the decorative icons
    int currentTool = 0;
    CheckpointSet checkpoints;  // "checkpoints[0]".."[23]", the covered state in their tags
    int checkpointCount = 0;
    lumi::Sprite* dirtMask = nullptr;
    lumi::Sprite* dotMask = nullptr;
    lumi::Sprite* sprayMask = nullptr;
    lumi::ParticleSystem* showerParticle = nullptr;
    lumi::ParticleSystem* steamParticle = nullptr;
    lumi::ParticleSystem* glowParticle = nullptr;
    lumi::ParticleSystem* shinerParticle = nullptr;
    std::array<lumi::Sprite*, phase5::kDropCount> waterDrops{};
    lumi::Sprite* eraserDot = nullptr;
    lumi::RenderTexture* paintTexture = nullptr;
    RevealPainting reveal;  // paints on paintTexture, its state in paintTexture's tag
    bool maskComplete = false;
    bool loopSoundBusy = false;
    unsigned toolSound = 0;
    lumi::Vec2 brushFrom, brushTo;

    // Treatment flags: once set, set for the life of the scene.
    bool dirtMaskDone = false, dirtWashed = false, dotMaskDone = false, dotWashed = false;
    bool towel1Done = false, towel2Done = false, cucumbersDone = false, eyePadsDone = false;
    bool steamDone = false, noseStripDone = false, sprayDone = false, glowDone = false, shinerDone = false;

private:
    // Building (Phase5.cpp).
    void createPatient();
    void createPanel();
    void createEffects();
    void createMasks();
    void applyWideScreenLayout();
    lumi::Rect faceArea() const;
    void playLine(const char* file);
    // Asks for prompt `index` after `delay`; a prompt still waiting gives way to it.
    void schedulePrompt(int index, float delay);

    // Touch handling (Phase5Tools.cpp).
    bool iconHit(int icon) const;
    void turnPage(int step);
    void hideAllDrops();
    void pickUpMaskTool(int tool);
    void pickUpShower(int tool);
    void moveProbesAway(bool keepSteam);
    void paintMask(int tool);
    void coverCheckpoints(int tool);
    void completeMask(int tool);
    void showerMask(int tool);
    void washMask(int tool, lumi::Sprite* mask, lumi::Sprite* overlay, bool& washedFlag, const char* line,
                  int towelIcon);
    void dryFace(int tool);
    void touchEnd();

    // Treatments (Phase5Treatments.cpp).
    void treatmentBegan();
    void treatmentMoved();
    void placeSlice(int tool);
    void washSlices();
    void removeBlemishes(int tool);
    void layEyePad(int tool);
    void pullBrowHairs();
    void holdOnFace(int tool);
    void layNoseStrip();
    void peelNoseStrip();
    void smallBurst(lumi::Vec2 point);
    void burstAt(lumi::Vec2 point, float delay);
};
