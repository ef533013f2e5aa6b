#pragma once
// The game's scene change: a round mask closes over the screen around its centre, the scenes swap
// behind it, and it opens again. Used for every scene change but the splash's.

#include "engine/core/TransitionScene.hpp"
#include "engine/render/Sprite.hpp"

class RoundFadeTransition : public lumi::TransitionScene {
public:
    // The mask picture (its artwork is ours; only its placement and timing matter).
    static constexpr const char* kMaskFile = "round_mask.png";
    static constexpr float kOpenScale = 17.0f;

    static lumi::Ref<RoundFadeTransition> create(float t, lumi::Ref<lumi::Scene> incoming);
    // Asks for the mask picture, kept across scene changes from then on. The fade draws it in its first
    // frame: a screen that drops every picture asks for it again before it builds the next scene, so the
    // decoders take it before that scene's pictures.
    static void askForMask();
    const char* typeName() const override { return "RoundFadeTransition"; }

    // While the mask hides the incoming scene, its shown labels are rasterised a little each frame, so
    // that the frame that first shows it finds their pictures made.
    void visit(lumi::RenderContext& ctx, const lumi::Affine& parentWorld, uint8_t inheritedOpacity) override;

protected:
    void startTransition() override;
    void onExit() override;

private:
    lumi::Ref<lumi::Sprite> m_mask;
    bool m_labelsReady = false;
};

// Replaces the running scene through a round fade of t seconds.
void replaceWithRoundFade(float t, lumi::Ref<lumi::Scene> incoming);
