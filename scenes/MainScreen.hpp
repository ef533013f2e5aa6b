#pragma once
// The title screen: the game's title, the girl and her shadow walking in and idling, the play button that
// opens the story, music and sound switches, and the share button that takes a picture of the screen
// ("Image_Save.png" in the writable directory) and hands it to the host.
//
// Readiness by opacity: the music and sound switches and the girl take a tap only at opacity 255; a tap
// sets 254 and the end of its pulse (or the girl's 1.9 s hold) sets 255 again. The background's running
// SoundAction is the voice lock: while a title or girl voice runs, no second one starts.

#include <string>
#include <vector>

#include "engine/render/Menu.hpp"
#include "engine/render/MenuItem.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "kit/ParticleSetup.hpp"
#include "scenes/SceneLayer.hpp"

class MainScreen : public SceneLayer {
public:
    static constexpr const char* kSharedPictureFile = "Image_Save.png";

    static lumi::Ref<MainScreen> create() { return createSceneLayer<MainScreen>(); }
    static lumi::Ref<lumi::Scene> scene() { return sceneWithLayer<MainScreen>(); }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;
    void onKeyBackClicked() override;
    const char* typeName() const override { return "MainScreen"; }

    // The title voice and the music, 1 s after entry; the title unlocks 2.15 s after.
    void Entry_Sound();

    // Every picture init() shows with the switches as they stand now (the girl's atlas page included), so
    // that the screen before it can have them decoded ahead.
    static std::vector<std::string> pictures();

private:
    void PopupStep();
    void TitleUnlock();
    void LipSyncEnd();
    // Every frame: when the girl has nothing more to do, queue one round of her moves on both skeletons.
    void GirlIdleAnimation(float dt);
    void StartIdleMotions();

    void TitleTapped();
    void PlayTapped();
    void MusicTapped();
    void SoundTapped();
    void GirlTapped();

    void ShareAction();
    void ShareSettled();
    void ShareEnabled();
    // Draws the scene without its buttons into a 1024 x 768 picture and writes it; false when not written.
    bool CaptureScreen();
    bool ShareBusy() const;

    bool titleLocked = false;
    ParticleSetup* particleLayer = nullptr;
    lumi::Sprite* background = nullptr;
    lumi::Sprite* rays = nullptr;
    lumi::Sprite* musicButton = nullptr;
    lumi::Sprite* playButton = nullptr;
    lumi::SkeletonAnimation* girlShadow = nullptr;
    lumi::SkeletonAnimation* girl = nullptr;
    lumi::Sprite* soundButton = nullptr;
    lumi::Sprite* title = nullptr;
    lumi::Menu* shareMenu = nullptr;
    lumi::MenuItemImage* shareButton = nullptr;
    lumi::Vec2 touchLocation;
    std::vector<lumi::TexturePtr> picturesDecodedAhead;
};
