/*
 * Simulates particles from birth to death in fixed memory order, without knowing about nodes. A
 * step ages and moves the living first and then turns banked time into births, so a newborn is
 * first moved in the following step. Birth draws all of a particle's random values and turns start
 * and end values into rates per second, which later steps just add up. The sequence of random
 * draws is part of the behaviour: adding, dropping or reordering one changes every draw after it
 * in a replay.
 */
#include "engine/particles/detail/ParticleEmitter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/particles/detail/RandomSource.hpp"

namespace lumi::detail {
namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color4F varied(const Color4F& base, const Color4F& var) {
    // One draw per channel, in r g b a order (the order is part of what a replay reproduces).
    float r = clamp01(base.r + var.r * randomSigned());
    float g = clamp01(base.g + var.g * randomSigned());
    float b = clamp01(base.b + var.b * randomSigned());
    float a = clamp01(base.a + var.a * randomSigned());
    return {r, g, b, a};
}

// atan2 counts counter-clockwise, hence the minus: straight up, (0, 1), gives -90.
float headingDegrees(Vec2 v) {
    // Clockwise degrees, as node rotation counts them.
    return -std::atan2(v.y, v.x) * 180.0f / kPi;
}

}  // namespace

// The rate is read from m_config because the parameter has been moved from by then. This relies on
// m_config being declared before m_emissionRate.
ParticleEmitter::ParticleEmitter(ParticleConfig config)
    : m_config(std::move(config)), m_emissionRate(m_config.emissionRate()) {
    m_particles.reserve(static_cast<size_t>(std::max(m_config.maxParticles, 0)));
}

void ParticleEmitter::restart() {
    m_particles.clear();
    m_elapsed = 0;
    m_emitBudget = 0;
    m_active = m_config.maxParticles > 0;
}

void ParticleEmitter::stop() {
    m_active = false;
    m_emitBudget = 0;
    // Puts the clock at the end of a timed run; a negative duration means endless emission and has
    // no end to move to.
    if (m_config.duration >= 0) m_elapsed = m_config.duration;
}

void ParticleEmitter::step(float dt, Vec2 mark) {
    // Written as a negation so that NaN is turned away too.
    if (!(dt > 0)) return;

    // Age and move the living; the dead are swapped out (order is arbitrary but reproducible).
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt);
            ++i;
        } else {
            // The last particle takes the dead one's place and i stays put, so the moved particle
            // is still aged in this step.
            if (i + 1 != m_particles.size()) p = m_particles.back();
            m_particles.pop_back();
        }
    }

    if (!m_active) return;
    const size_t max = static_cast<size_t>(m_config.maxParticles);
    if (m_emissionRate > 0 && m_particles.size() < max) {
        // A full emitter banks no time: when particles die it resumes at the normal rate, not in a rush.
        m_emitBudget += dt;
        const float interval = 1.0f / m_emissionRate;
        // At 100 particles a second the interval is 0.01 s. A step of 1/60 s gives one birth and
        // keeps 0.0067 s; the next has 0.0233 s and gives two. A particle born dead uses up its
        // interval as well, so the loop still ends.
        while (m_particles.size() < max && m_emitBudget >= interval) {
            emitOne(mark);
            m_emitBudget -= interval;
        }
    }
    m_elapsed += dt;
    // The test comes after the births, so a duration of 0 still emits during one step.
    if (m_config.duration >= 0 && m_elapsed > m_config.duration) stop();
}

void ParticleEmitter::emitOne(Vec2 mark) {
    const ParticleConfig& c = m_config;
    float life = c.lifespan + c.lifespanVariance * randomSigned();
    if (!(life > 0)) return;  // born dead: nothing to show

    Particle p;
    p.timeToLive = life;
    p.birthMark = mark;
    // Braces evaluate from left to right, so x is drawn before y; plain function arguments would
    // not promise that order.
    p.pos = {c.sourcePositionVariance.x * randomSigned(), c.sourcePositionVariance.y * randomSigned()};

    Color4F start = varied(c.startColor, c.startColorVariance);
    Color4F end = varied(c.finishColor, c.finishColorVariance);
    p.color = start;
    // Change per second: alpha going from 1 to 0 over a life of 2 s gives -0.5. The check for a
    // positive life above keeps these divisions valid.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * randomSigned());
    float endSize = startSize;
    if (c.finishSize != ParticleConfig::kSameAsStart)
        endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * randomSigned());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;

    float startSpin = c.rotationStart + c.rotationStartVariance * randomSigned();
    float endSpin = c.rotationEnd + c.rotationEndVariance * randomSigned();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    float angle = degToRad(c.angle + c.angleVariance * randomSigned());
    if (c.mode == EmitterMode::Gravity) {
        float speed = c.speed + c.speedVariance * randomSigned();
        p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVariance * randomSigned();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * randomSigned();
        // Replaces the start rotation, yet the spin values above are still drawn, so this flag
        // does not shift the random sequence.
        if (c.rotationIsDir) p.rotation = headingDegrees(p.velocity);
    } else {
        float startRadius = c.maxRadius + c.maxRadiusVariance * randomSigned();
        float endRadius = startRadius;
        if (c.minRadius != ParticleConfig::kSameAsStart)
            endRadius = c.minRadius + c.minRadiusVariance * randomSigned();
        p.centre = p.pos;
        p.angle = angle;
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.radiansPerSecond = degToRad(c.rotatePerSecond + c.rotatePerSecondVariance * randomSigned());
        // The angle points from the particle to the centre, as the authoring tools preview it.
        p.pos = p.centre - Vec2{std::cos(angle), std::sin(angle)} * startRadius;
    }
    m_particles.push_back(p);
}

void ParticleEmitter::advance(Particle& p, float dt) const {
    const ParticleConfig& c = m_config;
    if (c.mode == EmitterMode::Gravity) {
        Vec2 radial;
        float len = p.pos.length();
        // At the origin there is no outward direction and the division would be by zero, so just
        // gravity acts there.
        if (len > 0) radial = p.pos * (1.0f / len);
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        Vec2 tangential = Vec2{-radial.y, radial.x} * p.tangentialAccel;
        Vec2 accel = radial * p.radialAccel + tangential + c.gravity;
        // Velocity changes before position, so the move already uses the new speed; swapping the
        // two lines would alter every path.
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
    } else {
        p.angle += p.radiansPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = p.centre - Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    if (c.mode == EmitterMode::Gravity && c.rotationIsDir)
        p.rotation = headingDegrees(p.velocity);
    else
        p.rotation += p.deltaRotation * dt;
}

}  // namespace lumi::detail
