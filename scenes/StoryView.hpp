#pragma once
// The story in three pages: Zorodo at home (page 1), her wish to look like the queen on TV (page 2), and
// the before-and-after page with the play button (page 3). Pages 1 and 2 are narrated and turned with the
// next button; page 3 has no narration and leads to the level screen.

#include "engine/render/Label.hpp"
#include "engine/render/Sprite.hpp"
#include "kit/ParticleSetup.hpp"
#include "scenes/SceneLayer.hpp"

class StoryView : public SceneLayer {
public:
    static lumi::Ref<StoryView> create() { return createSceneLayer<StoryView>(); }
    static lumi::Ref<lumi::Scene> scene() { return sceneWithLayer<StoryView>(); }

    bool init() override;
    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;
    void onKeyBackClicked() override;
    const char* typeName() const override { return "StoryView"; }

    void TapSound();
    // The page's narration; page 3 has none.
    void EntrySound();
    // Shows page `newPage` (2 or 3).
    void NextAction(int newPage);

private:
    // The next button starts to pulse forever around its present scale.
    void NextButtonPulse();

    int32_t page = 0;
    unsigned storyVoice = 0;
    ParticleSetup* particleLayer = nullptr;
    lumi::Sprite* pageBackground = nullptr;
    lumi::Sprite* character1 = nullptr;
    lumi::Sprite* character2 = nullptr;
    lumi::Sprite* textPanel = nullptr;
    lumi::Sprite* nextButton = nullptr;
    lumi::Sprite* bubble1 = nullptr;
    lumi::Sprite* bubble2 = nullptr;
    lumi::Label* storyText1 = nullptr;
    lumi::Label* bubbleText1 = nullptr;
    lumi::Label* storyText2 = nullptr;
    lumi::Label* bubbleText2 = nullptr;
    lumi::Sprite* beforePicture = nullptr;
    lumi::Sprite* afterPicture = nullptr;
    lumi::Sprite* playButton = nullptr;
    lumi::Sprite* pin1 = nullptr;
    lumi::Sprite* pin2 = nullptr;
    lumi::Label* pageTitle = nullptr;
    lumi::Vec2 touchLocation;
};
