/*
 * Shows particle bursts, each with its sound, at once or after a delay. ResetParticle either calls
 * burst directly or stores the request in burstIsPhase and burstPoint, which ResetTimer hands to
 * burst when the timer fires. Those two fields are the only link between request and timer, so
 * changing them meanwhile changes the waiting burst. Touches are only recorded, in the layer's own
 * coordinates.
 */
#include "kit/ParticleSetup.hpp"

#include "app/GameGlobals.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Random.hpp"
#include "engine/particles/ParticleSystem.hpp"

namespace {

struct BurstKind {
    const char* sound;
    const char* description;
};
constexpr BurstKind kToolComplete{"PARTICLE 1.mp3", "ToolCompleteParticle.plist"};
constexpr BurstKind kLevelComplete{"PARTICLE.mp3", "PhaseCompleteParticle.plist"};

}  // namespace

lumi::Ref<ParticleSetup> ParticleSetup::create() {
    lumi::Ref<ParticleSetup> layer = lumi::makeRef<ParticleSetup>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool ParticleSetup::init() {
    setTouchEnabled(true);
    return true;
}

void ParticleSetup::ResetParticle(bool isPhase, lumi::Vec2 point, float delay) {
    if (delay <= 0) {
        // Waiting for the next frame would let a later request in the same frame swallow this one.
        // A request still waiting keeps its own kind and point.
        if (!isScheduled(&ParticleSetup::ResetTimer)) {
            // With no timer waiting, the fields follow the burst shown now; with one waiting, they
            // must stay as they are, because ResetTimer reads them only when it fires.
            burstIsPhase = isPhase;
            burstPoint = point;
        }
        burst(isPhase, point);
        return;
    }
    burstIsPhase = isPhase;
    burstPoint = point;
    // A timer still waiting keeps its due time and bursts with the newest kind and point.
    scheduleOnce(&ParticleSetup::ResetTimer, delay);
}

void ParticleSetup::ResetTimer(float) { burst(burstIsPhase, burstPoint); }

void ParticleSetup::burst(bool isPhase, lumi::Vec2 point) {
    const BurstKind& kind = isPhase ? kLevelComplete : kToolComplete;
    lumi::AudioEngine::getInstance()->playEffect(kind.sound, false);
    lumi::Ref<lumi::ParticleSystem> system = lumi::ParticleSystem::create(kind.description);
    // Each axis is scaled from a 1024 x 768 layout: a 2048 x 768 screen gives factors 2 and 1, so
    // the burst is stretched rather than kept in proportion.
    system->setScale(My_ScreenSize.width / 1024.0f, My_ScreenSize.height / 768.0f);
    system->setPosition(point);
    // Only the tool burst gets a random end size, replacing the one loaded from its description: a
    // remainder of 4 gives 14.
    if (isPhase)
        system->setPositionType(lumi::PositionType::Grouped);
    else
        system->setEndSize(static_cast<float>(lumi::random32() % 6 + 10));
    addChild(system, kBurstZOrder);
    system->resetSystem();
}

void ParticleSetup::noteTouch(const std::vector<lumi::Touch>& touches) {
    // Only the first touch counts; an empty list keeps the last point.
    if (!touches.empty()) m_touchLocation = convertToNodeSpace(touches.front().getLocation());
}

void ParticleSetup::onTouchesBegan(const std::vector<lumi::Touch>& touches) { noteTouch(touches); }
void ParticleSetup::onTouchesMoved(const std::vector<lumi::Touch>& touches) { noteTouch(touches); }
void ParticleSetup::onTouchesEnded(const std::vector<lumi::Touch>& touches) { noteTouch(touches); }
