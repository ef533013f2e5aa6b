/*
 * Moves node properties between two values over a duration. The create() methods store the wanted
 * end or change, startWithTarget() reads the node's current value, and update() sets the value
 * that belongs to progress t. An action must therefore be started before it is updated, and its
 * target must not be null at the start. Most "by" and "to" forms share one update() through
 * inheritance and differ in how the start step fills in the end value. Overrides call the base
 * start first, since they build on the fields it sets.
 */
#include "engine/core/IntervalActions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/ProgressTarget.hpp"
#include "engine/core/Timing.hpp"

namespace lumi {
namespace {

// t == 1 gives b exactly (a + (b - a) * 1 may miss it by a rounding step); eases may pass t > 1.
float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return t == 1.0f ? b : Vec2(lerp(a.x, b.x, t), lerp(a.y, b.y, t)); }

// The clamp is needed because an ease may pass t > 1: from 0 to 255 at t = 1.1 the value is about
// 281, which does not fit a byte and becomes 255.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    if (t == 1.0f) return b;
    float v = std::round(a + (static_cast<float>(b) - a) * t);
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Adds as int, so that 200 + 100 gives 300 and is then held at 255 instead of wrapping round.
uint8_t addClamped(uint8_t v, int16_t d) { return static_cast<uint8_t>(std::clamp(int(v) + int(d), 0, 255)); }

// A rejected duration is logged and replaced by 0, so the create() methods can fill in their
// fields without a test of their own.
template <class T>
Ref<T> withDuration(float duration) {
    auto a = makeRef<T>();
    if (!a->initWithDuration(duration)) {
        logLine("actions: bad duration %g", static_cast<double>(duration));
        a->initWithDuration(0);
    }
    return a;
}

}  // namespace

// --- moves ---

Ref<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    auto a = withDuration<MoveBy>(duration);
    a->m_delta = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_end = m_start + m_delta;
    // Makes the first update() see no outside move; a value left from an earlier run would be
    // taken for a shift.
    m_lastSet = m_start;
}

void MoveBy::update(float t) {
    if (!m_target) return;
    // Say a move from 0 to 100 has set 50 and something else then puts the node at 60. The shift
    // of 10 turns the range into 10 to 110, and t = 0.6 sets 70 where it would have set 60. This
    // relies on getPosition() returning exactly what was last set.
    if (m_additive) {
        Vec2 now = m_target->getPosition();
        if (!(now == m_lastSet)) {
            // Someone else moved the node since our last step: carry their change along.
            Vec2 shift = now - m_lastSet;
            m_start += shift;
            m_end += shift;
        }
    }
    m_lastSet = lerp(m_start, m_end, t);
    m_target->setPosition(m_lastSet);
}

Ref<MoveTo> MoveTo::create(float duration, Vec2 position) {
    auto a = withDuration<MoveTo>(duration);
    a->m_destination = position;
    // The destination is absolute, so changes made by others are overwritten and not carried
    // along.
    a->m_additive = false;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    // Skips MoveBy::startWithTarget(), which would work out m_end from a delta that create() has
    // not set for this class.
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_end = m_destination;
    m_delta = m_end - m_start;
    m_lastSet = m_start;
}

Ref<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, unsigned jumps) {
    auto a = withDuration<JumpBy>(duration);
    a->m_delta = delta;
    a->m_height = height;
    a->m_jumps = jumps;
    return a;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_lastSet = m_start;
}

void JumpBy::update(float t) {
    if (!m_target) return;
    if (m_additive) {
        Vec2 now = m_target->getPosition();
        // Shifting the start is enough here, as the end is worked out from it on each step.
        if (!(now == m_lastSet)) m_start += now - m_lastSet;
    }
    if (t == 1.0f) {
        m_lastSet = m_start + m_delta;
    } else {
        // Each hop is a parabola of the given height.
        float phase = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
        // The factor 4 makes the peak, at phase 0.5, equal to m_height. With 2 jumps of height 40,
        // t = 0.125 gives phase 0.25 and a hop of 40 * 4 * 0.25 * 0.75 = 30.
        float hop = m_height * 4 * phase * (1 - phase);
        m_lastSet = {m_start.x + m_delta.x * t, m_start.y + m_delta.y * t + hop};
    }
    m_target->setPosition(m_lastSet);
}

Ref<JumpTo> JumpTo::create(float duration, Vec2 position, float height, unsigned jumps) {
    auto a = withDuration<JumpTo>(duration);
    a->m_destination = position;
    a->m_height = height;
    a->m_jumps = jumps;
    a->m_additive = false;
    return a;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Expressed as a delta so that JumpBy::update() serves both forms. It has to follow the base
    // call, which reads m_start.
    m_delta = m_destination - m_start;
}

// --- scale, rotation ---

Ref<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

Ref<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto a = withDuration<ScaleTo>(duration);
    a->m_endX = scaleX;
    a->m_endY = scaleY;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (m_target) m_target->setScale(lerp(m_startX, m_endX, t), lerp(m_startY, m_endY, t));
}

Ref<ScaleBy> ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

Ref<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    auto a = withDuration<ScaleBy>(duration);
    a->m_factorX = factorX;
    a->m_factorY = factorY;
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Worked out from the scale at the start: 1.5 with a factor of 2 ends at 3. A second run
    // multiplies again from the scale found then.
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

