#pragma once
// The simulation behind a particle system node: births at the configured rate, motion in gravity or
// radius mode, colour / size / rotation over each particle's life, deaths. Knows nothing of nodes.
//
//   restart()        emission on, clock at 0, every live particle gone
//   stop()           emission off; live particles finish their lives
//   step(dt, mark)   one step: age and move the living, then give birth; `mark` is stored in each newborn
//                    (where the emitter stood, in whatever space the owner tracks for its position type)
//
// Positions are in the emitter's own space, relative to its origin. Randomness comes from the engine's
// seeded stream, so a replay sees the same particles.

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/particles/ParticleConfig.hpp"

namespace lumi::detail {

struct Particle {
    Vec2 pos;        // from the origin, emitter space
    Vec2 birthMark;  // the owner's mark at birth
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // degrees, clockwise
    float timeToLive = 0;
    // Gravity mode.
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode.
    Vec2 centre;  // birth offset the particle circles around
    float angle = 0, radiansPerSecond = 0, radius = 0, deltaRadius = 0;
};

class ParticleEmitter {
public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(ParticleConfig config);

    const ParticleConfig& config() const { return m_config; }
    // Changes apply to particles born from now on.
    ParticleConfig& config() { return m_config; }

    void restart();
    void stop();
    bool isActive() const { return m_active; }
    float elapsed() const { return m_elapsed; }
    float emissionRate() const { return m_emissionRate; }
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond > 0 ? perSecond : 0; }

    void step(float dt, Vec2 mark);

    const std::vector<Particle>& particles() const { return m_particles; }
    size_t count() const { return m_particles.size(); }

private:
    void emitOne(Vec2 mark);
    void advance(Particle& p, float dt) const;

    ParticleConfig m_config;
    std::vector<Particle> m_particles;
    float m_emissionRate = 0;
    float m_emitBudget = 0;  // seconds of emission not yet turned into particles
    float m_elapsed = 0;
    bool m_active = false;
};

}  // namespace lumi::detail
