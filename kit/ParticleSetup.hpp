#pragma once
// The celebration layer: a particle burst with its sound when a tool's work is done or a level is complete.
//
//   ResetParticle(false, p, 1.0f)   tool-complete burst at p one second from now
//   ResetParticle(true, {0, 0}, 0.1f)  level-complete burst (the description spreads it over the screen)
//
// A burst asked for with a delay waits on one timer; a second such request before it is due only replaces
// the kind and point: one burst, of the newest request, at the first one's due time. A request with no
// delay bursts at once, in the call, and leaves a waiting request alone (a step's own burst and the level's
// end may come together).
//
// Finished bursts stay as idle children until the scene ends.

#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Math.hpp"

class ParticleSetup : public lumi::Layer {
public:
    static constexpr int kBurstZOrder = 10000;

    static lumi::Ref<ParticleSetup> create();
    bool init() override;

    void ResetParticle(bool isPhase, lumi::Vec2 point, float delay);
    // The waiting burst (the timer's callback).
    void ResetTimer(float dt);

    // The touch is only noted, never consumed.
    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;

    const char* typeName() const override { return "ParticleSetup"; }

    bool burstIsPhase = false;  // kind of the waiting burst: true level complete, false tool complete
    lumi::Vec2 burstPoint;      // where it shows, in the owning scene's coordinates

private:
    void burst(bool isPhase, lumi::Vec2 point);
    void noteTouch(const std::vector<lumi::Touch>& touches);

    lumi::Vec2 m_touchLocation;
};