Ref<RotateTo> RotateTo::create(float duration, float degrees) {
    auto a = withDuration<RotateTo>(duration);
    a->m_end = degrees;
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(lerp(m_start, m_end, t));
}

Ref<RotateBy> RotateBy::create(float duration, float degrees) {
    auto a = withDuration<RotateBy>(duration);
    a->m_delta = degrees;
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    RotateTo::startWithTarget(target);
    // The sum is not wrapped: 350 degrees plus 20 ends at 370, which keeps the turn going the same
    // way.
    m_end = m_start + m_delta;
}

// --- opacity, colour ---

Ref<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    auto a = withDuration<FadeTo>(duration);
    a->m_to = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not at creation, so in a sequence the fade begins from what the
    // earlier steps left.
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(lerpByte(m_from, m_to, t));
}

Ref<FadeIn> FadeIn::create(float duration) {
    auto a = withDuration<FadeIn>(duration);
    a->m_to = 255;
    return a;
}

Ref<FadeOut> FadeOut::create(float duration) {
    auto a = withDuration<FadeOut>(duration);
    a->m_to = 0;
    return a;
}

Ref<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto a = withDuration<TintTo>(duration);
    a->m_to = {r, g, b};
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    m_target->setColor(
        {lerpByte(m_from.r, m_to.r, t), lerpByte(m_from.g, m_to.g, t), lerpByte(m_from.b, m_to.b, t)});
}

Ref<TintBy> TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    auto a = withDuration<TintBy>(duration);
    a->m_dr = dr;
    a->m_dg = dg;
    a->m_db = db;
    return a;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintBy::update(float t) {
    if (!m_target) return;
    // The end is clamped before blending, so the change is spread over the whole duration: 200
    // with +100 heads for 255 and is at 228 halfway. Since m_from stays fixed, repeated updates do
    // not add up.
    Color3B to{addClamped(m_from.r, m_dr), addClamped(m_from.g, m_dg), addClamped(m_from.b, m_db)};
    m_target->setColor({lerpByte(m_from.r, to.r, t), lerpByte(m_from.g, to.g, t), lerpByte(m_from.b, to.b, t)});
}

// Has no update() of its own; its duration is all it adds.
Ref<DelayTime> DelayTime::create(float duration) { return withDuration<DelayTime>(duration); }

// --- frame animation ---

Ref<Animate> Animate::create(unsigned frameCount, float delayPerFrame, FrameSetter setter, unsigned loops) {
    // Written as a negated test so that NaN, which fails every comparison, is turned into 0
    // together with negative values.
    if (!(delayPerFrame >= 0) || !std::isfinite(delayPerFrame)) delayPerFrame = 0;
    // The product starts in double, because frameCount * loops as unsigned numbers could wrap.
    auto a = withDuration<Animate>(static_cast<float>(double(frameCount) * delayPerFrame * loops));
    a->m_frameCount = frameCount;
    a->m_loops = loops;
    a->m_setter = std::move(setter);
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update() after each start calls the setter.
    m_shown = -1;
}

void Animate::update(float t) {
    if (!m_target || m_frameCount == 0 || !m_setter) return;
    long long frame;
    double total = double(m_frameCount) * m_loops;
    // At the end k would reach the total and wrap to frame 0, so the last frame is chosen
    // directly. A duration of 0 comes here too, which keeps the division below away from zero.
    if (t >= 1.0f || getDuration() <= 0) {
        frame = m_frameCount - 1;
    } else {
        // Count in seconds so a frame boundary that falls on a frame of the clock is not missed.
        double perFrame = getDuration() / total;
        double seconds = double(t) * getDuration();
        // With 4 frames of 0.1 s and 2 loops, t = 0.65 is 0.52 s, so k is 5 and the frame is 5 % 4
        // = 1, in the second loop.
        auto k = static_cast<long long>(std::floor((seconds + kTimeEpsilon) / perFrame));
        if (k < 0) k = 0;
        frame = k % m_frameCount;
    }
    if (frame == m_shown) return;
    m_shown = frame;
    m_setter(m_target, static_cast<unsigned>(frame));
}

// --- progress ---

Ref<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto a = withDuration<ProgressFromTo>(duration);
    a->m_from = fromPercent;
    a->m_to = toPercent;
    return a;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* meter = dynamic_cast<ProgressTarget*>(target);
    // A wrong target is only logged. The action has already started, and update() repeats the cast
    // and leaves such a node alone.
    if (!meter) {
        logLine("actions: progress action on a node that is no progress meter");
        return;
    }
    if (m_fromCurrent) m_from = meter->getPercentage();
}

void ProgressFromTo::update(float t) {
    if (auto* meter = dynamic_cast<ProgressTarget*>(m_target)) meter->setPercentage(lerp(m_from, m_to, t));
}

Ref<ProgressTo> ProgressTo::create(float duration, float toPercent) {
    auto a = withDuration<ProgressTo>(duration);
    a->m_to = toPercent;
    // Has startWithTarget() replace m_from with the meter's percentage at that moment.
    a->m_fromCurrent = true;
    return a;
}

}  // namespace lumi
