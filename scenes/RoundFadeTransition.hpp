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
    const char* typeName() const override { return "RoundFadeTransition"; }

protected:
    void startTransition() override;
    void onExit() override;

private:
    lumi::Ref<lumi::Sprite> m_mask;
};

// Replaces the running scene through a round fade of t seconds.
void replaceWithRoundFade(float t, lumi::Ref<lumi::Scene> incoming);
